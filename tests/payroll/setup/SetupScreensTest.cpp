// The payroll set-up's screens on the demo company, both engines, opened
// through their main-window commands and worked through their controls:
// their checks, defaults, protections and what they save.
#include <gtest/gtest.h>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include <QCalendarWidget>

#include "framework/forms/FMaster.h"
#include "payroll/setup/BOBoli.h"
#include "payroll/setup/BOCalendar.h"
#include "payroll/setup/BOParametriiSalarii.h"
#include "payroll/setup/BORetineriBonusuri.h"
#include "payroll/setup/FCalendar.h"
#include "payroll/setup/FRetineriBonusuri.h"
#include "payroll/setup/FParametriiSalarii.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "payroll/database/SetupProcedures.h"
#include "tests/payroll/setup/SetupFixture.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <functional>

#include "payroll/database/MonthSalary.h"

using namespace pv;
using namespace pv::test;

namespace {

class SetupScreensTest : public pv::test::ScreenTest {
protected:
    QVariant scalar(const QString& sql) { return programConnection().scalar(sql); }
    // Dates are stored with a time part, so comparisons with a field or a grid row need midnight.
    static QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
    // The refusal text of an action, empty when it passed.
    template <class F>
    static QString refusal(F&& action)
    {
        // Only EQivException, the kind that carries a text for the user, becomes a string. An
        // action that passes gives an empty string, so comparing with the expected text also fails
        // when nothing was refused.
        try {
            action();
        } catch (const EQivException& e) {
            return e.message();
        }
        return QString();
    }
    // The screen of the main window's command `action`, shown.
    template <class T>
    T* open(const char* action)
    {
        // The result is null when the screen could not be opened or is of another type, so callers
        // must test it. Both windows are shown because focus, clicks and typed keys need visible
        // widgets.
        auto* f = openScreen<T>(QString::fromLatin1(action));
        if (f) {
            mainForm().show();
            f->show();
        }
        return f;
    }
    // What "Salveaza" said.
    static QString save(TFFBaseForm* f)
    {
        // Collects the messages raised during the click and answers each with Ok. An empty result
        // therefore means that the save went through silently.
        Said said(MessageButton::Ok);
        // EXPECT and not ASSERT, since gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(ClickAction(f, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    }
};

TEST_P(SetupScreensTest, SalaryParametersKeepSystemRowsAndRefuseOverlappingPeriods)
{
    // An ordinary parameter with one closed period, the whole of 2024. The second half of the test
    // tries to add periods that touch or cross it.
    programConnection().execute(QStringLiteral(
        "insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) values (900, 'Spor test', 'SPOR_T', "
        "null, 0)"));
    programConnection().execute(
        QStringLiteral("insert into _HR_ParametruValoare (IdParametru, DeLa, PanaLa, Valoare) "
                       "values (900, '2024-01-01 00:00:00.000', '2024-12-31 00:00:00.000', 5)"));
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return MessageButton::Ok;
    });
    auto* f = open<TFFParametriiSalarii>("acParametriiSal");
    ASSERT_NE(f, nullptr) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Parametrii salarii"));
    auto* bo = qobject_cast<TFBOParametriiSalarii*>(f->BO);
    ASSERT_NE(bo, nullptr);
    wdg::DBGrid* list = f->DBGrid1();
    wdg::DBGrid* values = f->DBGrid2();

