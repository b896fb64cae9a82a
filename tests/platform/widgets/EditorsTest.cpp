/*
 * Binds the data-aware editors and the navigator to small datasets and checks both directions: the
 * current record reaching the control, and what is typed, clicked or chosen reaching the field.
 * The fixture supplies a filled dataset, a source on it and a record of the error messages. Typed
 * text stays pending in the box until Enter, leaving the box or a post writes it, so the tests
 * look at text, field and dataset state separately. Where focus matters, a real window is made
 * active and pending events are run before the result is read.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBNavigator.h"
#include "tests/platform/widgets/WidgetFixtures.h"

using namespace pv;
using namespace pv::wdg;
using pv::wdg::test::CapturedErrors;

namespace {

// Built anew for each test, so edits, deletes and flags do not carry over. The source is declared
// after the dataset and so destroyed before it. The tests rely on three rows in this order:
// Popescu (country 40, 05/03/2024, 1234.5), Ionescu (country 49) and Avram (no country, no date,
// -4.25).
class EditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pv::wdg::test::fillPartners(ds);
        source.setDataSet(&ds);
    }
    // Reads the current record, so the same call gives another value once the cursor has moved.
    ds::Field* f(const char* name) { return ds.fieldByName(QLatin1String(name)); }
    ds::DataSet ds;
    DataSource source;
    CapturedErrors errors;
};

TEST_F(EditorsTest, EditFollowsTheRecordAndWritesOnEnterOrRevertsOnEscape)
{
    // The box is never shown: QTest sends the keys straight to the widget, so this test needs no
    // focus.
    DBEdit edit;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("Nume"));
    EXPECT_EQ(edit.text(), QStringLiteral("Popescu"));
    ds.next();
    EXPECT_EQ(edit.text(), QStringLiteral("Ionescu"));

    // Typing puts the dataset in edit state and keeps the typed text while
    // the state change is announced; Enter writes the field.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("Ilie"));
    EXPECT_EQ(ds.state(), ds::DataSetState::Edit);
    EXPECT_EQ(edit.text(), QStringLiteral("Ilie"));
    // The record is already in edit state here, but the field keeps its old value until Enter.
    EXPECT_EQ(f("Nume")->asString(), QStringLiteral("Ionescu"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(f("Nume")->asString(), QStringLiteral("Ilie"));

    // Escape drops what was typed and shows the field again.
    QTest::keyClicks(&edit, QStringLiteral("xyz"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("Ilie"));
    EXPECT_EQ(f("Nume")->asString(), QStringLiteral("Ilie"));

    // A value set in code shows at once; the source's updateRecord flushes
    // a pending text before a post.
    f("Nume")->setAsString(QStringLiteral("Iliescu"));
    EXPECT_EQ(edit.text(), QStringLiteral("Iliescu"));
    QTest::keyClicks(&edit, QStringLiteral("-B"));
    source.post();
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
    EXPECT_EQ(f("Nume")->asString(), QStringLiteral("Iliescu-B"));
    EXPECT_TRUE(errors.messages.isEmpty());
}

// A one-line box (Nume: 30 characters) takes a pasted cell or paragraph
// on one line, and refuses a text longer than its field whole, with its
// limit said, instead of cutting it where the field ends.
TEST_F(EditorsTest, AOneLineBoxFlattensPastedBreaksAndRefusesATooLongText)
{
    QWidget window;
    auto* edit = new DBEdit(&window);
    edit->setDataSource(&source);
    edit->setDataField(QStringLiteral("Nume"));
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in an active window, so this has to come before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    // Replaces the whole text through the clipboard, as a user does with Ctrl+A and Ctrl+V.
    // Running the events lets anything the box puts off happen before the checks.
    const auto paste = [&](const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };
    paste(QStringLiteral("Pop\tSRL\r\nBucuresti\n"));
    // The tab becomes one space, "\r\n" together one space and the last "\n" another, which
    // explains the space at the end: 18 characters, within the limit of 30.
    EXPECT_EQ(edit->text(), QStringLiteral("Pop SRL Bucuresti "));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f("Nume")->asString(), QStringLiteral("Pop SRL Bucuresti "));
    EXPECT_TRUE(errors.messages.isEmpty());

    // 31 characters: nothing taken, the limit said.
    paste(QString(31, QLatin1Char('x')));
    // Ctrl+A had selected this text, so a refused paste must not remove the selection either.
    EXPECT_EQ(edit->text(), QStringLiteral("Pop SRL Bucuresti "));
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("cel mult 30"))) << errors.messages[0].toStdString();
    EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("31 caractere")));
    // Exactly 30 are taken whole.
    paste(QString(30, QLatin1Char('y')));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(f("Nume")->asString(), QString(30, QLatin1Char('y')));
    // Still the one message from the 31 characters: a text exactly at the limit is no error.
    EXPECT_EQ(errors.messages.size(), 1);
}

TEST_F(EditorsTest, ReadOnlyComesFromTheControlTheFieldAndTheSource)
{
    DBEdit edit;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("Nume"));
    EXPECT_FALSE(edit.isReadOnly());

    DataAwareControl* control = DataAwareControl::of(&edit);
    ASSERT_NE(control, nullptr);
    control->setReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    // A key in a read-only box must not put the record in edit state, besides not changing the
    // text.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(ds.state(), ds::DataSetState::Browse);
    control->setReadOnly(false);
    EXPECT_FALSE(edit.isReadOnly());

    f("Nume")->setReadOnly(true);
    // The field's flag is picked up by binding the field again. Nothing here shows that a flag
    // changed under a bound box takes effect at once.
    edit.setDataField(QString());
    edit.setDataField(QStringLiteral("Nume"));
    EXPECT_TRUE(edit.isReadOnly());
    f("Nume")->setReadOnly(false);

    // A disabled source blanks its controls.
    source.setEnabled(false);
    EXPECT_TRUE(edit.text().isEmpty());
    EXPECT_TRUE(edit.isReadOnly());
    source.setEnabled(true);
    EXPECT_EQ(edit.text(), QStringLiteral("Popescu"));
}

TEST_F(EditorsTest, CheckBoxReadsAndWritesItsCheckedAndUncheckedValues)
{
    DBCheckBox box;
    // Semicolons separate the texts that show as checked. They are set before the binding, so the
    // first display already uses them.
    box.setValueChecked(QStringLiteral("D;Da"));
    box.setValueUnchecked(QStringLiteral("N"));
    box.setDataSource(&source);
    box.setDataField(QStringLiteral("Activ"));
    EXPECT_TRUE(box.isChecked());
    ds.next();
    EXPECT_FALSE(box.isChecked());
    ds.edit();
    f("Activ")->setAsString(QStringLiteral("da")); // any listed text, any case
    EXPECT_TRUE(box.isChecked());
    // Cancelling brings back "N", and the box has to follow the field without a click.
    ds.cancel();
    EXPECT_FALSE(box.isChecked());

    // No edit() comes first: the click itself has to make the record writable.
    box.click();
    EXPECT_EQ(f("Activ")->asString(), QStringLiteral("D")); // the first checked text
    box.click();
    EXPECT_EQ(f("Activ")->asString(), QStringLiteral("N"));

    box.setReadOnly(true);
    // Field and box are both checked, since the box could show a tick although nothing was
    // written.
    box.click();
    EXPECT_EQ(f("Activ")->asString(), QStringLiteral("N"));
    EXPECT_FALSE(box.isChecked());
}

TEST_F(EditorsTest, CheckBoxOnABooleanField)
{
    // A Boolean field needs no checked and unchecked texts: the click stores a real true, compared
    // as a QVariant.
    ds::DataSet b;
    b.addFieldDef(QStringLiteral("Flag"), ds::FieldType::Boolean);
    b.createDataSet();
    b.appendRecord({QVariant()});
    DataSource s(&b);
    DBCheckBox box;
    box.setDataSource(&s);
    box.setDataField(QStringLiteral("Flag"));
    EXPECT_FALSE(box.isChecked()); // null shows unchecked
    box.click();
    EXPECT_EQ(b.fieldByName(QStringLiteral("Flag"))->value(), QVariant(true));
}

TEST_F(EditorsTest, LookupComboShowsTheListTextTypingSearchesAndDeleteClearsTheKey)
{
    ds::DataSet countries;
    pv::wdg::test::fillCountries(countries);
    DataSource list(&countries);
    DBLookupCombo combo;
    combo.setDataSource(&source);
    combo.setDataField(QStringLiteral("IdTara"));
    // IdTara of the record is matched with Id in the list, and Nume of the row found is shown: 40
    // gives "Romania", 49 gives "Germania". The record itself keeps only the key.
    combo.setListSource(&list);
    combo.setKeyField(QStringLiteral("Id"));
    combo.setListField(QStringLiteral("Nume"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Romania"));
    EXPECT_EQ(combo.count(), 3);
    ds.next();
    EXPECT_EQ(combo.currentText(), QStringLiteral("Germania"));
    ds.next();
    EXPECT_TRUE(combo.currentText().isEmpty()); // no key

    // Typing the start of a name (any case) selects it; Enter writes its key.
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("fr"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Franta"));
    // The search has already settled on key 33 here; the field receives it only with Enter.
    EXPECT_EQ(combo.keyValue(), QVariant(33));
    EXPECT_EQ(countries.recNo(), 1); // the list's cursor stays
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f("IdTara")->value(), QVariant(33));

    // No match keeps the key.
    EXPECT_FALSE(combo.searchText(QStringLiteral("zz")));
    EXPECT_EQ(combo.keyValue(), QVariant(33));

    // Sent to the combo, Delete stands for "no value": it makes the key null instead of removing
    // one character.
    QTest::keyClick(&combo, Qt::Key_Delete);
    EXPECT_TRUE(f("IdTara")->isNull());
    EXPECT_TRUE(combo.currentText().isEmpty());

    // A choice from the list writes at once.
    combo.activated(1);
    EXPECT_EQ(f("IdTara")->value(), QVariant(49));

    combo.setReadOnly(true);
    QTest::keyClick(&combo, Qt::Key_Delete);
    EXPECT_EQ(f("IdTara")->value(), QVariant(49));
}

TEST_F(EditorsTest, LookupComboOverALookupFieldTakesItsListAndWritesItsKey)
{
    ds::DataSet countries;
    pv::wdg::test::fillCountries(countries);
    ds::DataSet p;
    p.addField(QStringLiteral("Id"), ds::FieldType::Integer);
    p.addField(QStringLiteral("IdTara"), ds::FieldType::Integer);
    // Tara gets its value by finding the countries row whose Id equals this record's IdTara and
    // taking its Nume.
    p.addLookupField(QStringLiteral("Tara"), ds::FieldType::String, 30, &countries, QStringLiteral("IdTara"),
                     QStringLiteral("Id"), QStringLiteral("Nume"));
    p.createDataSet();
    // Values for Id and IdTara only; Tara follows from the second, 49 giving "Germania".
    p.appendRecord({1, 49});
    DataSource s(&p);
    DBLookupCombo combo;
    combo.setDataSource(&s);
    // No list source, key field or list field is set: the combo has to take all three from the
    // lookup field.
    combo.setDataField(QStringLiteral("Tara"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Germania"));
    combo.lineEdit()->selectAll(); // typing replaces the shown name
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("ro"));
    combo.lineEdit()->returnPressed();
    // The choice goes to the key field and not into Tara: "ro" finds Romania, 40 is stored in
    // IdTara, and Tara then reads "Romania".
    EXPECT_EQ(p.fieldByName(QStringLiteral("IdTara"))->value(), QVariant(40));
    EXPECT_EQ(p.fieldByName(QStringLiteral("Tara"))->asString(), QStringLiteral("Romania"));
}

TEST_F(EditorsTest, DateEditShowsDayMonthYearBlankForNullAndDeleteClears)
{
    DBDateEdit edit;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("Data"));
    EXPECT_EQ(edit.text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(edit.value(), QDate(2024, 3, 5));
    ds.last();
    EXPECT_FALSE(edit.value().isValid());
    EXPECT_TRUE(edit.text().trimmed().isEmpty());

    // A value set from code reaches the field at once, without Enter or leaving the box.
    edit.setValue(QDate(2025, 1, 31));
    EXPECT_EQ(f("Data")->asDate(), QDate(2025, 1, 31));
    EXPECT_EQ(edit.text(), QStringLiteral("31/01/2025"));
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(f("Data")->isNull());
    EXPECT_TRUE(edit.text().trimmed().isEmpty());
}

// A window with a date box and a box after it, the date box focused.
struct DateWindow {
    explicit DateWindow(DataSource* source)
    {
        auto* l = new QVBoxLayout(&window);
        date = new DBDateEdit(&window);
        date->setDataSource(source);
        date->setDataField(QStringLiteral("Data"));
        // Gives the focus somewhere to go: it is leaving the date box that makes it read what was
        // typed.
        next = new DBEdit(&window);
        next->setDataSource(source);
        next->setDataField(QStringLiteral("Nume"));
        l->addWidget(date);
        l->addWidget(next);
        window.show();
        window.activateWindow();
        // An EXPECT because ASSERT returns from its function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        date->setFocus(Qt::TabFocusReason);
    }
    QWidget window;
    // Both boxes are children of the window, which deletes them; the pointers are good only as
    // long as this struct.
    DBDateEdit* date;
    DBEdit* next;
};

TEST_F(EditorsTest, AnEmptyDateIsTypedInTheUsualFormsAndLeavingKeepsIt)
{
    // A date typed without a year, such as "5/11", is taken in the current year.
    const int year = QDate::currentDate().year();
    struct Case { const char* typed; QDate day; };
    // The day comes first unless the text starts with a year. Two-digit years land in either
    // century: 26 is 2026, 99 is 1999. Eight bare digits can be read both ways: "20012019" is
    // 20/01/2019, since 2001 has no month 20, while "20101015" is 2010-10-15 and not a day in the
    // year 1015.
    for (const Case& c : {Case{"17/12/2026", QDate(2026, 12, 17)}, Case{"17122026", QDate(2026, 12, 17)},
                          Case{"7/3/26", QDate(2026, 3, 7)}, Case{"07.03.1975", QDate(1975, 3, 7)},
                          Case{"1/2/99", QDate(1999, 2, 1)}, Case{"010226", QDate(2026, 2, 1)},
                          Case{"2026-12-17", QDate(2026, 12, 17)}, Case{"20261217", QDate(2026, 12, 17)},
                          Case{"20101015", QDate(2010, 10, 15)}, Case{"20012019", QDate(2019, 1, 20)},
                          Case{"29/2", QDate(year, 2, 29).isValid() ? QDate(year, 2, 29) : QDate()},
                          Case{"5/11", QDate(year, 11, 5)}}) {
        // "29/2" exists only in leap years; in other years its expected date is invalid and the
        // case is left out.
        if (!c.day.isValid())
            continue;
        ds.last(); // Avram: no date
        // A new window for each form, bound after the cursor is on the record without a date, so
        // the box starts empty.
        DateWindow w(&source);
        ASSERT_TRUE(w.date->text().isEmpty());
        QTest::keyClicks(w.date, QLatin1String(c.typed));
        EXPECT_EQ(w.date->text(), QLatin1String(c.typed)) << "the slashes stay as typed";
        QTest::keyClick(w.date, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.next->hasFocus()) << c.typed << ": the focus went on";
        EXPECT_EQ(f("Data")->asDate(), c.day) << c.typed;
        // Leaving rewrites the text in the full form: "7/3/26" becomes "07/03/2026".
        EXPECT_EQ(w.date->text(), c.day.toString(QStringLiteral("dd/MM/yyyy"))) << c.typed;
        // Drops the date just written, so the next form again finds a record without one.
        ds.cancel();
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();
}

// The message is said once the focus has left (no message inside the
// focus change); then the focus comes back to the box with the wrong text
// selected, never left behind in a box the user has left.
TEST_F(EditorsTest, ADateThatIsNoneIsSaidAndTheFocusComesBackToIt)
{
    // In turn: a day February lacks, a month 13, seven digits (neither the six nor the eight digit
    // form), a missing month, and two dates of 1899. Those last two exist in the calendar but are
    // refused all the same.
    for (const char* typed : {"31/02/2026", "17/13/2026", "1712202", "17//2026", "31121899", "01/01/1899"}) {
        // Messages pile up in the fixture, so they are cleared for the count of one to belong to
        // this round.
        errors.messages.clear();
        ds.first(); // 05/03/2024
        DateWindow w(&source);
        QTest::keyClick(w.date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.date, QLatin1String(typed));
        QTest::keyClick(w.date, Qt::Key_Tab);
        // The message and the return of the focus come after the focus change, so the events must
        // run before either is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.date->hasFocus()) << typed << ": the focus came back";
        EXPECT_EQ(w.date->selectedText(), QLatin1String(typed));
        ASSERT_EQ(errors.messages.size(), 1) << typed;
        EXPECT_TRUE(errors.messages[0].contains(QStringLiteral("nu este o data valida"))) << errors.messages[0].toStdString();
        EXPECT_TRUE(errors.messages[0].contains(QLatin1String(typed)));
        // What was typed stays to be corrected; the field is untouched.
        EXPECT_EQ(w.date->text(), QLatin1String(typed));
        EXPECT_EQ(f("Data")->asDate(), QDate(2024, 3, 5));
        // The correction typed over it is written on leaving.
        QTest::keyClicks(w.date, QStringLiteral("28/02/2026"));
        QTest::keyClick(w.date, Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(f("Data")->asDate(), QDate(2026, 2, 28));
        EXPECT_EQ(errors.messages.size(), 1);
        // Restores 05/03/2024, which the next round expects to find untouched.
        ds.cancel();
    }
    // Letters cannot be typed at all.
    DateWindow w(&source);
    QTest::keyClick(w.date, Qt::Key_A, Qt::ControlModifier);
    // The two letters are dropped one by one and the digit after them is taken, leaving "1".
    QTest::keyClicks(w.date, QStringLiteral("ab1"));
    EXPECT_EQ(w.date->text(), QStringLiteral("1"));
    ds.cancel();
}

TEST_F(EditorsTest, AnEmptyDatesCalendarOpensAtTodayInRomanian)
{
    ds.last(); // no date
    DateWindow w(&source);
    auto* button = w.date->findChild<QToolButton*>();
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(w.date->isCalendarShown());
    QCalendarWidget* cal = w.date->calendarWidget();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(cal->selectedDate(), today);
    EXPECT_EQ(cal->yearShown(), today.year());
    EXPECT_EQ(cal->monthShown(), today.month());
    EXPECT_EQ(cal->locale().language(), QLocale::Romanian);
    EXPECT_EQ(cal->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(cal->locale().monthName(12).toLower(), QStringLiteral("decembrie"));

    // The day after today chosen with the keyboard is written.
    auto* days = cal->findChild<QAbstractItemView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_FALSE(w.date->isCalendarShown());
    EXPECT_EQ(f("Data")->asDate(), today.addDays(1));
    EXPECT_EQ(w.date->text(), today.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));

    // A date shown opens its own month; Alt+Down opens it as well.
    w.date->setFocus();
    QTest::keyClick(w.date, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(w.date->isCalendarShown());
    // The pointer dates from the first opening, so the box has to keep one calendar and show it
    // again.
    EXPECT_EQ(cal->selectedDate(), today.addDays(1));
    w.date->hideCalendar();
    ds.cancel();
}

TEST_F(EditorsTest, ARecordInOneColumnDoesNotStretchEveryControl)
{
    QWidget window;
    auto* form = new QFormLayout(&window);
    // This policy lets the layout stretch each field to the full column, so a narrower control has
    // to limit its own width.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto bind = [&](auto* w, const char* field) {
        w->setDataSource(&source);
        w->setDataField(QLatin1String(field));
        form->addRow(QLatin1String(field), w);
        return w;
    };
    auto* active = bind(new DBEdit(&window), "Activ"); // one character
    auto* name = bind(new DBEdit(&window), "Nume");    // thirty
    auto* amount = bind(new DBNumberEdit(&window), "Suma");
    auto* day = bind(new DBDateEdit(&window), "Data");
    auto* notes = new DBMemo(&window);
    notes->setDataSource(&source);
    notes->setDataField(QStringLiteral("Nume"));
    form->addRow(QStringLiteral("Note"), notes);
    auto* wide = new DBEdit(&window); // a width the screen chose stays
    // Set before the field is bound, so the binding has to leave a maximum already chosen alone.
    wide->setMaximumWidth(900);
    bind(wide, "Id");
    window.resize(1400, 500);
    window.show();
    // The layout gives out the widths while events are processed; read earlier, they would not be
    // the final ones.
    QCoreApplication::processEvents();
    const int room = notes->width(); // what a stretched control gets
    // Makes sure the column is wide enough for the comparisons to mean something: half of it is
    // then over 500, and the box limited to 900 can reach its limit.
    EXPECT_GT(room, 1000);
    for (QWidget* w : std::initializer_list<QWidget*>{active, name, amount, day})
        EXPECT_LT(w->width(), room / 2) << w->metaObject()->className();
    EXPECT_LT(active->width(), name->width());
    EXPECT_LT(day->width(), name->width());
    // A date still shows whole.
    EXPECT_GE(day->width(), day->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")));
    EXPECT_EQ(wide->width(), 900);
}

TEST_F(EditorsTest, NumberEditShowsTheDisplayFormatAndParsesTheProgramFormats)
{
    // The comma in the format only asks for grouping; what is shown is a space, so 1234.5 reads "1
    // 234.50".
    f("Suma")->setDisplayFormat(QStringLiteral("#,##0.00"));
    DBNumberEdit edit;
    edit.setDataSource(&source);
    edit.setDataField(QStringLiteral("Suma"));
    EXPECT_EQ(edit.text(), QStringLiteral("1 234.50")); // space thousands, "." decimals
    ds.last();
    EXPECT_EQ(edit.text(), QStringLiteral("-4.25"));

    struct Case { const char* typed; const char* stored; };
    // Typed numbers may group thousands with a space or a comma, with the point for decimals:
    // "1,234.5" is stored as 1234.5. An empty text stands for null.
    for (const Case& c : {Case{"2 500.75", "2500.75"}, Case{"1,234.5", "1234.5"}, Case{"7", "7"}, Case{"", ""}}) {
        edit.setText(QString());
        QTest::keyClicks(&edit, QLatin1String(c.typed));
        // Clicking no keys sends nothing, and setText does not emit textEdited. The signal is
        // raised by hand so that the box knows its text was cleared by the user and Enter writes
        // null.
        if (QLatin1String(c.typed).isEmpty())
            edit.textEdited(QString());
        QTest::keyClick(&edit, Qt::Key_Return);
        if (QLatin1String(c.stored).isEmpty())
            EXPECT_TRUE(f("Suma")->isNull()) << c.typed;
        else
            EXPECT_EQ(f("Suma")->asMoney(), *pv::Money::parse(QLatin1String(c.stored))) << c.typed;
    }
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(QLatin1Char('\n')).toStdString();

    // Letters cannot be typed; a malformed number is reported and the field kept.
    edit.setText(QString());
    QTest::keyClicks(&edit, QStringLiteral("abc"));
    EXPECT_TRUE(edit.text().isEmpty());
    // A known value in the field, so the last check can tell that the failed text changed nothing.
    f("Suma")->setAsMoney(pv::Money::fromInt(5));
    // Each of these keys is allowed by itself; the second point is found out only when Enter
    // parses the whole text.
    QTest::keyClicks(&edit, QStringLiteral("1.2.3"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(f("Suma")->asMoney(), pv::Money::fromInt(5));
}

TEST_F(EditorsTest, MemoComboAndLabelFollowTheirFields)
{
    DBMemo memo;
    DBComboBox combo;
    DBText label;
    for (DataAwareControl* c : std::initializer_list<DataAwareControl*>{&memo, &combo, &label})
        c->setDataSource(&source);
    memo.setDataField(QStringLiteral("Nume"));
    combo.setDataField(QStringLiteral("Activ"));
    // The items arrive after the binding, and the combo still has to show the one matching the
    // field.
    combo.setItems({QStringLiteral("D"), QStringLiteral("N")});
    label.setDataField(QStringLiteral("Suma"));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Popescu"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("D"));
    // Without a display format the amount shows plainly, with no grouping and no added zero.
    EXPECT_EQ(label.text(), QStringLiteral("1234.5"));

    memo.setPlainText(QStringLiteral("Pop\nSA"));
    // Called directly because Enter in a memo starts a new line and so cannot serve to write the
    // field. The line break is kept, unlike in a one-line box.
    ASSERT_TRUE(DataAwareControl::of(&memo)->updateRecord());
    EXPECT_EQ(f("Nume")->asString(), QStringLiteral("Pop\nSA"));
    combo.setCurrentIndex(1);
    combo.activated(1);
    EXPECT_EQ(f("Activ")->asString(), QStringLiteral("N"));
}

TEST_F(EditorsTest, ComboWithValuesShowsTheItemOfTheStoredValueAndWritesTheValue)
{
    DBComboBox combo;
    combo.setDataSource(&source);
    combo.setDataField(QStringLiteral("IdTara"));
    combo.setItems({QStringLiteral("Romania"), QStringLiteral("Germania"), QStringLiteral("Toate")});
    // Values pair with items by position: a stored 49 is the second value and shows "Germania",
    // and choosing "Toate" stores -1.
    combo.setValues({QStringLiteral("40"), QStringLiteral("49"), QStringLiteral("-1")});
    // Only the listed choices: nothing is typed.
    EXPECT_FALSE(combo.isEditable());
    EXPECT_EQ(combo.currentText(), QStringLiteral("Romania"));
    ds.next();
    EXPECT_EQ(combo.currentText(), QStringLiteral("Germania"));
    ds.next(); // a null value shows no item
    EXPECT_EQ(combo.currentIndex(), -1);
    ds.edit();
    f("IdTara")->setValue(7); // a value of none of them, neither
    EXPECT_EQ(combo.currentIndex(), -1);

    combo.setCurrentIndex(2);
    combo.activated(2);
    EXPECT_EQ(f("IdTara")->asInteger(), -1);
    ds.post();

    // Read-only: a choice is not written and the field shows again.
    ds.first();
    combo.setReadOnly(true);
    // Moves the combo to another item first, as a real choice does, so the read-only combo has
    // something to put back.
    combo.setCurrentIndex(1);
    combo.activated(1);
    EXPECT_EQ(f("IdTara")->asInteger(), 40);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Romania"));

    // Without values again the text is typed and written as it stands.
    combo.setReadOnly(false);
    // An empty list ends the pairing, which makes the combo editable again: "33" is then the value
    // itself and not an item.
    combo.setValues({});
    ASSERT_TRUE(combo.isEditable());
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("33"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(f("IdTara")->asInteger(), 33);
}

TEST_F(EditorsTest, NavigatorEnablesItsButtonsByStateAndAsksBeforeDeleting)
{
    DBNavigator nav;
    nav.setDataSource(&source);
    // The cursor is on the first record, so there is nothing to go back to; Next is disabled in
    // the same way on the third.
    EXPECT_FALSE(nav.button(DBNavigator::First)->isEnabled());
    EXPECT_TRUE(nav.button(DBNavigator::Next)->isEnabled());
    EXPECT_FALSE(nav.button(DBNavigator::Post)->isEnabled());
    EXPECT_TRUE(nav.click(DBNavigator::Last));
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(nav.button(DBNavigator::Next)->isEnabled());
    EXPECT_TRUE(nav.click(DBNavigator::Edit));
    EXPECT_TRUE(nav.button(DBNavigator::Post)->isEnabled());
    // Leaves the edit state, so the deletes start from a record being browsed.
    EXPECT_TRUE(nav.click(DBNavigator::Cancel));

    int asked = 0;
    bool answer = false;
    // Answers in place of the confirmation box. The variables are captured by reference, so
    // changing answer later changes what the hook returns.
    nav.confirmDeleteHook = [&](QWidget*) { ++asked; return answer; };
    nav.click(DBNavigator::Delete);
    EXPECT_EQ(ds.recordCount(), 3);
    answer = true;
    nav.click(DBNavigator::Delete);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ds.recordCount(), 2);

    ds.setReadOnly(true);
    // Detaching and attaching the dataset makes the navigator look at the read-only flag again.
    source.setDataSet(nullptr);
    source.setDataSet(&ds);
    EXPECT_FALSE(nav.button(DBNavigator::Insert)->isEnabled());
    // The hook would still answer yes, so it is the read-only dataset that stops this delete, and
    // click reports it with false.
    EXPECT_FALSE(nav.click(DBNavigator::Delete));
}

} // namespace
