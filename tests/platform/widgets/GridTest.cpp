/*
 * Drives a DBGrid over an in-memory dataset of three partners and checks what the grid shows, what
 * it writes back and how it answers keys and the mouse. Changes go both ways: tests alter the
 * dataset and read the grid's model, or act on the grid, its model or a cell editor and read the
 * dataset. Model rows count from 0 and the dataset's recNo() from 1, so row 1 is record 2. Tests
 * that open a cell editor show the grid first and process events after the closing key. The export
 * test at the end reads from a real database table instead.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "platform/db/Query.h"
#include "platform/dataset/Provider.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateLineEdit.h"
#include "tests/platform/widgets/WidgetFixtures.h"
#include "tests/support/TestDatabase.h"

using namespace pv;
using namespace pv::wdg;

namespace {

// Shared set-up: a filled dataset, a source and a grid joined to it. No columns are declared here,
// so each test starts with one column per field and declares its own where it needs them.
class GridTest : public ::testing::Test {
protected:
    // fillPartners() gives three records, and the expected values below depend on them: Suma is
    // 1234.50, 10 and -4.25, the first and third have Activ 'D', and the third has no date.
    void SetUp() override
    {
        pv::wdg::test::fillPartners(ds);
        source.setDataSet(&ds);
        grid.setDataSource(&source);
        grid.resize(600, 300);
    }
    // The cell editor open now (a closed one waits hidden for its deletion).
    template <class W> W* openEditor()
    {
        // Visibility is what tells the live editor from one waiting for deletion. isVisible() is
        // also false while the grid itself is not shown, so a test must call grid.show() before it
        // looks for an editor.
        for (W* w : grid.viewport()->findChildren<W*>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Reads the display text, that is, the value after the column's format or lookup has been
    // applied, not the raw field.
    QString text(int row, int col) { return grid.model()->index(row, col).data().toString(); }
    // Finds a column by its field name, which keeps tests that declare no columns free of fixed
    // column numbers.
    int col(const char* field) { return grid.columns().indexOf(QLatin1String(field)); }
    // Members are destroyed in reverse order, so the grid goes before the source and the source
    // before the dataset. Keep this order: the grid and the source are attached to the objects
    // above them.
    ds::DataSet ds;
    DataSource source;
    DBGrid grid;
    CapturedErrors errors;
};

TEST_F(GridTest, ShowsOneColumnPerFieldUntilColumnsAreDeclared)
{
    // Without declared columns there is one for each of the six fields. The first add() below
    // replaces that set instead of extending it, so two declared columns make a count of 2.
    EXPECT_EQ(grid.model()->columnCount(), 6);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(text(0, 1), QStringLiteral("Popescu"));
    EXPECT_EQ(text(0, 4), QStringLiteral("05/03/2024"));

    grid.columns().add(QStringLiteral("Nume"), QStringLiteral("Partener"), 120);
    GridColumn* suma = grid.columns().add(QStringLiteral("Suma"));
    suma->setDisplayFormat(QStringLiteral("#,##0.00"));
    suma->setAlignment(Qt::AlignRight);
    EXPECT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Partener"));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Suma")); // the field's label
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(0), 120);
    EXPECT_EQ(text(0, 1), QStringLiteral("1 234.50"));
    EXPECT_EQ(text(2, 1), QStringLiteral("-4.25"));
    // The role returns a set of alignment flags, so the test masks out the horizontal one it set
    // and ignores any vertical flag that comes with it.
    EXPECT_EQ(grid.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

    // Rows follow the dataset's inserts and deletes.
    ds.append();
    ds.fieldByName(QStringLiteral("Nume"))->setAsString(QStringLiteral("Nou"));
    ds.post();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(text(3, 0), QStringLiteral("Nou"));
    EXPECT_EQ(grid.currentIndex().row(), 3);
    // The posted row is still the current record, so this removes "Nou" and leaves the three
    // original rows.
    ds.deleteRecord();
    EXPECT_EQ(grid.model()->rowCount(), 3);
}

TEST_F(GridTest, CurrentRowAndDatasetCursorFollowEachOther)
{
    ds.setRecNo(2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_EQ(ds.recNo(), 3);
    // Editing a cell and leaving the row posts it.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, 1), QStringLiteral("Pop")));
    // Writing to row 0 while the cursor stood on record 3 moved the cursor to record 1 and put the
    // dataset into Edit. The model does both itself; no cell editor is involved.
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.state(), ds::DataSetState::Edit);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
    ds.first();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Pop"));
}

TEST_F(GridTest, TitleClickReportsTheColumnAndModifiersAndSortingOrdersTheDataset)
{
    QSignalSpy clicks(&grid, &DBGrid::titleClicked);
    // The header's signal is emitted directly, so the test needs neither a shown grid nor a mouse
    // position.
    emit grid.horizontalHeader()->sectionClicked(1);
    ASSERT_EQ(clicks.size(), 1);
    EXPECT_EQ(clicks[0][0].toInt(), 1);

    grid.sortByColumn(col("Nume"), true);
    EXPECT_EQ(text(0, 1), QStringLiteral("Avram"));
    EXPECT_EQ(text(2, 1), QStringLiteral("Popescu"));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), col("Nume"));
    grid.sortByColumn(col("Suma"), false);
    EXPECT_EQ(text(0, 1), QStringLiteral("Popescu"));
    EXPECT_EQ(text(2, 1), QStringLiteral("Avram"));
    // The current record stays current through a sort.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id"))->asInteger(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    grid.sortByColumn(99, true); // nothing, no error
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(GridTest, SearchLocatesByTheBeginningOfTheTextAndStaysWhenNothingMatches)
{
    // Lower-case "ion" finds record 2, so the search ignores case. A hit moves the dataset cursor,
    // and the grid's current row follows it.
    EXPECT_TRUE(grid.searchColumn(col("Nume"), QStringLiteral("ion")));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(grid.searchedColumn(), col("Nume"));
    EXPECT_FALSE(grid.searchColumn(col("Nume"), QStringLiteral("zzz")));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(grid.searchColumn(col("Suma"), QStringLiteral("abc"))); // a type mismatch is no error
    EXPECT_EQ(ds.recNo(), 2);
    // A column number of -1 is answered with false, like a text that is not found.
    EXPECT_FALSE(grid.searchColumn(-1, QStringLiteral("a")));
}

TEST_F(GridTest, FootersAggregateTheVisibleRowsAndFollowChanges)
{
    grid.columns().add(QStringLiteral("Nume"))->setFooter(FooterKind::Text, QStringLiteral("Total"));
    grid.columns().add(QStringLiteral("Suma"))->setFooter(FooterKind::Sum, QStringLiteral("#,##0.00"));
    grid.columns().add(QStringLiteral("Id"))->setFooter(FooterKind::Count);
    grid.columns().add(QStringLiteral("Data"))->setFooter(FooterKind::Max);
    grid.setFooterVisible(true);
    EXPECT_EQ(grid.footerText(0), QStringLiteral("Total"));
    // 1234.50 + 10 - 4.25 = 1240.25. The value is compared as Money and the text separately, since
    // the display format adds the space between thousands.
    EXPECT_EQ(grid.footerValue(1).value<Money>(), *Money::parse(QStringLiteral("1240.25")));
    EXPECT_EQ(grid.footerText(1), QStringLiteral("1 240.25"));
    EXPECT_EQ(grid.footerText(2), QStringLiteral("3"));
    EXPECT_EQ(grid.footerText(3), QStringLiteral("05/03/2024"));

    ds.last();
    ds.edit();
    ds.fieldByName(QStringLiteral("Suma"))->setAsMoney(Money::fromInt(1000));
    ds.post();
    // The last record goes from -4.25 to 1000, so the sum becomes 1234.50 + 10 + 1000 = 2244.50.
    EXPECT_EQ(grid.footerValue(1).value<Money>(), *Money::parse(QStringLiteral("2244.5")));
    ds.setFilter(QStringLiteral("Activ = 'D'"));
    ds.setFiltered(true);
    // Records 1 and 3 pass the filter, and the count covers those two, not the three in the
    // dataset.
    EXPECT_EQ(grid.footerText(2), QStringLiteral("2"));

    grid.columns().at(1)->setFooter(FooterKind::Avg);
    // Over the two filtered rows the average is (1234.50 + 1000) / 2 = 1117.25. Changing a
    // footer's kind is enough to get a new value; the dataset is not touched.
    EXPECT_EQ(grid.footerValue(1).value<Money>(), *Money::parse(QStringLiteral("1117.25")));
    grid.columns().at(1)->setFooter(FooterKind::Min);
    EXPECT_EQ(grid.footerValue(1).value<Money>(), Money::fromInt(1000));
}

TEST_F(GridTest, ReadOnlyColumnsFieldsAndGridRefuseEdits)
{
    grid.columns().add(QStringLiteral("Nume"))->setReadOnly(true);
    grid.columns().add(QStringLiteral("Activ"));
    grid.columns().add(QStringLiteral("Id"));
    // Here the field is read-only and the grid column is not. The model has to refuse the cell
    // when either of them says so.
    ds.fieldByName(QStringLiteral("Id"))->setReadOnly(true);
    auto* m = grid.model();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    // setData() refuses by itself and does not rely on the view having looked at the flags. The
    // dataset must also stay in Browse: a refused write may not leave the record in Edit.
    EXPECT_FALSE(m->setData(m->index(0, 0), QStringLiteral("X")));
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
    grid.setReadOnly(true);
    EXPECT_FALSE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(GridTest, EnterWhileEditingWritesTheCellAndMovesOnLikeTab)
{
    grid.columns().add(QStringLiteral("Nume"));
    grid.columns().add(QStringLiteral("Activ"));
    grid.show();
    const QModelIndex first = grid.model()->index(0, 0);
    grid.setCurrentIndex(first);
    grid.edit(first);
    // The editor is created by edit() and belongs to the view, so it is looked up under the
    // viewport each time and not kept from one cell to the next.
    auto* editor = openEditor<QLineEdit>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Popescu"));
    editor->setText(QStringLiteral("Pop SRL"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the view commits after the editor saw the key
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Pop SRL"));
    // Enter wrote the first cell and went one column to the right in the same row. The row is not
    // posted yet; that happens when the row is left.
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(0, 1));
    EXPECT_TRUE(grid.isEditing()); // editing goes on in the next cell

    // Past the last column Enter goes to the next row, which posts the row left.
    auto* next = openEditor<QLineEdit>();
    ASSERT_NE(next, nullptr);
    QTest::keyClick(next, Qt::Key_Return);
    QCoreApplication::processEvents();
    // From column 1, the last, Enter wraps to column 0 of the next row. The dataset cursor moves
    // to record 2, and the change to record 1 is posted on the way.
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(1, 0));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
}

// What a text cell and an amount cell take from the keyboard: a pasted
// break becomes a space, a text longer than the field is refused with its
// limit, letters in an amount are a typing slip said in Romanian; none of
// them writes the field.
TEST_F(GridTest, ACellRefusesWhatItsFieldCannotHoldAndSaysWhy)
{
    grid.columns().add(QStringLiteral("Nume"));
    grid.columns().add(QStringLiteral("Suma"));
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    // Opens the cell in row 0, replaces its text by pasting, typing or both, and presses Enter. An
    // empty argument skips that way of input.
    const auto typeInto = [&](int column, const QString& pasted, const QString& typed) {
        const QModelIndex at = grid.model()->index(0, column);
        grid.setCurrentIndex(at);
        grid.edit(at);
        auto* editor = openEditor<QLineEdit>();
        EXPECT_NE(editor, nullptr);
        // The check above only records the failure, so this return is what prevents the use of a
        // null editor.
        if (!editor)
            return;
        // Selects the old text, so that what is pasted or typed replaces it and is not added to
        // it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            QCoreApplication::processEvents();
        }
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // The tab and the line break each become one space. The result is 12 characters long, inside
    // the field's limit of 30, so it is written without a message.
    typeInto(0, QStringLiteral("Pop\tSRL\nCluj"), QString());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Pop SRL Cluj"));
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();

    ds.first();
    // Forty characters against a field of 30: nothing is cut to fit. The field keeps its old text,
    // and the one message names the limit.
    typeInto(0, QString(40, QLatin1Char('x')), QString());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Pop SRL Cluj"));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("cel mult 30"))) << errors.messages[0].toStdString();

    // Cleared so that the count of one below stands for the amount's message alone.
    errors.messages.clear();
    ds.first();
    typeInto(1, QString(), QStringLiteral("abc"));
    ds.first(); // Enter in the last column went on to the next row
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Suma"))->asMoney(), *Money::parse(QStringLiteral("1234.5")));
    ASSERT_EQ(errors.messages.size(), 1);
    // The message repeats the typed text and shows an example amount. The whole sentence is
    // compared, so a change of wording has to be made here too.
    EXPECT_EQ(errors.messages[0], QStringLiteral("\"abc\" nu este o suma. Tastati o suma, de exemplu 119.00."));
}

TEST_F(GridTest, ColumnsOfAQueryShowCaptionsHideKeysAndShowTheirTitlesWhole)
{
    ds::DataSet q;
    // Fields whose names start with Id, in either case, count as keys and are hidden, which leaves
    // four of these six columns on show.
    q.addFieldDef(QStringLiteral("IdLunaSalariu"), ds::FieldType::Integer);
    q.addFieldDef(QStringLiteral("idFG"), ds::FieldType::Integer);
    q.addFieldDef(QStringLiteral("NUME"), ds::FieldType::String, 40);
    q.addFieldDef(QStringLiteral("StarePontaj"), ds::FieldType::String, 1);
    q.addFieldDef(QStringLiteral("CNPSalariat"), ds::FieldType::String, 13);
    q.addFieldDef(QStringLiteral("OreLucrateNormaIntreaga"), ds::FieldType::Integer);
    // These fields come as definitions and createDataSet() makes the dataset usable without a
    // provider, so no database is needed.
    q.createDataSet();
    q.appendRecord({7, 3, QStringLiteral("Popescu Ion"), QStringLiteral("D"), QStringLiteral("1800101123456"), 168});
    // Set before the grid is attached, so the label is already there when the columns are built
    // from the fields.
    q.fieldByName(QStringLiteral("StarePontaj"))->setDisplayLabel(QStringLiteral("Stare"));
    DataSource s(&q);
    DBGrid list;
    list.setDataSource(&s);
    list.resize(900, 200);
    list.show();
    QApplication::processEvents();
    QStringList shown;
    for (int i = 0; i < list.columns().count(); ++i)
        if (!list.isColumnHidden(i))
            shown << list.model()->headerData(i, Qt::Horizontal).toString();
    // The field's own label wins; the others read as words.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Nume"), QStringLiteral("Stare"), QStringLiteral("CNP salariat"),
                                  QStringLiteral("Ore lucrate norma intreaga")}));
    // Every title is read whole, also over a narrow column.
    const int col = list.columns().indexOf(QStringLiteral("OreLucrateNormaIntreaga"));
    list.columns().at(col)->setWidth(30);
    QApplication::processEvents();
    // The declared width of 30 gives way to the title: the column is at least as wide as the text
    // in the header's font.
    EXPECT_GE(list.columnWidth(col),
              list.horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Ore lucrate norma intreaga")));
    // ...unless the user narrows it.
    list.horizontalHeader()->resizeSection(col, 40);
    // Any column property would do here; the point is that applying the columns again must not
    // widen what the user narrowed to 40.
    list.columns().at(col)->setReadOnly(true); // the columns applied again
    EXPECT_EQ(list.columnWidth(col), 40);

    // Names of flags, amounts and quantities read as words.
    for (const auto& [name, caption] : {std::pair{"IsAnulat", "Anulat"}, std::pair{"IsConfirmat", "Confirmat"},
                                        std::pair{"CantUV", "Cant UV"}, std::pair{"ValDePlata", "Val de plata"},
                                        std::pair{"Island", "Island"}})
        EXPECT_EQ(captionOfFieldName(QLatin1String(name)), QLatin1String(caption));

    // A list of keys alone shows them.
    ds::DataSet keys;
    keys.addFieldDef(QStringLiteral("IdDocument"), ds::FieldType::Integer);
    keys.createDataSet();
    DataSource ks(&keys);
    DBGrid only;
    only.setDataSource(&ks);
    ASSERT_EQ(only.columns().count(), 1);
    // Hiding keys would leave this list with no column at all, so its single key column stays
    // visible and gets a caption made from its name.
    EXPECT_FALSE(only.isColumnHidden(0));
    EXPECT_EQ(only.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Id document"));
}

TEST_F(GridTest, ADateCellIsTypedAsInADateBoxAndABlankCellStaysBlank)
{
    grid.columns().add(QStringLiteral("Data"));
    grid.show();
    // Types into a date cell over whatever it held and presses Enter. With one column declared,
    // Enter in row 0 goes on to the next record, hence the ds.first() before the field is read
    // back.
    auto typeIn = [&](int row, const QString& text) {
        const QModelIndex cell = grid.model()->index(row, 0);
        grid.setCurrentIndex(cell);
        grid.edit(cell);
        auto* editor = openEditor<DateLineEdit>();
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    ds.last();
    // A blank date cell opens blank (not on some date of its own).
    grid.setCurrentIndex(grid.model()->index(2, 0));
    grid.edit(grid.model()->index(2, 0));
    auto* editor = openEditor<DateLineEdit>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->text().isEmpty());
    // Escape closes the editor without writing, so the cell is still blank when it is opened again
    // below.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();

    typeIn(2, QStringLiteral("17122026"));
    // Eight digits without separators are read as day, month, year: 17 12 2026.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Data"))->asDate(), QDate(2026, 12, 17));
    typeIn(0, QStringLiteral("1/2/25"));
    ds.first();
    // The day comes first and a two-digit year is completed: 1/2/25 is 1 February 2025, not 2
    // January.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Data"))->asDate(), QDate(2025, 2, 1));
    // No date: said, nothing written.
    typeIn(0, QStringLiteral("31/02/2025"));
    ds.first();
    // February has no 31st, and the date is not rolled over into March. The field keeps the value
    // of the step before, and the message quotes the text as typed.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Data"))->asDate(), QDate(2025, 2, 1));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("31/02/2025")));
}

TEST_F(GridTest, ARowAddedUnderAnOpenEditorKeepsWhatIsTypedNextOnTheNewRow)
{
    grid.columns().add(QStringLiteral("Nume"));
    grid.columns().add(QStringLiteral("Activ"));
    grid.show();
    ds.setRecNo(2);
    // Remembered now, because the editor that is open when the row is added stands on this record.
    // Its name must be the same at the end.
    const QString secondName = ds.fieldByName(QStringLiteral("Nume"))->asString();
    ds.first();
    grid.setCurrentIndex(grid.model()->index(0, 1));
    grid.edit(grid.model()->index(0, 1));
    auto* editor = openEditor<QLineEdit>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return); // past the last column: the next row's editor opens
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid.isEditing());
    ASSERT_EQ(ds.recNo(), 2);

    // A form's own command adds a row while that editor is open.
    ds.append();
    QCoreApplication::processEvents();
    EXPECT_EQ(ds.state(), ds::DataSetState::Insert);
    // The three records take rows 0 to 2, so the appended one is row 3, and the grid has left row
    // 1 where the editor was open.
    EXPECT_EQ(grid.currentIndex().row(), 3);

    grid.edit(grid.model()->index(3, 0));
    auto* fresh = openEditor<QLineEdit>();
    ASSERT_NE(fresh, nullptr);
    fresh->setText(QStringLiteral("Ionescu"));
    QTest::keyClick(fresh, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Posts the new row if Enter left it unposted; a dataset already back in Browse has nothing to
    // post.
    if (ds.state() != ds::DataSetState::Browse)
        ds.post();

    // Exactly one record was added. The next checks tell where the text went: record 2 keeps its
    // name and the last record has the typed one.
    ASSERT_EQ(ds.recordCount(), 4);
    ds.setRecNo(2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), secondName);
    ds.last();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Ionescu"));
}

TEST_F(GridTest, KeysInsertAppendAndCancelRows)
{
    grid.setCurrentIndex(grid.model()->index(2, 1));
    QTest::keyClick(&grid, Qt::Key_Down); // past the last row: a new one
    EXPECT_EQ(ds.state(), ds::DataSetState::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    // The row just added is still empty, and Down from it must not append a second one, so the
    // count stays at 4.
    QTest::keyClick(&grid, Qt::Key_Down); // not another one after an empty row
    EXPECT_EQ(grid.model()->rowCount(), 4);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 3);

    grid.setCurrentIndex(grid.model()->index(1, 1));
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(ds.state(), ds::DataSetState::Insert);
    // Insert places the new row at the current position, row 1, and pushes the old row 1 down,
    // while Down adds at the end.
    EXPECT_EQ(grid.currentIndex().row(), 1);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(grid.model()->rowCount(), 3);

    grid.setReadOnly(true);
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
}

TEST_F(GridTest, CtrlDelDeletesTheCurrentRowOnlyWhenAllowedAndConfirmed)
{
    QStringList asked;
    bool answer = false;
    // The handler is static, so it is shared by the grids of this process, and this one refers to
    // local variables. It has to be reset before the test returns. The test uses EXPECT and no
    // ASSERT, so a failed check cannot skip the reset.
    DataAwareControl::setConfirmHandler([&](QWidget*, const QString& q) {
        asked << q;
        return answer;
    });
    const QString second = text(1, 1);
    // Makes row 1 current again before each key press, so the four calls start from the same place
    // whatever the previous one did.
    auto ctrlDel = [&] {
        grid.setCurrentIndex(grid.model()->index(1, 1));
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    };

    ctrlDel(); // not a grid that deletes
    EXPECT_TRUE(asked.isEmpty());
    grid.setCtrlDelDeletes(true);
    ctrlDel(); // "no" keeps the row
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete record?")});
    EXPECT_EQ(grid.model()->rowCount(), 3);
    answer = true;
    ctrlDel();
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_NE(text(1, 1), second);
    grid.setReadOnly(true);
    ctrlDel();
    // Still two questions, from the "no" and the "yes". On a read-only grid the key is ignored
    // before anything is asked.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    DataAwareControl::setConfirmHandler({});
}

TEST_F(GridTest, RowColourHookAndAlternateRows)
{
    grid.setAlternateRowColors(true);
    auto bg = [&](int row) { return grid.model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(bg(0), QColor(0xFAFAFA)); // record 1: odd
    EXPECT_EQ(bg(1), QColor(0xFFFFFF));
    // Called for a cell with its row's values at hand. The third record's -4.25 is below zero, so
    // its cells turn red and bold; the others keep the colours of the alternate rows.
    grid.setCellStyleHook([](const GridCell& cell, CellStyle& st) {
        if (cell.value(QStringLiteral("Suma")).value<Money>() < Money())
            st.background = Qt::red, st.bold = true;
    });
    EXPECT_EQ(bg(2), QColor(Qt::red));
    // Read from column 3 while the background was read from column 0: the hook does not look at
    // the column, so it styles the whole row.
    EXPECT_TRUE(grid.model()->index(2, 3).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(bg(0), QColor(0xFAFAFA));
    EXPECT_EQ(ds.recNo(), 1); // colouring reads rows without moving
}

TEST_F(GridTest, ACellsBottomLineHasItsWidthAndHeightAboveTheLowerEdge)
{
    grid.columns().add(QStringLiteral("Nume"));
    // Row 1: the plain line on the edge; row 2: two pixels, three above it.
    grid.setCellStyleHook([](const GridCell& cell, CellStyle& st) {
        if (cell.column != 0)
            return;
        if (cell.row == 1)
            st.bottomLine = Qt::red;
        if (cell.row == 2)
            st.bottomLine = Qt::green, st.bottomLineWidth = 2, st.bottomLineRaise = 3;
    });
    grid.show();
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    // Colour of the pixel in the middle of the cell, counted upwards from its bottom edge: up = 0
    // is the lowest pixel row. visualRect() uses viewport coordinates, which match the grabbed
    // image at a device pixel ratio of 1.
    const auto lined = [&](int row, int up) {
        const QRect r = grid.visualRect(grid.model()->index(row, 0));
        return QColor(image.pixel(r.center().x(), r.bottom() - up));
    };
    // For row 2 a raise of 3 leaves pixels 0 to 2 free, and a width of 2 then fills pixels 3 and
    // 4; pixel 5 is clear again. Row 1 has its line on pixel 0 alone, and row 0 has none.
    const struct {
        int row, up;
        QColor expected; // invalid: none of the lines' colours
    } cases[] = {{1, 0, Qt::red}, {1, 1, {}}, {0, 0, {}},
                 {2, 0, {}}, {2, 2, {}}, {2, 3, Qt::green}, {2, 4, Qt::green}, {2, 5, {}}};
    for (const auto& c : cases) {
        const QColor seen = lined(c.row, c.up);
        // Where no line is expected the exact colour is left open, since background or grid lines
        // may show there; it just may not be red or green.
        if (c.expected.isValid())
            EXPECT_EQ(seen, c.expected) << c.row << " " << c.up;
        else
            EXPECT_TRUE(seen != QColor(Qt::red) && seen != QColor(Qt::green)) << c.row << " " << c.up;
    }
}

TEST_F(GridTest, AnEllipsisColumnShowsItsButtonOnTheCurrentCellAndRunsItsHandler)
{
    grid.columns().add(QStringLiteral("Nume"));
    GridColumn* suma = grid.columns().add(QStringLiteral("Suma"));
    // The column refuses typing but still offers its button: a read-only column does not take the
    // ellipsis away, a read-only grid does.
    suma->setReadOnly(true);
    QStringList ran;
    // Notes the record number at the moment of the call, which proves that the dataset already
    // stands on the clicked row when the handler runs.
    suma->setOnEllipsis([&] { ran << QStringLiteral("Suma %1").arg(ds.recNo()); });
    QSignalSpy clicked(&grid, &DBGrid::ellipsisClicked);
    grid.show();
    QApplication::processEvents();
    // The grid has one button that it moves, shows and hides, so this pointer is good for the
    // whole test.
    QWidget* button = grid.ellipsisButton();
    ASSERT_NE(button, nullptr);

    // Only the current cell of the column carries the button, at its right.
    grid.setCurrentIndex(grid.model()->index(0, grid.columns().indexOf(QStringLiteral("Nume"))));
    EXPECT_FALSE(button->isVisibleTo(&grid));
    grid.setCurrentIndex(grid.model()->index(1, 1));
    ASSERT_TRUE(button->isVisibleTo(&grid));
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    // Lies wholly inside the cell and touches its right edge, leaving the value on the left
    // readable.
    EXPECT_TRUE(cell.contains(button->geometry()));
    EXPECT_EQ(button->geometry().right(), cell.right());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ran, QStringList{QStringLiteral("Suma 2")});
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 1);

    // A double click on the column's cell does what the button does.
    const QRect third = grid.visualRect(grid.model()->index(2, 1));
    // The single click makes the cell current, which shows the button. Both clicks aim at the top
    // left corner, away from the button, so it is the cell that answers the double click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, third.topLeft() + QPoint(3, 3));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, third.topLeft() + QPoint(3, 3));
    // value() returns an empty string when the entry is missing, so a handler that did not run
    // makes a failed check and not a crash.
    EXPECT_EQ(ran.value(1), QStringLiteral("Suma 3"));
    EXPECT_EQ(ran.size(), 2);

    // A read-only grid offers no ellipsis, and neither does a column without one.
    grid.setReadOnly(true);
    EXPECT_FALSE(button->isVisibleTo(&grid));
    // Calling the command directly is refused as well, so hiding the button is not the only thing
    // that stops the handler.
    grid.clickEllipsis();
    EXPECT_EQ(ran.size(), 2);
    // A view-only ellipsis stays on a read-only grid.
    suma->setEllipsisViewOnly(true);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    QApplication::processEvents();
    EXPECT_TRUE(button->isVisibleTo(&grid));
    grid.clickEllipsis();
    EXPECT_EQ(ran.value(2), QStringLiteral("Suma 1"));
    suma->setEllipsisViewOnly(false);
    QApplication::processEvents();
    EXPECT_FALSE(button->isVisibleTo(&grid));
    grid.setReadOnly(false);
    grid.setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_TRUE(button->isVisibleTo(&grid));
    // The grid is writable again and the cell is current, so the column's own switch is what hides
    // the button here.
    suma->setEllipsisButton(false);
    QApplication::processEvents();
    EXPECT_FALSE(button->isVisibleTo(&grid));
}

TEST_F(GridTest, ACaptionedCellButtonCoversItsCellAndDrawsItsCaption)
{
    grid.columns().add(QStringLiteral("Nume"));
    GridColumn* suma = grid.columns().add(QStringLiteral("Suma"));
    suma->setReadOnly(true);
    suma->setWidth(120);
    int ran = 0;
    suma->setOnEllipsis([&] { ++ran; });
    grid.show();
    QWidget* button = grid.ellipsisButton();
    ASSERT_NE(button, nullptr);
    // A column change resets the grid's columns: the cell is made current
    // again after each.
    const auto onCell = [&](const QString& caption) {
        suma->setEllipsisCaption(caption);
        grid.setCurrentIndex(grid.model()->index(1, 1));
        QApplication::processEvents();
        return button->isVisibleTo(&grid);
    };
    ASSERT_TRUE(onCell(QString()));
    const QRect cell = grid.visualRect(grid.model()->index(1, 1));
    EXPECT_LT(button->width(), cell.width() / 2) << "the plain button is a narrow square";
    EXPECT_EQ(button->toolTip(), QStringLiteral("..."));

    ASSERT_TRUE(onCell(QStringLiteral("Vezi")));
    EXPECT_EQ(button->geometry(), cell);
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(QStringLiteral("Vezi")));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Vezi"));
    // Kept as the reference picture for the comparison below. It is grabbed before the click, so
    // the button is in its normal state.
    const QImage captioned = button->grab().toImage();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ran, 1);

    // Drawn with its text: at the same size a "..." paints otherwise.
    ASSERT_TRUE(onCell(QString()));
    // The plain button is narrow, and a picture of another size would differ anyway. Stretching it
    // to the cell leaves the drawn text as the difference being tested.
    button->setGeometry(cell);
    EXPECT_NE(button->grab().toImage(), captioned);
    ASSERT_TRUE(onCell(QStringLiteral("Vezi")));
    // Setting the caption again must give the same picture. This shows that the difference above
    // came from the text and not from chance in the drawing.
    EXPECT_EQ(button->grab().toImage(), captioned);
}

TEST_F(GridTest, LookupPickListAndCheckBoxColumns)
{
    ds::DataSet countries;
    pv::wdg::test::fillCountries(countries);
    GridColumn* tara = grid.columns().add(QStringLiteral("IdTara"), QStringLiteral("Tara"));
    tara->setLookup(&countries, QStringLiteral("Id"), QStringLiteral("Nume"));
    grid.columns().add(QStringLiteral("Activ"))->setCheckBox(true, QStringLiteral("D"), QStringLiteral("N"));
    // The three columns are IdTara 0, Activ 1 and Nume 2, each with another kind of cell: a
    // lookup, a check box and a list of texts.
    grid.columns().add(QStringLiteral("Nume"))->setPickList({QStringLiteral("A"), QStringLiteral("B")});
    auto* m = grid.model();
    EXPECT_EQ(text(0, 0), QStringLiteral("Romania"));
    EXPECT_EQ(text(1, 0), QStringLiteral("Germania"));
    EXPECT_EQ(m->index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(m->index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable);

    ASSERT_TRUE(m->setData(m->index(1, 1), int(Qt::Checked), Qt::CheckStateRole));
    // Checking the box stores the column's checked value, 'D', and not a number or a boolean. The
    // write also moved the dataset to record 2, so the field read here is that row's.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Activ"))->asString(), QStringLiteral("D"));
    ASSERT_TRUE(m->setData(m->index(1, 0), 33)); // the lookup writes the key
    EXPECT_EQ(text(1, 0), QStringLiteral("Franta"));

    // Delete on a lookup cell clears its key.
    grid.setCurrentIndex(m->index(1, 0));
    QTest::keyClick(&grid, Qt::Key_Delete);
    // Clearing leaves the key null, not 0 or an empty text, and the lookup then shows nothing.
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("IdTara"))->isNull());
    EXPECT_TRUE(text(1, 0).isEmpty());

    // The pick list's editor offers its texts.
    grid.show();
    grid.setCurrentIndex(m->index(1, 2));
    grid.edit(m->index(1, 2));
    auto* combo = openEditor<QComboBox>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
}

TEST_F(GridTest, MultiLevelTitlesAndFrozenColumns)
{
    grid.columns().add(QStringLiteral("Nume"));
    grid.columns().add(QStringLiteral("Suma"), QStringLiteral("Sold|Suma"));
    grid.columns().add(QStringLiteral("Data"), QStringLiteral("Sold|Data"));
    // The bar in a title separates its levels, and the title with the most levels decides:
    // "Sold|Suma" makes 2, although "Nume" has one.
    EXPECT_EQ(grid.titleLevels(), 2);
    // Measured before the titles change, so that it can be compared with the lower header that
    // single-level titles need.
    const int twoLevels = grid.horizontalHeader()->sizeHint().height();
    grid.columns().at(1)->setTitle(QStringLiteral("Suma"));
    grid.columns().at(2)->setTitle(QStringLiteral("Data"));
    EXPECT_EQ(grid.titleLevels(), 1);
    EXPECT_GT(twoLevels, grid.horizontalHeader()->sizeHint().height());

    grid.setFrozenColumns(1);
    ASSERT_NE(grid.frozenView(), nullptr);
    EXPECT_FALSE(grid.frozenView()->isColumnHidden(0));
    EXPECT_TRUE(grid.frozenView()->isColumnHidden(1));
    EXPECT_TRUE(grid.frozenView()->isColumnHidden(2));
    // The frozen view shares the grid's model and merely hides the columns that are not frozen, so
    // a change to the rows reaches both views from one place.
    EXPECT_EQ(grid.frozenView()->model(), grid.model());
}

TEST_F(GridTest, LayoutRoundTripKeepsOrderWidthsAndVisibility)
{
    for (const char* f : {"Id", "Nume", "Suma", "Data"})
        grid.columns().add(QLatin1String(f));
    // Moving changes the visual order alone: it becomes Data 3, Id 0, Nume 1, Suma 2. The resize
    // below takes a logical number, so it still means Nume.
    grid.horizontalHeader()->moveSection(3, 0); // Data first
    grid.horizontalHeader()->resizeSection(1, 155);
    grid.columns().at(2)->setVisible(false);
    const QString layout = grid.saveLayout();

    DBGrid other;
    other.setDataSource(&source);
    // Activ is unknown to the saved layout. Restoring must still succeed and leave that column
    // visible.
    for (const char* f : {"Id", "Nume", "Suma", "Data", "Activ"}) // one column more
        other.columns().add(QLatin1String(f));
    ASSERT_TRUE(other.restoreLayout(layout));
    EXPECT_EQ(other.visualToLogical(0), 3);
    EXPECT_EQ(other.visualToLogical(1), 0);
    EXPECT_EQ(other.horizontalHeader()->sectionSize(1), 155);
    EXPECT_TRUE(other.isColumnHidden(2));
    EXPECT_FALSE(other.isColumnHidden(4));
    // A text that cannot be read as a layout is answered with false.
    EXPECT_FALSE(other.restoreLayout(QStringLiteral("not a layout")));
}

// Export reads the rows as the database typed them, on both engines.
class GridExportTest : public pv::test::DbTest {};

TEST_P(GridExportTest, ExportGivesTheVisibleColumnsAndTypedValues)
{
    auto& con = connection();
    con.execute(QStringLiteral("create table TstExport (Id integer, Nume varchar(20), Suma numeric(18,4), Data date)"));
    con.execute(QStringLiteral("insert into TstExport values (1, 'Alfa', 12.5, '2024-03-05')"));
    con.execute(QStringLiteral("insert into TstExport values (2, 'Beta', 3, '2024-12-31')"));
    pv::db::Query q(&con);
    q.setSql(QStringLiteral("select Id, Nume, Suma, Data from TstExport order by Id"));
    ds::Provider p;
    p.setQuery(&q);
    ds::DataSet d;
    // Declared types decide what the export hands out: Suma arrives as Money and Data as a QDate,
    // whatever form the database driver delivers.
    d.addField(QStringLiteral("Id"), ds::FieldType::Integer);
    d.addField(QStringLiteral("Nume"), ds::FieldType::String, 20);
    d.addField(QStringLiteral("Suma"), ds::FieldType::Money);
    d.addField(QStringLiteral("Data"), ds::FieldType::Date);
    d.setProvider(&p);
    d.open();
    DataSource s(&d);
    DBGrid g;
    g.setDataSource(&s);
    g.columns().add(QStringLiteral("Nume"), QStringLiteral("Nume"));
    g.columns().add(QStringLiteral("Id"))->setVisible(false);
    g.columns().add(QStringLiteral("Suma"), QStringLiteral("Sold|Suma"));
    g.columns().add(QStringLiteral("Data"), QStringLiteral("Data"));
    const GridExport out = g.exportRows();
    // Id is hidden and missing from the titles and the rows, so Data is exported column 2. The bar
    // in "Sold|Suma" becomes a space, because an export has a single title line.
    EXPECT_EQ(out.titles, (QStringList{QStringLiteral("Nume"), QStringLiteral("Sold Suma"), QStringLiteral("Data")}));
    ASSERT_EQ(out.rows.size(), 2);
    EXPECT_EQ(out.rows[0][0], QVariant(QStringLiteral("Alfa")));
    EXPECT_EQ(out.rows[0][1].value<Money>(), *Money::parse(QStringLiteral("12.5")));
    // The type is checked first, since toDate() would also accept a date kept as ISO text.
    EXPECT_EQ(out.rows[1][2].typeId(), QMetaType::QDate);
    EXPECT_EQ(out.rows[1][2].toDate(), QDate(2024, 12, 31));
    EXPECT_EQ(d.recNo(), 1); // exporting does not move the cursor
}

// A TEST_P suite runs only once it is instantiated, so a new database suite needs a line like this
// one.
PV_INSTANTIATE_DB_TEST(GridExportTest);

} // namespace
