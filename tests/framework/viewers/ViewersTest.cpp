// The dataset viewers: aggregates under the grid, export, keys and double
// click, the opening width, the search box of the second viewer, the
// calculator, the memo editor, the stored-procedure viewer and the fitting
// of grid columns. Modal shows are answered through the modal hook.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FCalcul.h"
#include "framework/forms/FEditField.h"
#include "framework/forms/FShowAsync.h"
#include "framework/forms/FShowQuery.h"
#include "framework/forms/FShowQueryCX.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "tests/framework/viewers/ViewerTestData.h"

using namespace pv;
using pv::ds::FieldType;
using pv::test::MakeData;
using pv::test::FieldDefs;

namespace {

// Objects given to deleteLater wait for an event loop, and a test body does not return to one.
// Sending the DeferredDelete events with a null receiver carries out the pending deletions of all
// objects at once, so a QPointer checked afterwards shows whether a form really went away.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Suma adds up to 13.5 over three rows. The caller owns the set and keeps it alive for as long as
// a viewer shows it.
std::unique_ptr<ds::DataSet> partners()
{
    return MakeData({{"Id", FieldType::Integer}, {"Nume", FieldType::String}, {"Suma", FieldType::Float}},
                    {{1, "Popescu", 10.5}, {2, "Ionescu", 2.0}, {3, "Pop'a 50%", 1.0}});
}

} // namespace

// The hook stands in for the modal run, so whatever the later checks need is copied out of the
// viewer into locals while the hook runs.
TEST(ShowQueryTest, AggregatesGetALabelAndABoxUnderTheGrid)
{
    auto data = partners();
    data->addAggregate("Total", ds::AggregateKind::Sum, "Suma");
    data->addAggregate("Numar", ds::AggregateKind::Count, QString());
    QStringList labels, values;
    int panelHeight = 0;
    ScopedModalHook hook([&](QDialog& d) {
        auto& v = static_cast<TFFShowQuery&>(d);
        for (QLabel* l : v.AggregateLabels) labels << l->text();
        for (QLineEdit* e : v.AggregateEdits) values << e->text();
        panelHeight = v.Panel2->height();
        // The boxes stand side by side: the second starts 10 pixels after the right edge of the
        // first.
        EXPECT_EQ(v.AggregateEdits[1]->x(), v.AggregateEdits[0]->x() + v.AggregateEdits[0]->width() + 10);
        EXPECT_EQ(v.AggregateEdits[0]->y(), 25);
        return 0;
    });
    ShowDataSet(data.get(), nullptr, "Parteneri");
    EXPECT_EQ(labels, QStringList({"Total", "Numar"}));
    // An ASSERT, since the next lines index into the list.
    ASSERT_EQ(values.size(), 2);
    // 10.5 + 2.0 + 1.0 = 13.5. The sum is compared as a number, so its text format is left open;
    // the count below is compared as exact text.
    EXPECT_DOUBLE_EQ(values[0].toDouble(), 13.5);
    EXPECT_EQ(values[1], "3");
    // With aggregates the panel is twice as high as the 36 pixels expected further down without
    // them.
    EXPECT_EQ(panelHeight, 72);

    auto plain = partners();
    // The first hook is still alive here, so this part relies on the newer one answering.
    // panelHeight still holds 72 from the first run, so the check for 36 fails if this hook never
    // runs.
    ScopedModalHook hook2([&](QDialog& d) {
        auto& v = static_cast<TFFShowQuery&>(d);
        EXPECT_TRUE(v.AggregateEdits.isEmpty());
        panelHeight = v.Panel2->height();
        return 0;
    });
    ShowDataSet(plain.get());
    EXPECT_EQ(panelHeight, 36);
}

