// The grid's model is the dataset's table model with the grid's columns:
// it must keep Qt's model contract (checked by QAbstractItemModelTester)
// with declared columns, check boxes, lookups and a shown view while the
// dataset inserts, deletes, sorts, filters, refreshes, closes and reopens.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QTest>

#include "platform/db/Query.h"
#include "platform/dataset/Provider.h"
#include "platform/widgets/DBGrid.h"
#include "tests/platform/dataset/ModelTesterFailures.h"
#include "tests/platform/widgets/WidgetFixtures.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::wdg;

namespace {

// The class stays empty because its one test builds the table, query and dataset itself; DbTest
// supplies connection().
class GridModelTest : public pv::test::DbTest {};

QVariant money(int units) { return QVariant::fromValue(Money::fromInt(units)); }

// One long walk in which each step starts from the rows the step before left, so an amount changed
// early shifts the sums expected later. They run 60, 65, 65, 35, 30, 36, 36, 160, then Money()
// while closed and 160 again.
TEST_P(GridModelTest, KeepsTheModelContractWhileTheDataSetChanges)
{
    auto& con = connection();
    con.execute(QStringLiteral("create table TstGridModel (Id integer, Nume varchar(30), Activ varchar(1), "
                               "Suma numeric(18,4), IdTara integer)"));
    con.execute(QStringLiteral("insert into TstGridModel values (1, 'Popescu', 'D', 10, 40)"));
    con.execute(QStringLiteral("insert into TstGridModel values (2, 'Ionescu', 'N', 20, 49)"));
    con.execute(QStringLiteral("insert into TstGridModel values (3, 'Avram', 'D', 30, null)"));
    db::Query q(&con);
    q.setSql(QStringLiteral("select Id, Nume, Activ, Suma, IdTara from TstGridModel order by Id"));
    ds::Provider p;
    p.setQuery(&q);

    ds::DataSet countries;
    pv::wdg::test::fillCountries(countries);
    ds::DataSet d;
    d.addField(QStringLiteral("Id"), ds::FieldType::Integer);
    d.addField(QStringLiteral("Nume"), ds::FieldType::String, 30);
    d.addField(QStringLiteral("Activ"), ds::FieldType::String, 1);
    d.addField(QStringLiteral("Suma"), ds::FieldType::Money);
    d.addField(QStringLiteral("IdTara"), ds::FieldType::Integer);
    // The country name reaches the grid by two routes: this lookup field of the dataset, and
    // further down a lookup set on the grid's IdTara column. Both read the same countries dataset
    // through the key in IdTara.
    d.addLookupField(QStringLiteral("Tara"), ds::FieldType::String, 30, &countries, QStringLiteral("IdTara"),
                     QStringLiteral("Id"), QStringLiteral("Nume"));
    d.setProvider(&p);
    d.open();

    pv::wdg::test::CapturedErrors errors;
    // Must exist before the tester, which already checks the model in its constructor and in
    // Warning mode reports to the "qt.modeltest" logging category.
    pv::test::ModelTesterFailures failures("qt.modeltest");
    DataSource source(&d);
    DBGrid grid;
    grid.setDataSource(&source);
    // Taken once and used to the end, so the grid has to keep this same model object through
    // column changes, closing and reopening.
    QAbstractItemModel* m = grid.model();
    QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::Warning);

    // The order of these add() calls fixes the column numbers used below: Activ 0, Nume 1, IdTara
    // 2, Tara 3, Suma 4, Id 5.
    grid.columns().add(QStringLiteral("Activ"), QStringLiteral("Activ"), 40)
        ->setCheckBox(true, QStringLiteral("D"), QStringLiteral("N"));
    grid.columns().add(QStringLiteral("Nume"), QStringLiteral("Partener|Nume"), 120);
    grid.columns().add(QStringLiteral("IdTara"), QStringLiteral("Partener|Tara"))
        ->setLookup(&countries, QStringLiteral("Id"), QStringLiteral("Nume"));
    grid.columns().add(QStringLiteral("Tara"));
    GridColumn* suma = grid.columns().add(QStringLiteral("Suma"));
    suma->setDisplayFormat(QStringLiteral("#,##0.00"));
    suma->setFooter(FooterKind::Sum);
    grid.columns().add(QStringLiteral("Id"))->setReadOnly(true);
    grid.setAlternateRowColors(true);
    grid.setFooterVisible(true);
    grid.setFrozenColumns(1);
    grid.setCellStyleHook([](const GridCell& cell, CellStyle& st) { st.bold = cell.value("Activ") == "D"; });
    grid.resize(700, 300);
    grid.show();