    // A system parameter: its row and values are silently left alone and
    // its value grid is read-only.
    ASSERT_TRUE(ClickRow(list, "Cod", QStringLiteral("SAL_MIN")));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("FirmaG"))->asString(), QStringLiteral("General"));
    // The same command switches both ways between the list and the page with the values.
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    EXPECT_TRUE(values->readOnly());
    ds::DataSet* d = bo->Detail();
    // Kept so that the count can be compared after the attempts to change the rows.
    const int systemValues = d->recordCount();
    EXPECT_GE(systemValues, 10);
    // Insert on the grid and "Sterge" change nothing.
    values->setFocus();
    QTest::keyClick(values, Qt::Key_Insert);
    EXPECT_EQ(d->state(), ds::DataSetState::Browse);
    // Action states are refreshed by this call; without it the check below might read the state
    // from before the parameter was chosen.
    f->ActionList1Update();
    auto* remove = f->findChild<QAction*>(QStringLiteral("acDeleteDetail"));
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled() && remove->isVisible()) << "\"Sterge\" offered on a system parameter";
    EXPECT_EQ(d->recordCount(), systemValues);
    // The object's own guards beneath the read-only grid (no control reaches them).
    EXPECT_THROW(d->append(), EAbort);
    // EAbort stops the operation without a message, so the user sees nothing happen. The tests in
    // this block call the datasets directly, because the guard must hold whichever way a change
    // arrives.
    EXPECT_THROW(d->edit(), EAbort);
    EXPECT_THROW(d->deleteRecord(), EAbort);
    EXPECT_THROW(bo->Master()->edit(), EAbort);
    EXPECT_THROW(bo->Master()->append(), EAbort);
    // A refused edit must not leave the object marked as changed, or closing would ask about
    // saving.
    EXPECT_FALSE(bo->HasChanges());
    ASSERT_TRUE(ClickAction(f, "acMasterDetail")); // back to the list

    // An ordinary parameter: its periods may not share a day.
    ASSERT_TRUE(ClickRow(list, "Cod", QStringLiteral("SPOR_T")));
    ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    EXPECT_FALSE(values->readOnly());
    d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    values->setFocus();
    QTest::keyClick(values, Qt::Key_Insert);
    ASSERT_EQ(d->state(), ds::DataSetState::Insert);
    const int row = d->currentRow();
    // The new value is tied to its parameter from the start, without the user entering the key.
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdParametru"))->asInteger(), 900);
    // The checks stop at the first failure: start date, value, order of the dates, then overlap.
    // Each step below mends one and so reaches the next.
    EXPECT_EQ(save(f), QStringLiteral("Introduceti data de incepere"));
    ASSERT_TRUE(TypeInCell(values, row, "DeLa", formatDate(QDate(2024, 12, 31))));
    EXPECT_EQ(save(f), QStringLiteral("Introduceti valoarea"));
    ASSERT_TRUE(TypeInCell(values, row, "Valoare", QStringLiteral("7")));
    // One day before the start, the smallest reversal possible.
    ASSERT_TRUE(TypeInCell(values, row, "PanaLa", formatDate(QDate(2024, 12, 30))));
    EXPECT_EQ(save(f), QStringLiteral("Data de inceput trebuie sa fie mai mica sau egala cu data de sfarsit!"));
    // An empty end means that the period stays open, which is allowed and brings the overlap check
    // into play.
    ASSERT_TRUE(TypeInCell(values, row, "PanaLa", QString()));
    // 31.12.2024 is in both periods.
    EXPECT_EQ(save(f), QStringLiteral("Peroada de valabilitate nu trebuie sa se intersecteze!"));
    // The four refused saves wrote nothing; only the row inserted at the start is there.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_ParametruValoare where IdParametru = 900")).toInt(), 1);
    // The line is found by its start date instead of the earlier row number. Starting on 1 January
    // 2025, the day after the other period ends, is accepted: periods may touch but not share a
    // day.
    ASSERT_TRUE(
        TypeInCell(values, ShownRowOf(values, "DeLa", day(2024, 12, 31)), "DeLa", formatDate(QDate(2025, 1, 1))));
    EXPECT_EQ(save(f), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_ParametruValoare where IdParametru = 900")).toInt(), 2);
    // Two open-ended values always overlap.
    const int first = ShownRowOf(values, "DeLa", day(2024, 1, 1));
    ASSERT_GE(first, 0);
    // Clearing the end makes the 2024 period run on into the one that starts on 1 January 2025.
    ASSERT_TRUE(TypeInCell(values, first, "PanaLa", QString()));
    EXPECT_EQ(save(f), QStringLiteral("Peroada de valabilitate nu trebuie sa se intersecteze!"));
    {
        // The cancel asks for confirmation. Yes drops the cleared end date, so both saved rows are
        // back for the next part.
        Said said(MessageButton::Yes);
        ASSERT_TRUE(ClickAction(f, "acAnuleaza")) << said.text();
    }

    // A parameter without values is refused.
    if (!values->isVisible()) {
        // Cancelling may have returned to the list; the parameter is then opened again.
        ASSERT_TRUE(ClickRow(list, "Cod", QStringLiteral("SPOR_T")));
        ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
    }
    d = bo->Detail();
    ASSERT_EQ(d->recordCount(), 2);
    // Each deletion asks its own question, and the count is checked after each one. The deletions
    // are only pending: the save that follows must refuse them.
    for (int left = d->recordCount(); left > 0; --left) {
        Said said(MessageButton::Yes);
        ASSERT_TRUE(ClickAction(f, "acDeleteDetail"));
        ASSERT_EQ(d->recordCount(), left - 1) << said.text();
    }
    EXPECT_EQ(save(f), QStringLiteral("Introduceti o valoare!"));
}

