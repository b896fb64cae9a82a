#pragma once
// A user's hands on a screen's editors, for tests that drive a screen
// through its controls rather than its business object:
//
//   pv::test::Type(form, "edNume", "CHF");      // selects the old text, types, Enter
//   pv::test::Type(form, "cbJudet", "Ara");     // a drop-down searches its list as typed
//   pv::test::Pick(form, "cbTara", "Germ");      // from the opened drop-down
//   pv::test::Click(form, "chkActiv");
//   pv::test::PickDate(form, "edDataDocument", QDate(2024, 3, 5));
//   pv::test::ChooseInList(form, "BitBtn1", "IdDocument", id); // "Cautare"
//   pv::test::TypeInCell(grid, row, "NrCont", "RO49 AAAA ...");
//
// Each fails the test (and returns false) when the control is missing or
// not shown on the form.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QAbstractSpinBox>
#include <QDialog>
#include <QCoreApplication>
#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/PickDate.h"
#include "platform/format/FormatSettings.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DateLineEdit.h"

namespace pv::test {

// The control `name` of `form`, shown there.
template <class W = QWidget>
W* Control(QWidget* form, const char* name)
{
    auto* w = form->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    if (w && !w->isVisibleTo(form)) {
        ADD_FAILURE() << name << " is not shown";
        return nullptr;
    }
    return w;
}

// Replaces the text of a line edit as a user does: everything selected,
// the new text typed, Enter.
inline void TypeOver(QLineEdit* line, const QString& text)
{
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(line, Qt::Key_Delete); // the text cleared
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Types into a text box or into the box of a drop-down (whose list finds
// the row by the beginning of its text).
inline bool Type(QWidget* form, const char* name, const QString& text)
{
    QWidget* w = Control(form, name);
    if (!w)
        return false;
    QLineEdit* line = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        line = combo->lineEdit();
    EXPECT_NE(line, nullptr) << name << " takes no typing";
    if (!line)
        return false;
    TypeOver(line, text);
    return true;
}

// Opens the drop-down `name` and picks the first item that starts with
// `text` (as a click on it does).
inline bool Pick(QWidget* form, const char* name, const QString& text)
{
    auto* combo = Control<QComboBox>(form, name);
    if (!combo)
        return false;
    combo->showPopup();
    const int row = combo->findText(text, Qt::MatchStartsWith);
    EXPECT_GE(row, 0) << name << " offers no " << text.toStdString();
    if (row < 0) {
        combo->hidePopup();
        return false;
    }
    QAbstractItemView* list = combo->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// Types the date into the date box `name` (over what it shows) and
// presses Enter, as a user does; a blank date clears the box.
inline bool PickDate(QWidget* form, const char* name, const QDate& day)
{
    auto* box = Control<pv::wdg::DBDateEdit>(form, name);
    if (!box)
        return false;
    EXPECT_FALSE(box->readOnly()) << name << " is read-only";
    box->setFocus();
    TypeOver(box, day.isValid() ? pv::formatDate(day) : QString());
    EXPECT_EQ(box->value(), day) << name << " did not take " << day.toString(Qt::ISODate).toStdString();
    return box->value() == day;
}

// Types the date into the plain date box `box` as a user does: a click
// in its first part (the day) selects it, the digits are typed (each part,
// once full, hands on to the next), Enter.
inline bool TypeDate(QDateEdit* box, const QDate& day)
{
    EXPECT_NE(box, nullptr) << "no date box";
    if (!box)
        return false;
    EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString() << " is disabled";
    box->setFocus();
    box->setCurrentSectionIndex(0);
    QTest::keyClick(box, Qt::Key_Home);
    const int first = box->sectionText(box->sectionAt(0)).size();
    for (int i = 0; i < first; ++i)
        QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
    QString digits = day.toString(box->displayFormat());
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    QTest::keyClicks(box, digits);
    QTest::keyClick(box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->date(), day) << box->objectName().toStdString() << " did not take "
                                << day.toString(Qt::ISODate).toStdString();
    return box->date() == day;
}

// Types the date into the program's date box `box` (over what it shows)
// and presses Enter; a blank date clears it.
inline bool TypeDate(pv::wdg::DateLineEdit* box, const QDate& day)
{
    EXPECT_NE(box, nullptr) << "no date box";
    if (!box)
        return false;
    box->setFocus();
    TypeOver(box, day.isValid() ? pv::formatDate(day) : QString());
    EXPECT_EQ(box->date(), day) << box->objectName().toStdString() << " did not take "
                                << day.toString(Qt::ISODate).toStdString();
    return box->date() == day;
}

// Clicks a button or a check box.
inline bool Click(QWidget* form, const char* name)
{
    auto* b = Control<QAbstractButton>(form, name);
    if (!b)
        return false;
    b->click();
    return true;
}

// Clicks with the mouse the tool button of the form's action `action`
// (its caption on a bar of the form), or else the push button of the form's
// page that runs it; false when no shown, enabled button stands for it.
// The button that stands for the form's action `action`: its tool button
// on a bar of the form (one a narrow bar keeps behind its arrow counts as
// shown while its action is), else a push button of the form's page that
// runs it; null when none does.
inline QAbstractButton* ButtonOfAction(QWidget* form, const char* action)
{
    QToolButton* button = nullptr;
    for (QToolButton* b : form->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String(action)
            && (!button || b->isVisibleTo(form)))
            button = b;
    if (button)
        return button;
    QAbstractButton* push = nullptr;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->property("pvAction").toString() == QLatin1String(action) && (!push || b->isVisibleTo(form)))
            push = b;
    return push;
}

// Clicks with the mouse the button of the form's action `action` (see
// ButtonOfAction); false when no shown, enabled button stands for it.
inline bool ClickAction(QWidget* form, const char* action)
{
    // The states the form's update timer would have given by now.
    if (auto* business = qobject_cast<pv::TFFBusinessForm*>(form))
        business->ActionList1Update();
    QAbstractButton* button = ButtonOfAction(form, action);
    EXPECT_NE(button, nullptr) << action << " has no button";
    if (!button)
        return false;
    auto* tool = qobject_cast<QToolButton*>(button);
    const bool shown = tool ? tool->defaultAction()->isVisible() : button->isVisibleTo(form);
    const bool enabled = tool ? tool->defaultAction()->isEnabled() : button->isEnabled();
    if (!shown || !enabled) {
        ADD_FAILURE() << action << (shown ? " is disabled" : " is not shown");
        return false;
    }
    if (button->isVisibleTo(form) && !button->rect().isEmpty())
        QTest::mouseClick(button, Qt::LeftButton);
    else
        button->click(); // the choice from the bar's overflow arrow
    QCoreApplication::processEvents();
    return true;
}

// Clicks the button `name` that offers a list (a window with a grid) and
// chooses there the row whose `keyField` is `key`; false when the list does
// not offer it (the window is then left).
inline bool ChooseInList(QWidget* form, const char* name, const char* keyField, const QVariant& key)
{
    bool offered = false;
    pv::ScopedModalHook hook([&](QDialog& d) {
        auto* list = d.findChild<pv::wdg::DBGrid*>();
        offered = list && list->dataSource() && list->dataSource()->dataSet()
                  && list->dataSource()->dataSet()->locate(QString::fromLatin1(keyField), key);
        return offered ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    return Click(form, name) && offered;
}

// Starts editing the cell of `field` on `row` of `grid`, types over its
// text and presses Enter.
inline bool TypeInCell(pv::wdg::DBGrid* grid, int row, const char* field, const QString& text)
{
    const int column = grid->columns().indexOf(QString::fromLatin1(field));
    EXPECT_GE(column, 0) << field;
    if (column < 0)
        return false;
    // A click on the cell: a cell still open elsewhere is written first.
    grid->commitEditor();
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell); // an editor out of view is hidden
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    EXPECT_NE(editor, nullptr) << field << " opened no editor";
    if (!editor)
        return false;
    TypeOver(editor, text);
    return true;
}

// Leaves the row being typed in `grid` as a user does to have it stored:
// Down (onto the next row; past the last one a new row, which Escape gives
// up at once), then back Up when it went on to another row.
inline void LeaveRow(pv::wdg::DBGrid* grid)
{
    grid->commitEditor(); // the cell still open written first
    pv::ds::DataSet* data = grid->dataSet();
    EXPECT_NE(data, nullptr) << "the grid shows no list";
    if (!data)
        return;
    const int row = grid->currentIndex().row();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    if (data->state() == pv::ds::DataSetState::Insert && !data->modified())
        QTest::keyClick(grid, Qt::Key_Escape);
    else if (grid->currentIndex().row() != row)
        QTest::keyClick(grid, Qt::Key_Up);
    QCoreApplication::processEvents();
}

// Starts editing the cell of `field` on `row` of `grid`, a drop-down (a
// lookup column), opens it, picks the first item that starts with `text`
// and presses Enter.
inline bool PickInCell(pv::wdg::DBGrid* grid, int row, const char* field, const QString& text)
{
    const int column = grid->columns().indexOf(QString::fromLatin1(field));
    EXPECT_GE(column, 0) << field;
    if (column < 0)
        return false;
    // A click on the cell: a cell still open elsewhere is written first.
    grid->commitEditor();
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell); // an editor out of view is hidden
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QComboBox* editor = nullptr;
    for (QComboBox* e : grid->viewport()->findChildren<QComboBox*>())
        if (e->isVisible())
            editor = e;
    EXPECT_NE(editor, nullptr) << field << " opened no drop-down";
    if (!editor)
        return false;
    editor->showPopup();
    const int at = editor->findText(text, Qt::MatchStartsWith);
    EXPECT_GE(at, 0) << field << " offers no " << text.toStdString();
    if (at < 0) {
        editor->hidePopup();
        return false;
    }
    QAbstractItemView* list = editor->view();
    list->setCurrentIndex(list->model()->index(at, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    return true;
}

// Clicks the button over the cell of the column titled `title` on `row`
// of `grid` (a "Vezi" in the row's own cell): the cell made current, the
// button that shows over it clicked. False when no button shows there.
inline bool ClickCellButton(pv::wdg::DBGrid* grid, int row, const QString& title)
{
    int column = -1;
    for (int i = 0; i < grid->columns().count() && column < 0; ++i)
        if (grid->columns().at(i)->title() == title)
            column = i;
    EXPECT_GE(column, 0) << "no column " << title.toStdString();
    if (column < 0)
        return false;
    grid->setCurrentIndex(grid->model()->index(row, column));
    QCoreApplication::processEvents();
    QWidget* button = grid->ellipsisButton();
    EXPECT_TRUE(button && button->isVisible()) << title.toStdString() << " shows no button";
    if (!button || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

// Moves in `grid` with the keyboard (Ctrl+Home, then the down arrow) to the
// row whose `keyField` is `key`. False when no row has it.
inline bool GoToRow(pv::wdg::DBGrid* grid, const char* keyField, const QVariant& key)
{
    pv::ds::DataSet* data = grid && grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
    EXPECT_NE(data, nullptr) << "the grid shows no list";
    if (!data || data->isEmpty())
        return false;
    const QString field = QString::fromLatin1(keyField);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    for (int moves = data->recordCount(); moves > 0 && data->fieldByName(field)->value() != key; --moves)
        QTest::keyClick(grid, Qt::Key_Down);
    QCoreApplication::processEvents();
    return data->fieldByName(field)->value() == key;
}

// Clicks the tab of page `index` of `tabs`.
inline bool ClickTab(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    const bool shown = bar->isTabVisible(index) && bar->isTabEnabled(index);
    EXPECT_TRUE(shown) << "tab " << index << " is not shown";
    if (!shown)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCoreApplication::processEvents();
    return true;
}

// The row of `grid` whose `keyField` is `key` (the rows in the order the
// grid shows its dataset's), scrolled into view; -1 when no row has it.
inline int ShownRowOf(pv::wdg::DBGrid* grid, const char* keyField, const QVariant& key)
{
    pv::ds::DataSet* data = grid && grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
    EXPECT_NE(data, nullptr) << "the grid shows no list";
    if (!data)
        return -1;
    // Read in place: a copy of the cursor would post a row being edited.
    const pv::ds::Field* field = data->fieldByName(QString::fromLatin1(keyField));
    for (int row = 0, rows = data->recordCount(); row < rows; ++row)
        if (data->value(row, field) == key) {
            grid->scrollTo(grid->model()->index(row, 0));
            return row;
        }
    return -1;
}

// A point of `row` inside its first shown cell (a wide cell's middle may
// lie beyond a narrow grid's edge; a grid may hide its key columns).
inline QPoint InsideRow(pv::wdg::DBGrid* grid, int row)
{
    int column = 0;
    while (column + 1 < grid->model()->columnCount() && (grid->isColumnHidden(column) || grid->columnWidth(column) <= 0))
        ++column;
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    return QPoint(cell.left() + qMin(4, cell.width() / 2), cell.center().y());
}

// Clicks with the mouse the row of `grid` whose `keyField` is `key`.
// False when no row has it.
inline bool ClickRow(pv::wdg::DBGrid* grid, const char* keyField, const QVariant& key)
{
    const int row = ShownRowOf(grid, keyField, key);
    if (row < 0)
        return false;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, InsideRow(grid, row));
    QCoreApplication::processEvents();
    return grid->dataSource()->dataSet()->fieldByName(QString::fromLatin1(keyField))->value() == key;
}

// Double clicks that row: its first press, then the second of a double click.
inline bool DoubleClickRow(pv::wdg::DBGrid* grid, const char* keyField, const QVariant& key)
{
    if (!ClickRow(grid, keyField, key))
        return false;
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, InsideRow(grid, grid->currentIndex().row()));
    QCoreApplication::processEvents();
    return true;
}

// Replaces the text of a line edit as a user does, without the Enter that
// TypeOver presses (a dialog's Enter would press its default button).
inline void TypeInto(QLineEdit* line, const QString& text)
{
    line->setFocus();
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    QCoreApplication::processEvents();
}

// Ticks or unticks a check box with a mouse click on its box, when it is
// not already as wanted. False when it ends up otherwise (a box that
// refuses the click).
inline bool Tick(QAbstractButton* box, bool checked = true)
{
    if (box->isChecked() != checked)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(qMin(6, box->width() / 2), box->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(box->isChecked(), checked) << box->objectName().toStdString() << " refused the click";
    return box->isChecked() == checked;
}

// Opens the drop-down `combo` and picks its first item whose text starts
// with `text` (Qt::MatchExactly for the whole text) as a click on it does.
inline bool PickIn(QComboBox* combo, const QString& text, Qt::MatchFlags match = Qt::MatchStartsWith)
{
    combo->showPopup();
    const int row = combo->findText(text, match);
    EXPECT_GE(row, 0) << combo->objectName().toStdString() << " offers no " << text.toStdString();
    if (row < 0) {
        combo->hidePopup();
        return false;
    }
    QAbstractItemView* list = combo->view();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    if (combo->view()->isVisible()) { // a list not laid out offscreen: the keyboard
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }
    QCoreApplication::processEvents();
    return combo->currentIndex() == row;
}

// Clicks with the mouse the tick box drawn in the cell `row`, `column` of
// `grid` (a check column), scrolled into view first.
inline bool ClickTickInCell(QAbstractItemView* grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    EXPECT_TRUE(cell.isValid()) << "no cell " << row << "," << column;
    if (!cell.isValid())
        return false;
    grid->scrollTo(cell);
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.rect = grid->visualRect(cell);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, grid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, box.isValid() ? box.center() : option.rect.center());
    QCoreApplication::processEvents();
    return true;
}

// Clicks with the mouse the cell of `grid` on `row`, `column` (an item
// view: a grid, a table, a tree's top level), scrolled into view first.
inline bool ClickCell(QAbstractItemView* grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    EXPECT_TRUE(cell.isValid()) << "no cell " << row << "," << column;
    if (!cell.isValid())
        return false;
    grid->scrollTo(cell);
    const QRect r = grid->visualRect(cell);
    EXPECT_FALSE(r.isEmpty()) << "cell " << row << "," << column << " is not shown";
    if (r.isEmpty())
        return false;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(r.left() + qMin(4, r.width() / 2), r.center().y()));
    QCoreApplication::processEvents();
    return grid->currentIndex() == cell;
}

// Double clicks that cell (a table's cell opens its editor).
inline bool DoubleClickCell(QAbstractItemView* grid, int row, int column)
{
    if (!ClickCell(grid, row, column))
        return false;
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(r.left() + qMin(4, r.width() / 2), r.center().y()));
    QCoreApplication::processEvents();
    return true;
}

// Double clicks the cell `row`, `column` of a table (its editor opens),
// types over its text and presses Enter.
inline bool TypeInTable(QAbstractItemView* table, int row, int column, const QString& text)
{
    if (!DoubleClickCell(table, row, column))
        return false;
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : table->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    EXPECT_NE(editor, nullptr) << "cell " << row << "," << column << " opened no editor";
    if (!editor)
        return false;
    TypeOver(editor, text);
    return true;
}

// Clicks with the mouse the item `item` of `tree` (its branch opened and
// scrolled into view first, as a user does to reach it).
inline bool ClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    EXPECT_NE(item, nullptr) << "no such item";
    if (!item)
        return false;
    tree->scrollToItem(item);
    QCoreApplication::processEvents();
    const QRect r = tree->visualItemRect(item);
    EXPECT_FALSE(r.isEmpty()) << item->text(0).toStdString() << " is not shown";
    if (r.isEmpty())
        return false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(r.left() + qMin(4, r.width() / 2), r.center().y()));
    QCoreApplication::processEvents();
    return tree->currentItem() == item;
}

// Types over the number of a spin box as a user does (everything selected,
// the digits typed).
inline void TypeInSpin(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QCoreApplication::processEvents();
}

// Moves the calendar's choice to `day` with the arrow keys as a user does
// (left and right a day, up and down a week), from the day it shows chosen.
inline bool ArrowToDay(QCalendarWidget* calendar, const QDate& day)
{
    auto* view = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    EXPECT_NE(view, nullptr) << "the calendar shows no days";
    if (!view)
        return false;
    view->setFocus();
    for (qint64 gap = calendar->selectedDate().daysTo(day); gap != 0; gap = calendar->selectedDate().daysTo(day)) {
        if (gap >= 7)
            QTest::keyClick(view, Qt::Key_Down);
        else if (gap <= -7)
            QTest::keyClick(view, Qt::Key_Up);
        else
            QTest::keyClick(view, gap > 0 ? Qt::Key_Right : Qt::Key_Left);
        if (calendar->selectedDate().daysTo(day) == gap)
            break; // the calendar refuses to move on (a limit)
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calendar->selectedDate(), day);
    return calendar->selectedDate() == day;
}

// Ticks or unticks the box in the cell `row`, `column` of `grid` as a user
// does: the box clicked, then Space on the cell when the click did not
// turn it. False when the box ends up otherwise (a refused
// change).
inline bool TickCell(QAbstractItemView* grid, int row, int column, bool on = true)
{
    const auto ticked = [&] { return grid->model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    grid->setFocus();
    if (!ClickTickInCell(grid, row, column))
        return false;
    if (ticked() != on && grid->currentIndex() == grid->model()->index(row, column))
        QTest::keyClick(grid, Qt::Key_Space);
    QCoreApplication::processEvents();
    EXPECT_EQ(ticked(), on) << "cell " << row << "," << column << " refused the tick";
    return ticked() == on;
}

// Presses "Adauga" on a screen's list, or "Adauga nou" in its document
// view, where the list's button is hidden: the one the screen shows.
inline bool ClickNew(QWidget* form)
{
    if (auto* business = qobject_cast<pv::TFFBusinessForm*>(form))
        business->ActionList1Update();
    auto* list = form->findChild<QAction*>(QStringLiteral("acNewMaster"));
    return ClickAction(form, list && list->isVisible() ? "acNewMaster" : "acAddMasterFromDetail");
}

// Opens the calendar of a date box with a click on its arrow, moves to
// `day` with the arrow keys and presses Enter, as a user does.
inline bool PickInCalendar(QDateEdit* box, const QDate& day)
{
    EXPECT_TRUE(box->calendarPopup()) << box->objectName().toStdString() << " has no calendar";
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    QCoreApplication::processEvents();
    QCalendarWidget* calendar = box->calendarWidget();
    EXPECT_TRUE(calendar && calendar->isVisible()) << box->objectName().toStdString() << " opened no calendar";
    if (!calendar || !calendar->isVisible())
        return false;
    ArrowToDay(calendar, day);
    QTest::keyClick(calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview")), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->date(), day) << box->objectName().toStdString();
    return box->date() == day;
}

// Chooses `day` in the calendar window (PickDate's) as a user does: the
// arrow keys from the day it shows (up a week, left a day), then "OK".
// False when the calendar did not come to that day.
inline bool ChooseDay(pv::TFFPickDate& calendar, const QDate& day)
{
    if (!ArrowToDay(calendar.Calendar, day))
        return false;
    QTest::mouseClick(calendar.btnOK, Qt::LeftButton);
    return true;
}

} // namespace pv::test