// The export says which file it wrote, by its full path, then opens it.
TEST(ShowQueryTest, ExportWritesTabLeadLinesSaysWhereAndOpensTheFileAsADocument)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("out.csv");
    auto data = MakeData({{"Cod", FieldType::String}, {"Nr", FieldType::Integer}}, {{"A1", 7}});
    QString opened;
    QStringList said;
    // The opener only records the name, so no outside program starts. It captures a local by
    // reference and must be cleared before the test returns.
    TFFBaseForm::SetDocumentOpener([&](const QString& f) { opened = f; });
    ExportFileQuestion previous = SetExportFileQuestion([&](QWidget*, const QString&) { return file; });
    {
        ScopedMessageHook tell([&](const MessageRequest& m) {
            // The suffix appears only if the file was opened before the message came, so the exact
            // comparison of said also proves the order: message first, then opening.
            said << m.text + (opened.isEmpty() ? QString() : QStringLiteral(" (after opening)"));
            return MessageButton::Ok;
        });
        ScopedModalHook hook([&](QDialog& d) {
            QTest::mouseClick(static_cast<TFFShowQuery&>(d).btnExport, Qt::LeftButton);
            return 0;
        });
        ShowDataSet(data.get());
    }
    // The question and the opener outlive this test unless put back. That happens before the
    // ASSERT below, which can leave the test early.
    SetExportFileQuestion(previous);
    TFFBaseForm::SetDocumentOpener({});

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A tab leads each line, the header included, and a tab separates the values: tab, Cod, tab,
    // Nr, then tab, A1, tab, 7.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), "\tCod\tNr\n\tA1\t7\n");
    EXPECT_EQ(said, QStringList{QStringLiteral("Fisierul a fost scris: ") + QDir::toNativeSeparators(file)});
    EXPECT_EQ(opened, file);
    // The export walks the caller's own cursor and leaves it past the last row.
    EXPECT_TRUE(data->eof());

    // A cancelled file question writes and opens nothing.
    opened.clear();
    SetExportFileQuestion([](QWidget*, const QString&) { return QString(); });
    TFFBaseForm::SetDocumentOpener([&](const QString& f) { opened = f; });
    ExportDataSetTabDelimited(nullptr, data.get());
    EXPECT_TRUE(opened.isEmpty());

    // A file that takes no bytes (a full disk) is an error; nothing opens.
    if (QFile::exists("/dev/full")) {
        // On Linux this device opens normally and refuses the bytes with "no space left", so the
        // error has to come from the writing or flushing, not from the open. Systems without the
        // device skip this part.
        SetExportFileQuestion([](QWidget*, const QString&) { return QStringLiteral("/dev/full"); });
        EXPECT_ANY_THROW(ExportDataSetTabDelimited(nullptr, data.get()));
        EXPECT_TRUE(opened.isEmpty());
    }
    SetExportFileQuestion(previous);
    TFFBaseForm::SetDocumentOpener({});
}

TEST(ShowQueryTest, KeysAndDoubleClickClose)
{
    auto data = partners();
    // act is what the user does, expected is what PickFromDataSet must return for it, and
    // staysOpen is whether the window is still visible right after.
    struct Case { const char* name; std::function<void(TFFShowQuery&)> act; int expected; bool staysOpen; };
    int dblClicks = 0;
    const Case cases[] = {
        {"Enter", [](TFFShowQuery& v) { QTest::keyClick(v.DBGrid1, Qt::Key_Return); }, QDialog::Accepted, false},
        {"Escape", [](TFFShowQuery& v) { QTest::keyClick(v.DBGrid1, Qt::Key_Escape); }, QDialog::Rejected, false},
        {"Cancel", [](TFFShowQuery& v) { v.btnCancel->click(); }, QDialog::Rejected, false},
        {"double click", [](TFFShowQuery& v) { v.GridDoubleClick(); }, QDialog::Accepted, false},
    };
    for (const Case& c : cases) {
        // Starts as true, so a hook that never ran would fail the check against staysOpen.
        bool visibleAfter = true;
        ScopedModalHook hook([&](QDialog& d) {
            auto& v = static_cast<TFFShowQuery&>(d);
            // When picking, the viewer offers Cancel and hides the export button.
            EXPECT_TRUE(v.btnCancel->isVisible());
            EXPECT_FALSE(v.btnExport->isVisible());
            c.act(v);
            visibleAfter = v.isVisible();
            // The dialog's own result becomes the answer of the modal run, so the value
            // PickFromDataSet returns comes from what act did.
            return v.result();
        });
        EXPECT_EQ(PickFromDataSet(data.get(), nullptr, "Alege"), c.expected) << c.name;
        EXPECT_EQ(visibleAfter, c.staysOpen) << c.name;
    }
    // With a handler a double click runs it and the window stays open.
    bool open = false;
    ScopedModalHook hook([&](QDialog& d) {
        auto& v = static_cast<TFFShowQuery&>(d);
        v.GridDoubleClick();
        // The second double click shows that the first neither closed the window nor used up the
        // handler.
        v.GridDoubleClick();
        open = v.isVisible();
        return 0;
    });
    ShowDataSet(data.get(), nullptr, "Parteneri", [&](QObject* sender) {
        ++dblClicks;
        EXPECT_NE(qobject_cast<wdg::DBGrid*>(sender), nullptr);
    });
    EXPECT_EQ(dblClicks, 2);
    EXPECT_TRUE(open);
    // Deletions still pending run here, while data exists.
    flushDeletes();
}