// On a system parameter's page, "Corecteaza pentru firma" makes the firm's
// own copy of the values and stays on it: what the user then types changes
// the firm's copy, never the law's row; a second correction finds the copy.
TEST_P(SetupScreensTest, AFirmCorrectsASystemValueForItself)
{
    // The firm borrows an existing IdFirma through min(), so the test needs no fixed key from the
    // demo company.
    programConnection().execute(QStringLiteral("insert into _HR_Firme (idFG, IdFirma, Denumire) select 71, min(IdFirma), 'Corectata' from _Firma"));
    // The code alone will match two rows once the copy exists, so IsSystem is part of the
    // condition.
    const QVariant system =
        scalar(QStringLiteral("select IdParametru from _HR_Parametru where Cod = 'CAM' and IsSystem = 1"));
    ASSERT_FALSE(system.isNull());
    auto* f = open<TFFParametriiSalarii>("acParametriiSal");
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOParametriiSalarii*>(f->BO);
    ds::DataSet* m = bo->Master();
    wdg::DBGrid* values = f->DBGrid2();
    // The whole correction as a user does it, always starting from the system row and ending
    // without a message. It is used twice. A failed ASSERT inside leaves only the lambda, not the
    // test, so the checks after each call still run.
    const auto correct = [&] {
        ASSERT_TRUE(ClickRow(f->DBGrid1(), "IdParametru", system));
        ASSERT_TRUE(ClickAction(f, "acMasterDetail"));
        ASSERT_TRUE(Pick(f, "cbFirmaCorectie", QStringLiteral("Corectata")));
        Said said;
        ASSERT_TRUE(Click(f, "btnCorecteazaFirma"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    };
    correct();
    // The page shows the firm's copy, which may be changed.
    const QVariant copy = scalar(QStringLiteral("select IdParametru from _HR_Parametru where Cod = 'CAM' and IdFG = 71"));
    ASSERT_FALSE(copy.isNull());
    // The screen has moved from the system row to the copy, so whatever is typed next lands in the
    // copy.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdParametru"))->asInteger(), copy.toInt());
    EXPECT_EQ(Control<QLineEdit>(f, "edtAplicat")->text(), QStringLiteral("Corectata"));
    EXPECT_TRUE(f->InDetailView);
    EXPECT_FALSE(values->readOnly());
    // The copied period that starts on 1 January 2018; it is still in force in March 2025, the
    // month asked for below.
    const int row = ShownRowOf(values, "DeLa", day(2018, 1, 1));
    ASSERT_GE(row, 0);
    // The copy holds the law's values.
    EXPECT_GT(scalar(QStringLiteral("select count(*) from _HR_ParametruValoare where IdParametru = %1 and Valoare = 2.25")
                         .arg(system.toInt()))
                  .toInt(),
              0);
    // The number of 2.25 values is compared with the system's own count, so the check does not
    // depend on how many periods the parameter has. The line above makes sure that this count is
    // not 0 on both sides.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_ParametruValoare where IdParametru = %1 and Valoare = 2.25")
                         .arg(copy.toInt()))
                  .toInt(),
              scalar(QStringLiteral("select count(*) from _HR_ParametruValoare where IdParametru = %1 and Valoare = 2.25")
                         .arg(system.toInt()))
                  .toInt());
    ASSERT_TRUE(TypeInCell(values, row, "Valoare", QStringLiteral("3")));
    EXPECT_EQ(save(f), QString());
    // Exactly one row of the copy changed: the save did not spread the new value over its other
    // periods.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_ParametruValoare where IdParametru = %1 and Valoare = 3")
                         .arg(copy.toInt()))
                  .toInt(),
              1);
    // The settlement reads the firm's value; any other firm the law's.
    namespace dp = pv::database::payroll;
    // Firm 71 gets its own 3, while firm 72, which has no copy, still gets 2.25. The second line
    // would fail if the edit had reached the system row.
    EXPECT_EQ(dp::LoadSalaryParams(programConnection(), QDate(2025, 3, 1), 71).cam, Money::fromInt(3));
    EXPECT_EQ(dp::LoadSalaryParams(programConnection(), QDate(2025, 3, 1), 72).cam, *Money::parse(QStringLiteral("2.25")));

    // Correcting again finds the firm's copy instead of making another.
    ASSERT_TRUE(ClickAction(f, "acMasterDetail")); // back to the list
    correct();
    // The same id as the first time, so the second correction opened the existing copy.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdParametru"))->asInteger(), copy.toInt());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_Parametru where Cod = 'CAM' and IdFG = 71")).toInt(), 1);
}

