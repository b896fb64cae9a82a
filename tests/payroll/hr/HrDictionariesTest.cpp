// The HR code lists, job functions and performance-pay units on their
// screens, both engines.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/data/QivError.h"
#include "framework/forms/FMaster.h"
#include "payroll/hr/BOFunctie.h"
#include "payroll/hr/FDictionarHR.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using namespace pv::test;

namespace {
// Works the screens with keys and clicks as a user would, then reads the tables through scalar to
// see what the save stored.
class HrDictionariesTest : public ScreenTest {
protected:
    QVariant scalar(const char* sql) { return programConnection().scalar(QString::fromLatin1(sql)); }
    // What "Salveaza" said.
    static QString save(TFFBaseForm* f)
    {
        Said said(MessageButton::Ok);
        // EXPECT, not ASSERT: a fatal assertion returns without a value and cannot stand in a
        // function that returns a QString. A save that says nothing yields an empty string, which
        // the tests take as success.
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    }
    // A new row of `grid`, as Insert on it starts one; its row.
    static int insertRow(wdg::DBGrid* grid, ds::DataSet* rows)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        QCoreApplication::processEvents();
        return rows->currentRow();
    }
    // The check cell of `field` on `row` clicked and ticked or cleared with
    // Space, when it is not already as wanted.
    static void tick(wdg::DBGrid* grid, int row, const char* field, bool checked)
    {
        const int column = grid->columns().indexOf(QString::fromLatin1(field));
        // A lambda rather than a stored value, as the state has to be read again after the click
        // and again after Space.
        const auto isChecked = [&] {
            return grid->model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        };
        // A click on the cell (which may tick it already), then Space.
        ClickCell(grid, row, column);
        // Wanted cleared, found ticked: if the click already toggled the cell, Space is skipped,
        // as it would tick it again; if the click only selected it, Space clears it.
        if (isChecked() != checked) {
            grid->setCurrentIndex(grid->model()->index(row, column));
            QTest::keyClick(grid, Qt::Key_Space);
        }
        EXPECT_EQ(isChecked(), checked) << field;
    }
};
} // namespace

TEST_P(HrDictionariesTest, SystemDictionariesAreFixedAndElementsNeedANameAndACode)
{
    auto* f = openShown<TFFDictionarHR>("acSalDictionare");
    ASSERT_NE(f, nullptr);
    TFBODictionarHR* b = f->BODictionarHR();
    ASSERT_NE(b, nullptr);
    ds::DataSet* e = b->Elemente();
    ASSERT_NE(e, nullptr);
    auto* elements = Control<wdg::DBGrid>(f, "DBGridElemente");
    ASSERT_NE(elements, nullptr);
    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDic", -522)); // the leave types: a system dictionary
    ASSERT_TRUE(b->IsSystemDictionary());
    // Run by hand, so the read-only check does not hang on when the form next updates its actions.
    f->ActionList1Update();
    EXPECT_TRUE(elements->readOnly());
    const int before = e->recordCount();
    // With an empty list Ctrl+Del would have nothing to remove and the unchanged count would prove
    // nothing.
    ASSERT_GT(before, 0);
    // Insert, typing and Ctrl+Del change nothing there.
    elements->setFocus();
    QTest::keyClick(elements, Qt::Key_Insert);
    EXPECT_EQ(e->state(), ds::DataSetState::Browse);
    {
        // Yes, so that a question about deleting could not be what keeps the row.
        Said said(MessageButton::Yes);
        QTest::keyClick(elements, Qt::Key_Delete, Qt::ControlModifier);
    }
    EXPECT_EQ(e->recordCount(), before);
    // The object's own guards beneath the read-only grid.
    EXPECT_THROW(e->append(), EAbort);
    EXPECT_THROW(e->edit(), EAbort);
    EXPECT_THROW(e->deleteRecord(), EAbort);
    EXPECT_EQ(e->recordCount(), before);

    ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdDic", -519)); // relation types
    ASSERT_FALSE(b->IsSystemDictionary());
    f->ActionList1Update();
    EXPECT_FALSE(elements->readOnly());
    const int row = insertRow(elements, e);
    // The test never fills IdDic: the new row takes it from the dictionary chosen in DBGrid1.
    EXPECT_EQ(e->fieldByName(QStringLiteral("IdDic"))->asInteger(), -519);
    ASSERT_TRUE(TypeInCell(elements, row, "Nume", QStringLiteral("Parinte")));
    // Two spaces instead of nothing: a blank code has to count as missing. The refused row stays
    // in the grid, so the same row is corrected and saved below.
    ASSERT_TRUE(TypeInCell(elements, row, "Cod", QStringLiteral("  ")));
    EXPECT_EQ(save(f), QStringLiteral("Introduceti codul!"));
    ASSERT_TRUE(TypeInCell(elements, row, "Cod", QStringLiteral("P")));
    EXPECT_EQ(save(f), QString());
    EXPECT_EQ(scalar("select count(*) from _ElemDictionar where IdDic = -519 and Cod = 'P' and Nume = 'Parinte'").toInt(),
              1);
}

