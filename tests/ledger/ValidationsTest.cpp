// The general validations on the demo company, both engines: a run finds
// a confirmed document left without its note (an error) and a document in
// work for more than 30 days (a warning); a fresh screen lists the newest
// run only; a warning's documents are ticked resolved and stay so, also when
// the user moves to another finding before saving and in the next run; an
// error's documents cannot be ticked.
#include <gtest/gtest.h>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "ledger/validations/BOValidari.h"
#include "ledger/validations/FValidari.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class ValidationsTest : public pv::test::ScreenTest {
protected:
    int nextDocument()
    {
        db::Params n;
        n.set(QStringLiteral("@Nume"), QStringLiteral("Document"));
        programConnection().callProcedure(QStringLiteral("_GetNextId"), n);
        return n.value(QStringLiteral("@NextId")).toInt();
    }
    // A provision document: `confirmed` and never posted, or in work since
    // `age` days.
    int document(bool confirmed, int age)
    {
        const int id = nextDocument();
        programConnection().execute(
            QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                           "IdTipTran, NumarDocument) values (1, :d, :z, 0, :c, -350, -11000132, :n)"),
            db::params({{QStringLiteral("d"), id},
                        {QStringLiteral("z"), programConnection().serverTime().date().addDays(-age).startOfDay()},
                        {QStringLiteral("c"), confirmed ? 1 : 0},
                        {QStringLiteral("n"), QStringLiteral("V%1").arg(id)}}));
        return id;
    }
    // Ticks the "Rezolvat" box of a row as a click does.
    static bool tick(wdg::DBGrid* grid, int row)
    {
        const int column = grid->columns().indexOf(QStringLiteral("Status"));
        return grid->model()->setData(grid->model()->index(row, column), Qt::Checked, Qt::CheckStateRole);
    }
    // Moves the findings to the row of the description.
    static bool moveTo(ds::DataSet* checks, const QString& description)
    {
        for (checks->first(); !checks->eof(); checks->next())
            if (checks->fieldByName(QStringLiteral("Descriere"))->asString() == description)
                return true;
        return false;
    }
    static QList<int> documents(ds::DataSet* docs)
    {
        QList<int> ids;
        for (docs->first(); !docs->eof(); docs->next())
            ids << docs->fieldByName(QStringLiteral("IdDocument"))->asInteger();
        return ids;
    }
};

const QString Unposted = QStringLiteral("Documente confirmate fara nota contabila");
const QString Stale = QStringLiteral("Documente neconfirmate mai vechi de 30 de zile");

} // namespace

TEST_P(ValidationsTest, ARunFindsErrorsAndWarningsAndTheWarningsAreResolved)
{
    const int unposted = document(true, 0);
    const int stale = document(false, 40);
    const int recent = document(false, 10);

    pv::test::Said said;
    TFFValidari* f = openScreen<TFFValidari>(QStringLiteral("acValidari"));
    ASSERT_NE(f, nullptr) << said.text();
    TFBOValidari* bo = f->Validari();
    // The demo's run is the only one listed.
    ASSERT_EQ(bo->Master()->recordCount(), 1);
    pv::test::ScreenTest::press(f, "acValideaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    ASSERT_EQ(bo->Master()->recordCount(), 1) << "the newest run only";
    const int run = bo->Master()->fieldByName(QStringLiteral("IdValidare"))->asInteger();
    EXPECT_EQ(run, scalar(QStringLiteral("select max(IdValidare) from _V_Master")).toInt());
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Status"))->asInteger(), 0) << "a run with an error";

    ds::DataSet* checks = bo->Detail();
    ASSERT_TRUE(moveTo(checks, Unposted));
    EXPECT_EQ(checks->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Contabilitate"));
    EXPECT_EQ(checks->fieldByName(QStringLiteral("TipAvertizare"))->asString(), QStringLiteral("Eroare"));
    EXPECT_FALSE(bo->DetailDocument()->isActive()) << "read only on \"Reciteste documente\"";
    pv::test::ScreenTest::press(f, "acRecitesteDocumente");
    EXPECT_TRUE(documents(bo->DetailDocument()).contains(unposted));
    EXPECT_FALSE(documents(bo->DetailDocument()).contains(stale));
    f->ActionList1Update();
    EXPECT_TRUE(f->grdDocumente->readOnly()) << "an error's documents are not resolved by hand";
    EXPECT_FALSE(tick(f->grdDocumente, 0));
    EXPECT_EQ(TFFValidari::CheckColour(0), QColor(253, 168, 170));
    EXPECT_EQ(TFFValidari::CheckColour(1), QColor(242, 217, 170));

    ASSERT_TRUE(moveTo(checks, Stale));
    EXPECT_EQ(checks->fieldByName(QStringLiteral("TipAvertizare"))->asString(), QStringLiteral("Avertizare"));
    EXPECT_FALSE(bo->DetailDocument()->isActive());
    pv::test::ScreenTest::press(f, "acRecitesteDocumente");
    const QList<int> found = documents(bo->DetailDocument());
    EXPECT_TRUE(found.contains(stale));
    EXPECT_FALSE(found.contains(recent));
    f->ActionList1Update();
    ASSERT_FALSE(f->grdDocumente->readOnly());
    const int row = int(found.indexOf(stale));
    ASSERT_TRUE(tick(f->grdDocumente, row));
    // Moving to the other finding before saving keeps the tick.
    ASSERT_TRUE(moveTo(checks, Unposted));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const QString resolved = QStringLiteral("select X.Status from _V_DetailXDocument X inner join _V_Detail D on "
                                            "D.IdValidareDetail = X.IdValidareDetail where D.IdValidare = %1 and "
                                            "D.Descriere = '%2' and X.IdDocument = %3");
    EXPECT_EQ(scalar(resolved.arg(run).arg(Stale).arg(stale)).toInt(), 1);

    // The next run keeps what was resolved; "Toate validarile" lists both.
    pv::test::ScreenTest::press(f, "acValideaza");
    const int next = scalar(QStringLiteral("select max(IdValidare) from _V_Master")).toInt();
    EXPECT_NE(next, run);
    EXPECT_EQ(scalar(resolved.arg(next).arg(Stale).arg(stale)).toInt(), 1);
    EXPECT_EQ(scalar(resolved.arg(next).arg(Stale).arg(recent)), QVariant()) << "10 days are not stale";
    TFilterClientDataset* filter = bo->Filter();
    filter->ClearConditions();
    filter->AddCondition(QStringLiteral("Toate validarile"), QStringLiteral("="), QStringLiteral("Da"), 1);
    pv::test::ScreenTest::press(f, "acReciteste");
    EXPECT_EQ(bo->Master()->recordCount(), scalar(QStringLiteral("select count(*) from _V_Master")).toInt());
    EXPECT_GE(bo->Master()->recordCount(), 3);
    bo->Master()->first();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("IdValidare"))->asInteger(), next) << "newest first";
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
}

PV_INSTANTIATE_DB_TEST(ValidationsTest);