TEST(ShowQueryTest, WithAParentThePanelGoesInsideIt)
{
    auto data = partners();
    // Declared after data, so the host and the panel inside it are destroyed before the rows they
    // show.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    Q_UNUSED(layout);
    bool modal = false;
    // The hook is there only to notice a modal show; with a parent it must not be called.
    ScopedModalHook hook([&](QDialog&) { modal = true; return 0; });
    ShowDataSet(data.get(), &host, "In panou");
    EXPECT_FALSE(modal);
    auto* grid = host.findChild<wdg::DBGrid*>("DBGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    // The panel takes one place in the layout the host already had.
    EXPECT_EQ(host.layout()->count(), 1);
}

TEST(ShowQueryTest, WidthFollowsTheFieldsDisplayWidths)
{
    FieldDefs defs;
    QVariantList row;
    for (int i = 0; i < 10; ++i) {
        defs << qMakePair(QStringLiteral("S%1").arg(i), FieldType::String);
        row << QStringLiteral("x");
    }
    auto data = MakeData(defs, {row});
    auto dates = MakeData({{"D", FieldType::DateTime}, {"N", FieldType::Integer}, {"F", FieldType::Float}}, {});
    int width = 0;
    ScopedModalHook hook([&](QDialog& d) { width = d.width(); return 0; });
    ShowDataSet(data.get());
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    // Ten text fields of 20 characters make 200; at 7 pixels each plus 10 that is 1410. On a
    // screen 1366 pixels wide the limit of 1356 applies instead.
    EXPECT_EQ(width, std::min(200 * 7 + 10, screen - 10));
    for (ds::Field* f : data->fields())
        EXPECT_EQ(f->displayWidth(), 20);
    // By the same sum these fields would give (10 + 8 + 10) * 7 + 10 = 206, so 333 shows that a
    // width passed in wins. The display widths are still set by type, even with no rows.
    ShowDataSet(dates.get(), nullptr, QString(), {}, Qt::WindowNoState, 333);
    EXPECT_EQ(width, 333);
    EXPECT_EQ(dates->fieldByName("D")->displayWidth(), 10);
    EXPECT_EQ(dates->fieldByName("N")->displayWidth(), 8);
    EXPECT_EQ(dates->fieldByName("F")->displayWidth(), 10);
}

// The search acts on the first column.
std::unique_ptr<ds::DataSet> names()
{
    return MakeData({{"Nume", FieldType::String}, {"Id", FieldType::Integer}},
                    {{"Popescu", 1}, {"Ionescu", 2}, {"Pop'a 50%", 3}});
}

TEST(ShowQueryCXTest, SearchFiltersOnceAfterTheFirstKeyWithTheTextThen)
{
    auto data = names();
    // The caller's filter leaves rows 1 and 2. The search has to narrow it while the viewer is
    // open and give it back unchanged on closing.
    data->setFilter("Id < 3");
    data->setFiltered(true);
    ScopedModalHook hook([&](QDialog& d) {
        auto& v = static_cast<TFFShowQueryCX&>(d);
        EXPECT_EQ(v.cxGrid1->columns().count(), 2);
        QSignalSpy fired(v.Timer1, &QTimer::timeout);
        QTest::keyClicks(v.cxMaskEditCauta, "p");
        EXPECT_TRUE(v.Timer1->isActive());
        const int left = v.Timer1->remainingTime();
        // After 100 ms a restarted timer would show nearly its full interval again, more than
        // left; one that kept running shows less.
        QTest::qWait(100);
        QTest::keyClicks(v.cxMaskEditCauta, "OP");
        EXPECT_LE(v.Timer1->remainingTime(), left); // not restarted
        EXPECT_EQ(data->recordCount(), 2);           // nothing filtered yet
        // The wait runs the event loop, without which the timer could not fire.
        EXPECT_TRUE(fired.wait(2000));
        EXPECT_FALSE(v.Timer1->isActive());
        // "pOP": case ignored, the caller's filter still in force.
        EXPECT_EQ(data->recordCount(), 1);
        EXPECT_EQ(data->fieldByName("Nume")->asString(), "Popescu");
        // Clearing the box removes the search at the next tick.
        v.cxMaskEditCauta->selectAll();
        QTest::keyClick(v.cxMaskEditCauta, Qt::Key_Backspace);
        EXPECT_TRUE(fired.wait(2000));
        EXPECT_EQ(data->recordCount(), 2);
        // Quotes and "%" are plain text.
        v.cxMaskEditCauta->setText("pop'a 5");
        // Called directly, so the check does not depend on the timer.
        v.ApplySearchFilter();
        EXPECT_EQ(data->recordCount(), 0); // row 3 is outside the caller's filter
        return 0;
    });
    ShowDataSetCX(data.get());
    EXPECT_EQ(data->filter(), "Id < 3");
    EXPECT_TRUE(data->filtered());
    EXPECT_EQ(data->recordCount(), 2);
}

TEST(ShowQueryCXTest, QuoteAndPercentMatchAsText)
{
    auto data = names();
    TFFShowQueryCX* v = CreateForm<TFFShowQueryCX>(nullptr);
    // The form is made without ShowDataSetCX, so its data source is connected by hand. The set has
    // no filter of its own, so closing must leave filtering off.
    v->dsObject->setDataSet(data.get());
    v->show();
    const QStringList texts = {"Pop'a 50%", "pop'", "%", "_"};
    // The search matches from the start of the name: "%" finds nothing although row 3 ends in one.
    // Taken as wildcards, "%" and "_" would match all three rows. "pop'" finds Pop'a but not
    // Popescu.
    const int expected[] = {1, 1, 0, 0};
    for (int i = 0; i < texts.size(); ++i) {
        v->cxMaskEditCauta->setText(texts[i]);
        v->ApplySearchFilter();
        EXPECT_EQ(data->recordCount(), expected[i]) << texts[i].toStdString();
    }
    v->close();
    flushDeletes();
    EXPECT_FALSE(data->filtered());
    EXPECT_EQ(data->recordCount(), 3);
}

TEST(CalculatorTest, CopiesFieldColumnsAndSumsTheSelection)
{
    auto data = MakeData({{"Cod", FieldType::String}, {"Val", FieldType::Float}, {"Nr", FieldType::Integer}},
                         {{"a", 1.5, 1}, {"b", QVariant(), 2}, {"c", 4.0, 3}});
    wdg::DataSource src(data.get());
    wdg::DBGrid grid;
    grid.setDataSource(&src);
    grid.columns().add("Cod", "Cod");
    // A hidden column without a field, placed in the middle: the calculator must skip it and still
    // pair the later titles, types and values correctly.
    wdg::GridColumn* hidden = grid.columns().add(QString(), "gol");
    hidden->setVisible(false);
    grid.columns().add("Val", "Valoare");
    grid.columns().add("Nr", "Numar");

    TFFCalcul calc;
    calc.SourceGrid = &grid;
    calc.LoadFromGrid();
    ASSERT_EQ(calc.Grid->columnCount(), 3);
    EXPECT_EQ(calc.Grid->horizontalHeaderItem(1)->text(), "Valoare"); // moved one place left
    EXPECT_EQ(calc.ColumnValueType(0), TFFCalcul::ValueType::String);
    EXPECT_EQ(calc.ColumnValueType(1), TFFCalcul::ValueType::Float);
    EXPECT_EQ(calc.ColumnValueType(2), TFFCalcul::ValueType::Integer);
    EXPECT_EQ(calc.Grid->rowCount(), 3);
    EXPECT_EQ(calc.Grid->item(2, 2)->data(Qt::DisplayRole).toInt(), 3);
    // Loading reads the rows through the data set's own cursor and leaves it at the end.
    EXPECT_TRUE(data->eof());

    auto* sel = calc.Grid->selectionModel();
    sel->select(calc.Grid->model()->index(0, 1), QItemSelectionModel::Select);
    sel->select(calc.Grid->model()->index(1, 1), QItemSelectionModel::Select);
    EXPECT_EQ(calc.lblSelectedRows->text(), "2");
    EXPECT_EQ(calc.lblSelectedColumns->text(), "1");
    EXPECT_EQ(calc.lblSelectedCells->text(), "2");
    // The empty value in row b counts as a selected cell but adds nothing to the sum, which is
    // shown with two decimals.
    EXPECT_EQ(calc.lblSelectedSummary->text(), "1.50");
    // Rows with a selected cell get a bold header.
    EXPECT_TRUE(calc.Grid->verticalHeaderItem(0)->font().bold());
    EXPECT_FALSE(calc.Grid->verticalHeaderItem(2)->font().bold());
    // A text column adds nothing to the sum.
    sel->select(calc.Grid->model()->index(2, 0), QItemSelectionModel::Select);
    sel->select(calc.Grid->model()->index(2, 2), QItemSelectionModel::Select);
    EXPECT_EQ(calc.lblSelectedRows->text(), "3");
    EXPECT_EQ(calc.lblSelectedColumns->text(), "3");
    // The sum covers the cells where a selected row crosses a selected column, not just the four
    // selected cells. Rows 0 to 2 and columns 0 to 2 are touched, giving 1.5 + 4.0 from Val and 1
    // + 2 + 3 from Nr, 11.5 in all; the selected cells alone would give 4.5.
    EXPECT_DOUBLE_EQ(calc.SelectedSum(), 1.5 + 4.0 + 1 + 2 + 3);
}

TEST(CalculatorTest, OnlyNumberColumnsAddUp)
{
    // A memo that reads like a number and a date keep their shown text and
    // add nothing; a 64-bit integer column is a number column.
    auto data = MakeData({{"Nota", FieldType::Memo}, {"Data", FieldType::Date}, {"Id", FieldType::LargeInt}},
                         {{"12", QDate(2024, 3, 1), 7}, {"30", QDate(2024, 3, 2), 8}});
    wdg::DataSource src(data.get());
    wdg::DBGrid grid;
    grid.setDataSource(&src);
    grid.columns().add("Nota", "Nota");
    grid.columns().add("Data", "Data");
    grid.columns().add("Id", "Id");

    TFFCalcul calc;
    calc.SourceGrid = &grid;
    calc.LoadFromGrid();
    ASSERT_EQ(calc.Grid->columnCount(), 3);
    EXPECT_EQ(calc.ColumnValueType(0), TFFCalcul::ValueType::Default);
    EXPECT_EQ(calc.ColumnValueType(2), TFFCalcul::ValueType::Integer);
    calc.Grid->selectAll();
    EXPECT_EQ(calc.lblSelectedCells->text(), "6");
    // Only 7 + 8 count. Had the memo's 12 and 30 been read as numbers, the sum would be 57.
    EXPECT_DOUBLE_EQ(calc.SelectedSum(), 15.0);
}

TEST(EditFieldTest, TypedTextReachesTheFieldOnClose)
{
    auto data = MakeData({{"Nota", FieldType::String}}, {{"vechi"}});
    data->fieldByName("Nota")->setDisplayLabel("Observatii");
    // Turns null when the form is destroyed, so it can be tested after the form is gone.
    QPointer<TFFEditField> seen;
    ScopedModalHook hook([&](QDialog& d) {
        auto& e = static_cast<TFFEditField&>(d);
        seen = &e;
        EXPECT_EQ(e.windowTitle(), "Observatii");
        EXPECT_EQ(e.DBMemo1->toPlainText(), "vechi");
        e.DBMemo1->setFocus();
        // Without this the typed text could land before "vechi" instead of after it.
        e.DBMemo1->moveCursor(QTextCursor::End);
        QTest::keyClicks(e.DBMemo1, " nou");
        // The form closes with the focus still in the memo, so the closing itself must bring the
        // typed text into the field.
        e.close();
        return e.result();
    });
    ShowFieldEditor(nullptr, data->fieldByName("Nota"));
    EXPECT_EQ(data->fieldByName("Nota")->asString(), "vechi nou");
    // The text is in the field but not posted; the record stays in edit for the caller to post or
    // cancel.
    EXPECT_EQ(data->state(), ds::DataSetState::Edit);
    flushDeletes();
    EXPECT_TRUE(seen.isNull()); // it freed itself
}

TEST(ShowAsyncTest, NonModalViewerFreesItselfOnOk)
{
    auto data = partners();
    QPointer<TFFShowAsync> v = ShowStoredProcResult(data.get(), "Rezultat");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_FALSE(v->isModal());
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(v->DBGrid1->model()->rowCount(), 3);
    // The click closes the viewer; its deletion is deferred, hence the flush before the check.
    v->btnOK->click();
    flushDeletes();
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(data->isActive()); // the caller's rows are not the viewer's
}

TEST(AutoFitGridColumnsTest, TitlesOnlyWithNoRecordsAndTheCursorStays)
{
    auto data = MakeData({{"Cod", FieldType::String}, {"Nume", FieldType::String}},
                         {{"1", "un nume foarte foarte foarte lung"}, {"2", "x"}});
    // Standing on the second record tells a restored cursor from one merely reset to the first.
    data->next();
    wdg::DataSource src(data.get());
    wdg::DBGrid grid;
    grid.resize(300, 200);
    grid.setDataSource(&src);
    grid.columns().add("Cod", "Cod");
    grid.columns().add("Nume", "N");
    wdg::GridColumn* hidden = grid.columns().add("Cod", "Ascuns");
    hidden->setVisible(false);

    const QFontMetrics titles(grid.horizontalHeader()->font());
    const QFontMetrics cells(grid.font());
    // The second argument is how many records to measure; with 0 only the titles count.
    int over = AutoFitGridColumns(&grid, 0);
    // A title is measured in the header's font with three spaces added as margin.
    EXPECT_EQ(grid.columns().at(1)->width(), titles.horizontalAdvance("N   "));
    EXPECT_EQ(grid.columns().at(2)->width(), 0);
    // The result is the total width of the visible columns less the viewport's width: positive
    // when they do not fit, negative when room is left. The hidden column adds nothing.
    EXPECT_EQ(over, titles.horizontalAdvance("Cod   ") + titles.horizontalAdvance("N   ") - grid.viewport()->width());
    EXPECT_EQ(data->recNo(), 2);

    AutoFitGridColumns(&grid, 1);
    // One record is measured, and it is the first, not the current one: the width fits the long
    // name of row 1 while the cursor stands on "x". Cell text is measured in the grid's font,
    // without the margin of the titles.
    EXPECT_EQ(grid.columns().at(1)->width(), cells.horizontalAdvance("un nume foarte foarte foarte lung"));
    EXPECT_EQ(data->recNo(), 2);
}
