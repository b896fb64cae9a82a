// The journals list and the list of the other accounting document kinds on
// the demo company, both engines: new rows, the required names (blanks are
// no name), the system journal that cannot be changed, and the document
// kinds kept in their own dictionary.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/data/BOMaster.h"
#include "framework/data/QivError.h"
#include "framework/forms/FMaster.h"
#include "ledger/journals/BOJurnal.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DataSource.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"
#include "tests/support/Said.h"

using namespace pv;

namespace {

class JournalsTest : public pv::test::ScreenTest {
protected:
    static void set(ds::DataSet* m, const char* field, const QVariant& v)
    {
        m->fieldByName(QString::fromLatin1(field))->setValue(v);
    }
    // The list of `action` with a new row to type in.
    TFFMaster* newJournal(const char* action = "acJurnal")
    {
        auto* f = openScreen<TFFMaster>(QString::fromLatin1(action));
        if (!f)
            return nullptr;
        mainForm().show();
        f->show();
        // A list form's row is added in its grid: Insert.
        f->DBGrid1()->setFocus();
        QTest::keyClick(f->DBGrid1(), Qt::Key_Insert);
        return f;
    }
    // `text` typed in the cell of `field` on the new row.
    static void type(TFFMaster* f, const char* field, const QString& text)
    {
        ds::DataSet* m = f->dsMaster()->dataSet();
        wdg::DBGrid* grid = f->DBGrid1();
        EXPECT_TRUE(pv::test::TypeInCell(grid, m->recNo() - 1, field, text)) << field;
        grid->commitEditor(); // the cell Enter opened is written as "Salveaza" leaves it
    }
    // What "Salveaza" says, empty when it saves.
    static QString refusal(TFFMaster* f)
    {
        pv::test::Said said;
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    }
};

} // namespace

TEST_P(JournalsTest, AJournalNeedsANameAndACodeAndIsSavedWithItsCounterKey)
{
    TFFMaster* f = newJournal();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Jurnale contabile"));
    auto* bo = qobject_cast<TFBOJurnal*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();

    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    const int id = m->fieldByName(QStringLiteral("IdJurnal"))->asInteger();
    EXPECT_GT(id, 1); // above the system journal the database keeps

    // Name, then code; a name or code of blanks names nothing.
    const struct {
        const char* field;
        const char* value;
        const char* message;
    } cases[] = {
        {"Denumire", "   ", "Introduceti denumirea!"},
        {"Denumire", "Jurnal de vanzari", "Introduceti codul!"},
        {"Cod", "  ", "Introduceti codul!"},
        {"Cod", "JV", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        type(f, c.field, QString::fromLatin1(c.value));
        EXPECT_EQ(refusal(f), QString::fromLatin1(c.message));
    }
    EXPECT_EQ(scalar(QStringLiteral("select Denumire || '|' || Cod || '|' || IsActiv || '|' || IsSystem "
                                    "from _C_Jurnal where IdJurnal = %1")
                         .arg(id))
                  .toString(),
              QStringLiteral("Jurnal de vanzari|JV|1|0"));
}

TEST_P(JournalsTest, AJournalNameHoldsFiveHundredCharacters)
{
    TFFMaster* f = newJournal();
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOJurnal*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    const int id = m->fieldByName(QStringLiteral("IdJurnal"))->asInteger();
    // One character more than the name holds is left out (the cell takes
    // no more).
    type(f, "Denumire", QString(QString(499, QLatin1Char('J')) + QStringLiteral("XY")));
    type(f, "Cod", QStringLiteral("JL"));
    EXPECT_EQ(refusal(f), QString());
    EXPECT_EQ(scalar(QStringLiteral("select Denumire from _C_Jurnal where IdJurnal = %1").arg(id)).toString(),
              QString(499, QLatin1Char('J')) + QStringLiteral("X"));
}

TEST_P(JournalsTest, TheSystemJournalIsListedButNeitherChangedNorDeleted)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acJurnal"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    ds::DataSet* m = f->dsMaster()->dataSet();
    wdg::DBGrid* grid = f->DBGrid1();
    ASSERT_TRUE(pv::test::ClickRow(grid, "IdJurnal", 1));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsSystem"))->asInteger(), 1);
    const QString name = m->fieldByName(QStringLiteral("Denumire"))->asString();
    // A name typed over it and Ctrl+Del on its row: refused silently.
    pv::test::Said said;
    pv::test::TypeInCell(grid, pv::test::ShownRowOf(grid, "IdJurnal", 1), "Denumire", QStringLiteral("Alt jurnal"));
    grid->commitEditor();
    ASSERT_TRUE(pv::test::ClickRow(grid, "IdJurnal", 1));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(pv::test::ShownRowOf(grid, "IdJurnal", 1) >= 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Denumire"))->asString(), name);
    EXPECT_EQ(m->state(), ds::DataSetState::Browse);
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Jurnal where IdJurnal = 1 and IsSystem = 1")).toInt(),
              1);
}

TEST_P(JournalsTest, DocumentKindsAreElementsOfTheirDictionaryAndNeedANonBlankName)
{
    // The kinds are kept where the installation is not the head office (the
    // screen is read-only at the head office).
    setHeadOffice(pv::test::HeadOffice::No);
    TFFMaster* f = newJournal("acDocumentContabil");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Documente contabile"));
    type(f, "Nume", QStringLiteral("  "));
    EXPECT_EQ(refusal(f), QStringLiteral("Introduceti denumirea!"));
    type(f, "Nume", QStringLiteral("Proces verbal de compensare"));
    type(f, "Cod", QStringLiteral("PVC"));
    EXPECT_EQ(refusal(f), QString());
    EXPECT_EQ(scalar(QStringLiteral("select E.Cod from _ElemDictionar E join _Dictionar D on D.IdDic = E.IdDic "
                                    "where D.Nume = 'Alte documente' and E.Nume = 'Proces verbal de compensare' "
                                    "and E.IsActiv = 1"))
                  .toString(),
              QStringLiteral("PVC"));
}

PV_INSTANTIATE_DB_TEST(JournalsTest);