TEST_P(SetupScreensTest, CalendarsAndTheirExceptionDays)
{
    auto* f = openScreen<TFFCalendar>(QStringLiteral("acCalendar"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Calendar"));
    // This test drives the business object and its datasets directly, with the screen open to
    // follow them.
    auto* bo = qobject_cast<TFBOCalendar*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();

    // The demo's standard calendar carries this year's legal holidays.
    ASSERT_TRUE(m->locate(QStringLiteral("IdCalendar"), 1));
    // Compared with the holidays of the current year, not with a fixed number, since the demo data
    // depends on the date of the run.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_CalendarExceptii where IdCalendar = 1")).toInt(),
              payroll::LegalHolidays(programConnection(), QDate::currentDate().year()).size());

    // A new calendar has Saturday and Sunday free and is active; a name of
    // blanks is no name.
    bo->AddMaster();
    for (const char* flag : {"IsSambataLiber", "IsDuminicaLiber", "IsActiv"})
        EXPECT_EQ(m->fieldByName(QLatin1String(flag))->asInteger(), 1) << flag;
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("   "));
    // The name is trimmed before it is checked, and the refusal leaves the record open, so the
    // next line can correct it and post again.
    EXPECT_EQ(refusal([&] { m->post(); }), QStringLiteral("Introduceti denumirea calendarului!"));
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Magazine"));
    m->post();
    // Read after the post, when the record has its key; the exceptions are counted by it later.
    const int id = m->fieldByName(QStringLiteral("IdCalendar"))->asInteger();
    EXPECT_GT(id, 0);

    // Exceptions: the name is asked first, then the date.
    bo->GoToDetail();
    ds::DataSet* d = bo->Detail();
    // Remembered because the new exception has no date yet, and the month calendar must not jump
    // while the date is empty.
    const QDate shown = f->MonthCalendar()->selectedDate();
    d->append();
    EXPECT_EQ(d->fieldByName(QStringLiteral("IsLiber"))->asInteger(), 1);
    EXPECT_EQ(refusal([&] { d->post(); }), QStringLiteral("Introduceti denumirea exceptiei!"));
    d->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Punte"));
    EXPECT_EQ(refusal([&] { d->post(); }), QStringLiteral("Introduceti data exceptiei!"));
    EXPECT_EQ(f->MonthCalendar()->selectedDate(), shown) << "an exception without a date moves nothing";
    // Setting the field is enough to move the month calendar; the check comes before the post.
    d->fieldByName(QStringLiteral("Data"))->setValue(day(2024, 5, 2));
    EXPECT_EQ(f->MonthCalendar()->selectedDate(), QDate(2024, 5, 2));
    d->post();
    d->append();
    d->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Recuperare"));
    // A new exception starts as a free day. 0 turns it round, so that Saturday 11 May becomes a
    // working day, while 2 May above takes one away: 20 - 1 + 1.
    d->fieldByName(QStringLiteral("IsLiber"))->setValue(0);
    d->fieldByName(QStringLiteral("Data"))->setValue(day(2024, 5, 11));
    d->post();
    // One Save writes the new calendar together with both exceptions, which the query then finds
    // under the calendar's id.
    bo->Save();
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from _HR_CalendarExceptii where IdCalendar = %1").arg(id)).toInt(), 2);

    // Scrolling moves the month calendar to each exception's date.
    d->first();
    EXPECT_EQ(f->MonthCalendar()->selectedDate(), QDate(2024, 5, 2));
    // The exceptions are walked in date order, and here the linked calendar follows a move of the
    // cursor and not an edit.
    d->next();
    EXPECT_EQ(f->MonthCalendar()->selectedDate(), QDate(2024, 5, 11));
    // The exceptions change the working days the server counts.
    EXPECT_EQ(payroll::WorkingDays(programConnection(), id, QDate(2024, 5, 1), QDate(2024, 5, 31)), 20 - 1 + 1);
}

