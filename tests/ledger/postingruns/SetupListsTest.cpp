// The posting set-up's lists on the demo company, both engines: a VAT
// option's required fields asked in order, a changed code updating the
// row read, and posting transactions keyed from their counter.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/data/BOMaster.h"
#include "framework/data/QivError.h"
#include "framework/forms/FMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class SetupListsTest : public pv::test::ScreenTest {
protected:
    // The list of `action` as the user opens it, shown.
    TFFMaster* openList(const char* action)
    {
        auto* f = openScreen<TFFMaster>(QString::fromLatin1(action));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }
};

// Insert in the list: a new row.
void insertRow(TFFMaster* f)
{
    f->DBGrid1()->commitEditor();
    f->DBGrid1()->setFocus();
    QTest::keyClick(f->DBGrid1(), Qt::Key_Insert);
}

// `text` typed in the cell of `field` on the current row (a lookup's
// cell: the item of that text picked).
void type(TFFMaster* f, const char* field, const QString& text, bool pick = false)
{
    wdg::DBGrid* grid = f->DBGrid1();
    const int row = f->dsMaster()->dataSet()->recNo() - 1;
    EXPECT_TRUE(pick ? pv::test::PickInCell(grid, row, field, text) : pv::test::TypeInCell(grid, row, field, text))
        << field;
    grid->commitEditor(); // the cell Enter opened is written as the next click leaves it
}

// What "Salveaza" says, empty when it saves.
QString refusal(TFFMaster* f)
{
    pv::test::Said said;
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    return said.lines.join(QLatin1Char('\n'));
}

} // namespace

TEST_P(SetupListsTest, AVatOptionNeedsCodeNameAndRateInThatOrderAndIsFoundByItsOldCode)
{
    TFFMaster* f = openList("acTVAEx");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Optiuni TVA"));
    auto* bo = qobject_cast<TFBOMaster*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    const QString rate = QStringLiteral("19"); // the rate picked by its shown value
    insertRow(f);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    struct Step {
        const char* field;
        QString value;
        bool pick;
        const char* message; // what the next "Salveaza" says; empty: saved
    };
    const QList<Step> steps = {
        {"Denumire", QStringLiteral("Taxare inversa"), false, "Introduceti codul!"},
        {"TVA", rate, true, "Introduceti codul!"},
        {"Cod", QStringLiteral("TI"), false, ""},
    };
    EXPECT_EQ(refusal(f), QStringLiteral("Introduceti codul!"));
    for (const Step& s : steps) {
        type(f, s.field, s.value, s.pick);
        EXPECT_EQ(refusal(f), QLatin1String(s.message)) << s.field;
    }
    // Code and name given, no rate; the row then dropped with Escape.
    insertRow(f);
    type(f, "Cod", QStringLiteral("X"));
    EXPECT_EQ(refusal(f), QStringLiteral("Introduceti denumirea!"));
    type(f, "Denumire", QStringLiteral("Fara cota"));
    EXPECT_EQ(refusal(f), QStringLiteral("Introduceti cota de TVA!"));
    f->DBGrid1()->setFocus();
    QTest::keyClick(f->DBGrid1(), Qt::Key_Escape);
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(rows(QStringLiteral("select Cod, Denumire, IsActiv from _TVAEx where Cod = 'TI'")),
              QStringList{QStringLiteral("TI|Taxare inversa|1")});

    // A changed code updates the row it was read as.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "Cod", QStringLiteral("TI")));
    type(f, "Cod", QStringLiteral("TINV"));
    EXPECT_EQ(refusal(f), QString());
    EXPECT_EQ(rows(QStringLiteral("select Cod, Denumire from _TVAEx where Cod in ('TI', 'TINV')")),
              QStringList{QStringLiteral("TINV|Taxare inversa")});

    // A code of 50 characters and a name of 300 are kept whole.
    const QString code(50, QLatin1Char('C')), name(300, QLatin1Char('N'));
    insertRow(f);
    type(f, "Cod", code);
    type(f, "Denumire", name);
    type(f, "TVA", rate, true);
    EXPECT_EQ(refusal(f), QString());
    EXPECT_EQ(rows(QStringLiteral("select Denumire from _TVAEx where Cod = '%1'").arg(code)), QStringList{name});
}

TEST_P(SetupListsTest, PostingTransactionsTakeTheirKeyFromTheirCounter)
{
    TFFMaster* f = openList("acTranzactiiContare");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Tranzactii contare automata"));
    auto* bo = qobject_cast<TFBOMaster*>(f->BO);
    ds::DataSet* m = bo->Master();
    if (!m->isActive())
        m->open();
    const int before = scalar(QStringLiteral("select max(IdContareTran) from _C_ContareTranzactii")).toInt();
    insertRow(f);
    const int id = m->fieldByName(QStringLiteral("IdContareTran"))->asInteger();
    EXPECT_GT(id, before);
    type(f, "Denumire", QStringLiteral("Inchidere luna"));
    type(f, "Procedura", QStringLiteral("_C_InchidereLuna"));
    EXPECT_EQ(refusal(f), QString());
    EXPECT_EQ(rows(QStringLiteral("select Denumire, Procedura from _C_ContareTranzactii where IdContareTran = %1").arg(id)),
              QStringList{QStringLiteral("Inchidere luna|_C_InchidereLuna")});
}

PV_INSTANTIATE_DB_TEST(SetupListsTest);