TEST_P(HrDictionariesTest, AFunctionNeedsItsOccupationCode)
{
    auto* f = openShown<TFFMaster>("acFunctie");
    ASSERT_NE(f, nullptr);
    wdg::DBGrid* grid = f->DBGrid1();
    ds::DataSet* m = grid->dataSet();
    const int row = insertRow(grid, m);
    ASSERT_TRUE(TypeInCell(grid, row, "Denumire", QStringLiteral("Sofer")));
    EXPECT_EQ(save(f), QStringLiteral("Introduceti codul COR!"));
    ASSERT_TRUE(TypeInCell(grid, row, "CodCOR", QStringLiteral("832201")));
    // Nothing here ticks the flag; 1 is what a new function starts with.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    EXPECT_EQ(save(f), QString());
    EXPECT_EQ(scalar("select IsActiv from _HR_Functie where Denumire = 'Sofer' and CodCOR = 832201").toInt(), 1);
}

TEST_P(HrDictionariesTest, UnitsShowTheirActiveFlagAsTextAndTakeConsecutiveIds)
{
    auto* f = openShown<TFFMaster>("acSalUnitati");
    ASSERT_NE(f, nullptr);
    wdg::DBGrid* grid = f->DBGrid1();
    ds::DataSet* m = grid->dataSet();
    // The field follows the dataset's current row, so this one pointer speaks for the first unit
    // and, after the second insert, for the second.
    ds::Field* active = m->fieldByName(QStringLiteral("IsActiv"));
    int row = insertRow(grid, m);
    const int first = m->fieldByName(QStringLiteral("IdUnitate"))->asInteger();
    ASSERT_TRUE(TypeInCell(grid, row, "Nume", QStringLiteral("Farmacia 1")));
    tick(grid, row, "IsActiv", false);
    EXPECT_EQ(active->asInteger(), 0);
    EXPECT_EQ(active->displayText(), QStringLiteral("-"));
    // The first unit is still unsaved here, so its number has to be counted in: were it n, the
    // second must be n + 1 and not n again.
    row = insertRow(grid, m);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdUnitate"))->asInteger(), first + 1);
    ASSERT_TRUE(TypeInCell(grid, row, "Nume", QStringLiteral("Depozit")));
    tick(grid, row, "IsActiv", true);
    EXPECT_EQ(active->asInteger(), 1);
    EXPECT_EQ(active->displayText(), QStringLiteral("DA"));
    EXPECT_EQ(save(f), QString());
    // Exactly two: one save writes both pending rows, and the table held no other.
    EXPECT_EQ(scalar("select count(*) from _S_Unitate").toInt(), 2);
    EXPECT_EQ(scalar("select IsActiv from _S_Unitate where Nume = 'Farmacia 1'").toInt(), 0);
    EXPECT_EQ(scalar("select IsActiv from _S_Unitate where Nume = 'Depozit'").toInt(), 1);
}

PV_INSTANTIATE_DB_TEST(HrDictionariesTest);