    auto text = [&](int row, int col) { return m->index(row, col).data().toString(); };
    // After each step: painted (the view reads every shown cell), rows in
    // step with the dataset, the footer over them, and no broken contract.
    auto settled = [&](const char* step, Money expectedSum) {
        SCOPED_TRACE(step);
        QApplication::processEvents();
        grid.viewport()->grab();
        EXPECT_EQ(m->rowCount(), d.recordCount());
        // Both counts include hidden columns, so this still holds after Id is hidden further down.
        EXPECT_EQ(m->columnCount(), grid.columns().count());
        EXPECT_EQ(grid.footerValue(4).value<Money>(), expectedSum);
        EXPECT_TRUE(failures.failures().isEmpty()) << failures.text();
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
    };
    settled("declared columns", Money::fromInt(60));
    EXPECT_EQ(m->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(text(0, 2), QStringLiteral("Romania"));
    EXPECT_EQ(text(1, 3), QStringLiteral("Germania"));
    EXPECT_EQ(text(1, 4), QStringLiteral("20.00"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Partener|Nume"));
    EXPECT_FALSE(m->flags(m->index(0, 5)) & Qt::ItemIsEditable);

    // A row inserted in the middle, typed through the model, posted by
    // moving to another row.
    d.setRecNo(2);
    // The new row goes in before record 2, so it is model row 1, and Ionescu and Avram move down
    // to rows 2 and 3.
    d.insert();
    EXPECT_EQ(m->rowCount(), 4);
    ASSERT_TRUE(m->setData(m->index(1, 1), QStringLiteral("Nou")));
    ASSERT_TRUE(m->setData(m->index(1, 0), int(Qt::Checked), Qt::CheckStateRole));
    ASSERT_TRUE(m->setData(m->index(1, 2), 33));
    ASSERT_TRUE(m->setData(m->index(1, 4), QStringLiteral("5")));
    grid.setCurrentIndex(m->index(3, 1));
    EXPECT_EQ(d.state(), ds::DataSetState::Browse);
    EXPECT_EQ(text(1, 1), QStringLiteral("Nou"));
    EXPECT_EQ(text(1, 2), QStringLiteral("Franta"));
    EXPECT_EQ(text(1, 3), QStringLiteral("Franta"));
    settled("insert", Money::fromInt(65));

    // Down past the last row appends, Escape drops the empty row.
    grid.setFocus();
    // The current row is still 3, the last of four, so Down has no row to go to and appends a
    // fifth.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(m->rowCount(), 5);
    QTest::keyClick(&grid, Qt::Key_Escape);
    settled("append and cancel", Money::fromInt(65));

    // Sorting reorders every row; deleting takes one away.
    grid.sortByColumn(4, false);
    EXPECT_EQ(text(0, 1), QStringLiteral("Avram"));
    // Descending by Suma the rows are Avram 30, Ionescu 20, Popescu 10, Nou 5. The cursor has to
    // be put on the top row for the delete to take Avram, which leaves 35.
    d.first();
    d.deleteRecord();
    EXPECT_EQ(text(0, 1), QStringLiteral("Ionescu"));
    settled("sort and delete", Money::fromInt(35));

    // A filter, and a row posted outside it leaves the view.
    d.setFilter(QStringLiteral("Suma >= 10"));
    d.setFiltered(true);
    EXPECT_EQ(m->rowCount(), 2);
    d.append();
    // With 1 the new row fails Suma >= 10, so the footer keeps 20 + 10 = 30. With the filter off
    // the hidden 5 and 1 count again, giving 36.
    d.fieldByName(QStringLiteral("Suma"))->setValue(money(1));
    d.post();
    settled("filter", Money::fromInt(30));
    d.setFiltered(false);
    settled("filter off", Money::fromInt(36));

    // Columns changed while shown.
    grid.columns().at(5)->setVisible(false);
    grid.columns().add(QStringLiteral("Nume"), QStringLiteral("Again"));
    EXPECT_EQ(text(0, 6), text(0, 1));
    settled("columns changed", Money::fromInt(36));

    // A refresh reads the table again.
    d.mergeChangeLog();
    con.execute(QStringLiteral("insert into TstGridModel values (4, 'Barbu', 'N', 100, 33)"));
    // The rows come from the table again, where the edits made above were not written: Avram is
    // back, Nou and the row of 1 are gone, and 10 + 20 + 30 + 100 makes 160.
    d.refresh();
    EXPECT_EQ(m->rowCount(), 4);
    settled("refresh", Money::fromInt(160));

    d.close();
    EXPECT_EQ(m->rowCount(), 0);
    EXPECT_EQ(text(0, 1), QString());
    settled("closed", Money());
    d.open();
    settled("reopened", Money::fromInt(160));
    // Switching the source off empties the grid while the dataset stays open, so switching it on
    // brings the rows back without another open().
    source.setEnabled(false);
    EXPECT_EQ(m->rowCount(), 0);
    source.setEnabled(true);
    settled("source switched off and on", Money::fromInt(160));
}

PV_INSTANTIATE_DB_TEST(GridModelTest);

} // namespace