TEST_P(SetupScreensTest, DiseasesNeedANameThenACode)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acBoli"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Boli"));
    auto* bo = qobject_cast<TFBOBoli*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->isActive());
    bo->AddMaster();
    // Defaults are set when the record is added, before anything is typed.
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("HasCNP"))->asInteger(), 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("HasAvizExpert"))->asInteger(), 0);
    EXPECT_EQ(refusal([&] { m->post(); }), QStringLiteral("Introduceti denumirea"));
    m->fieldByName(QStringLiteral("Denumire"))->setValue(QStringLiteral("Tuberculoza"));
    // A code of blanks counts as none. The name is valid by now, so this refusal shows that the
    // code is checked second.
    m->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("  "));
    EXPECT_EQ(refusal([&] { m->post(); }), QStringLiteral("Introduceti codul"));
    m->fieldByName(QStringLiteral("Cod"))->setValue(QStringLiteral("05T"));
    m->fieldByName(QStringLiteral("IdDicLegatura"))->setValue(-518);
    // The descriptive text follows from the key alone, before the record is posted.
    EXPECT_FALSE(m->fieldByName(QStringLiteral("DictionarLegatura"))->asString().isEmpty());
    m->post();
    // The post passes the checks of the record; Save then takes it to the database, where the
    // query looks for it.
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select IdDicLegatura from _HR_Boala where Cod = '05T'")).toInt(), -518);
}

TEST_P(SetupScreensTest, DeductionsAndBonusesAppliedToTheTickedEmployees)
{
    auto& con = programConnection();
    test::EnsurePayrollTables(con);
    // Must come before the screen is opened, so that its list holds exactly the three employees
    // added here.
    test::RemoveEmployees(con);
    // The order of the names (Albu, Marin, Zamfir) differs from that of the ids (12, 15, 17), so
    // the test can tell by which one the list is sorted.
    test::AddEmployee(con, 12, 1, "2020-01-01", 0, QStringLiteral("Zamfir Ion"));
    test::AddEmployee(con, 15, 1, "2020-01-01", 0, QStringLiteral("Albu Ana"));
    test::AddEmployee(con, 17, 1, "2020-01-01", 0, QStringLiteral("Marin Dan"));
    QStringList messages;
    MessageButton answer = MessageButton::Yes;
    // `answer` is captured by reference, so changing the variable later changes the reply to the
    // next question.
    ScopedMessageHook hook([&](const MessageRequest& r) {
        messages << r.text;
        return answer;
    });
    auto* f = openScreen<TFFRetineriBonusuri>(QStringLiteral("acRetineriBonusuri"));
    ASSERT_NE(f, nullptr) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Retineri/Premieri"));
    auto* bo = qobject_cast<TFBORetineriBonusuri*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_EQ(m->recordCount(), 3);
    m->first();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Albu Ana"));

    // Nobody ticked: the procedure runs with an empty list and adds nothing.
    ds::DataSet* r = bo->Retinere();
    // A complete deduction, so that the empty selection is the only thing special about this first
    // call. The end date equals the start date and no beneficiary is set.
    r->fieldByName(QStringLiteral("IdTipRetinere"))->setValue(133001);
    r->fieldByName(QStringLiteral("SumaTotala"))->setValue(QVariant::fromValue(Money::fromInt(600)));
    r->fieldByName(QStringLiteral("DataInceput"))->setValue(day(2024, 6, 1));
    r->fieldByName(QStringLiteral("DataSfarsit"))->setValue(day(2024, 6, 1));
    EXPECT_EQ(bo->SelectedList(), QString());
    bo->ApplyToSelection();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_AngajatRetinere")).toInt(), 0);

    // Ticked employees in list order, each followed by a comma; the ticks
    // are no pending change.
    f->SelectAllBox()->setChecked(true);
    // Albu, Marin, Zamfir: the ids come in the order of the list, not by number.
    EXPECT_EQ(bo->SelectedList(), QStringLiteral("15,17,12,"));
    ASSERT_TRUE(m->locate(QStringLiteral("IdAngajat"), 17));
    // Unticks one employee through the dataset, as a click in the grid's column would need an edit
    // and a post too.
    m->edit();
    m->fieldByName(QStringLiteral("selectat"))->setValue(0);
    m->post();
    EXPECT_EQ(bo->SelectedList(), QStringLiteral("15,12,"));
    // The tick column was edited and posted, yet it must not make the screen ask about unsaved
    // changes.
    EXPECT_FALSE(bo->HasChanges());

    // A "No" ends it; a "Yes" writes one row each, the end date equal to the
    // start accepted, no beneficiary given as none.
    messages.clear();
    // The values entered stay in place after a refusal, since the following Yes applies them
    // without setting them again.
    answer = MessageButton::No;
    bo->ApplyToSelection();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_AngajatRetinere")).toInt(), 0);
    answer = MessageButton::Yes;
    bo->ApplyToSelection();
    EXPECT_EQ(messages.last(), QStringLiteral("Modificarile salariale au fost efectuate cu succes !"));
    // The condition covers everything at once: the type, the empty beneficiary, and only the two
    // ticked employees, 17 being left out.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_AngajatRetinere where IdTipRetinere = 133001 and "
                                    "IdBeneficiar is null and IdAngajat in (12, 15)"))
                  .toInt(),
        2);

    // The validations, in their order, for each mode.
    struct Step {
        // `refusal` is the text expected while `field` is still empty; `value` is then set to get
        // past it.
        const char* field;
        QVariant value;
        const char* refusal;
    };
    // Changing the page switches the mode and clears the deduction, which is why the validations
    // can start from an empty record.
    f->Pages()->setCurrentIndex(1);
    EXPECT_EQ(bo->CurrentMode(), TFBORetineriBonusuri::Mode::Deduction);
    EXPECT_TRUE(bo->Retinere()->fieldByName(QStringLiteral("IdTipRetinere"))->isNull()) << "a page change empties";
    EXPECT_FALSE(f->VisibleInputs().contains(QStringLiteral("LimitaLunara")));
    // The rows stand in the order of the checks. The last date, 1 June, lies before the start of 2
    // June on purpose, so the loop ends with all fields filled and only the order of the dates
    // wrong.
    const Step deduction[] = {
        {"IdTipRetinere", 133101, "Introduceti tipul de retinere!"},
        {"SumaTotala", QVariant::fromValue(Money::fromInt(100)), "Introduceti valoarea retinerii"},
        {"DataInceput", day(2024, 6, 2), "Introduceti data de inceput!"},
        {"DataSfarsit", day(2024, 6, 1), "Introduceti data de sfarsit!"},
    };
    for (const Step& s : deduction) {
        // Applying comes before setting, so each pass meets exactly one new refusal. In another
        // order the texts would not match the steps.
        EXPECT_EQ(refusal([&] { bo->ApplyToSelection(); }), QLatin1String(s.refusal));
        bo->Retinere()->fieldByName(QLatin1String(s.field))->setValue(s.value);
    }
    EXPECT_EQ(refusal([&] { bo->ApplyToSelection(); }),
        QStringLiteral("Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!"));

    // This page works on the bonus record, which has its own checks; the ticks made earlier still
    // stand.
    f->Pages()->setCurrentIndex(4);
    EXPECT_EQ(bo->CurrentMode(), TFBORetineriBonusuri::Mode::Bonus);
    ds::DataSet* b = bo->Bonus();
    EXPECT_EQ(refusal([&] { bo->ApplyToSelection(); }), QStringLiteral("Introduceti tipul de premiu!"));
    b->fieldByName(QStringLiteral("IdTipBonus"))->setValue(133401);
    // An amount in foreign currency alone does not satisfy the check; SumaLei is required, as the
    // refusal on the next line shows.
    b->fieldByName(QStringLiteral("SumaValuta"))->setValue(QVariant::fromValue(Money::fromInt(100)));
    EXPECT_EQ(refusal([&] { bo->ApplyToSelection(); }), QStringLiteral("Introduceti valoarea premiului"));
    b->fieldByName(QStringLiteral("SumaLei"))->setValue(QVariant::fromValue(Money::fromInt(250)));
    b->fieldByName(QStringLiteral("DataInceput"))->setValue(day(2024, 12, 1));
    b->fieldByName(QStringLiteral("DataSfarsit"))->setValue(day(2024, 12, 31));
    bo->ApplyToSelection();
    // The ticks survived the page changes, so employees 15 and 12 each get one bonus. The hook
    // still answers Yes.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _HR_AngajatBonus where IdTipBonus = 133401")).toInt(), 2);
    // The type list follows the page's dictionary.
    f->Pages()->setCurrentIndex(5);
    // The type offered here was loaded for this page; finding it in the list shows that TipBonus
    // changed along with the page.
    ASSERT_TRUE(bo->TipBonus()->locate(QStringLiteral("IdElemDic"), 133501));
}

PV_INSTANTIATE_DB_TEST(SetupScreensTest);

} // namespace
