// Leaves and medical leaves in the employee file, both engines: the day
// split and amounts of a medical leave through its field events, partial
// saves, overlaps with the employee's other leaves, leaves outside every
// contract, and the annual leave due and taken per year.
#include "tests/payroll/hr/EmployeeFileFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class LeavesTest : public EmployeeFileTest {
protected:
    // A new leave of the page shown, from..to (the end set last, as typed).
    void newLeave(const QDate& from, const QDate& to)
    {
        ds("ConcediiMedicale")->append();
        set("ConcediiMedicale", "DeLa", QDateTime(from, QTime()));
        set("ConcediiMedicale", "PanaLa", QDateTime(to, QTime()));
    }
    void newAnnualLeave(const QDate& from, const QDate& to)
    {
        newLeave(from, to);
        set("ConcediiMedicale", "IdTipConcediu", -522001);
        set("ConcediiMedicale", "DataCerere", QDateTime(from.addDays(-10), QTime()));
    }
    QDate leaveDates(const char* which, int id)
    {
        return scalar(QStringLiteral("select %1 from _HR_AngajatConcediu where IdConcediu = %2")
                          .arg(QLatin1String(which))
                          .arg(id))
            .toDate();
    }
    int year() const { return QDate::currentDate().year(); }
};

} // namespace

TEST_P(LeavesTest, AMedicalLeaveSplitsItsDaysAndAmountsAsItsFieldsChange)
{
    EmployeeFileUnderTest& b = at("Ionescu");
    b.ShowLeavesPage(true);
    ds("ConcediiMedicale")->append();
    EXPECT_EQ(f("ConcediiMedicale", "IdTipConcediu")->asInteger(), -200063);
    set("ConcediiMedicale", "IdCodIndemnizatie", -516001); // "01": 75 %
    set("ConcediiMedicale", "ZileSpitalizare", 6);
    set("ConcediiMedicale", "DeLa", dt(2024, 3, 4)); // a Monday; the end follows the certificate's days
    EXPECT_EQ(f("ConcediiMedicale", "PanaLa")->asDate(), QDate(2024, 3, 9));
    EXPECT_EQ(f("ConcediiMedicale", "PlatitorProcentPlata")->asInteger(), 75);
    EXPECT_EQ(f("ConcediiMedicale", "PlatitorBazaCalcul")->asMoney(), Money::fromInt(6000));
    EXPECT_EQ(f("ConcediiMedicale", "ZileCalendar")->asInteger(), 6);
    EXPECT_EQ(f("ConcediiMedicale", "ZileCalendarAngajator")->asInteger(), 5);
    EXPECT_EQ(f("ConcediiMedicale", "ZileCalendarFNUASS")->asInteger(), 1);
    EXPECT_EQ(f("ConcediiMedicale", "ZileLucratoareFNUASS")->asInteger(), 0); // the Saturday
    EXPECT_EQ(f("ConcediiMedicale", "IndemnizatieAngajator")->asMoney(), Money::fromInt(375));

    // Maternity: all on the fund.
    set("ConcediiMedicale", "IdCodIndemnizatie", -516008);
    EXPECT_EQ(f("ConcediiMedicale", "PlatitorProcentPlata")->asInteger(), 85);
    EXPECT_EQ(f("ConcediiMedicale", "ZileCalendarAngajator")->asInteger(), 0);
    EXPECT_EQ(f("ConcediiMedicale", "ZileLucratoareFNUASS")->asInteger(), 5);
    EXPECT_EQ(f("ConcediiMedicale", "IndemnizatieFNUASS")->asMoney(), Money::fromInt(425));

    // An accident on the way to or from work is a work accident: 80 %, all
    // on the accident insurance, as the settlement pays it.
    set("ConcediiMedicale", "IdCodIndemnizatie", -516002);
    EXPECT_EQ(f("ConcediiMedicale", "PlatitorProcentPlata")->asInteger(), 80);
    EXPECT_EQ(f("ConcediiMedicale", "ZileCalendarAngajator")->asInteger(), 0);
    EXPECT_EQ(f("ConcediiMedicale", "ZileLucratoareFNUASS")->asInteger(), 5);

    // From 1 August 2025 an ordinary illness is paid by its length: 55 % up
    // to 7 days, 65 % up to 14, 75 % from 15 (Legea 141/2025).
    set("ConcediiMedicale", "IdCodIndemnizatie", -516001);
    set("ConcediiMedicale", "DeLa", dt(2025, 8, 4));
    const struct {
        QDate to;
        int percent;
    } lengths[] = {{{2025, 8, 10}, 55}, {{2025, 8, 17}, 65}, {{2025, 8, 18}, 75}};
    for (const auto& l : lengths) {
        set("ConcediiMedicale", "PanaLa", QDateTime(l.to, QTime()));
        EXPECT_EQ(f("ConcediiMedicale", "PlatitorProcentPlata")->asInteger(), l.percent) << l.to.day();
    }
    EXPECT_EQ(f("ConcediiMedicale", "ZileCalendarAngajator")->asInteger(), 5);
    // A continuation is the fund's from its first day, as the settlement
    // pays it.
    set("ConcediiMedicale", "IsContinuare", 1);
    set("ConcediiMedicale", "PanaLa", dt(2025, 8, 14));
    EXPECT_EQ(f("ConcediiMedicale", "ZileCalendarAngajator")->asInteger(), 0);
    EXPECT_EQ(f("ConcediiMedicale", "ZileLucratoareFNUASS")->asInteger(), 9);
}

TEST_P(LeavesTest, AnIncompleteCertificateIsSavedPartiallyOnlyWhenAskedFor)
{
    EmployeeFileUnderTest& b = at("Ionescu");
    b.ShowLeavesPage(true);
    newLeave(QDate(2024, 3, 4), QDate(2024, 3, 8));
    set("ConcediiMedicale", "IdCodIndemnizatie", -516001);
    EXPECT_EQ(postError("ConcediiMedicale"), QStringLiteral("Introduceti locul de prescriere a certif. medical!"));

    b.PartialSave = true;
    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });
    // The D112 declares every certificate with its place of prescription:
    // not even a partial save goes without it.
    EXPECT_EQ(postError("ConcediiMedicale"), QStringLiteral("Introduceti locul de prescriere a certif. medical!"));
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    set("ConcediiMedicale", "IdLocPrescriere", -303001);
    EXPECT_THROW(ds("ConcediiMedicale")->post(), EAbort); // No: stays in edit, silently
    EXPECT_EQ(asked.value(0), QStringLiteral("Introduceti numarul certificatului!\nDoriti sa salvati partial?"));
    answer = MessageButton::Yes;
    EXPECT_EQ(postError("ConcediiMedicale"), QString());
    EXPECT_EQ(f("ConcediiMedicale", "Stare")->asInteger(), -1);
    const int id = f("ConcediiMedicale", "IdConcediu")->asInteger();
    b.Save();
    EXPECT_EQ(
        scalar(QStringLiteral("select Stare from _HR_AngajatConcediu where IdConcediu = %1").arg(id)).toInt(), -1);
    EXPECT_EQ(
        scalar(
            QStringLiteral("select ZileCalendarAngajator from _HR_AngajatConcediuBoala where IdConcediu = %1").arg(id))
            .toInt(),
        5);
}

TEST_P(LeavesTest, ALeaveMayLastAYearAtMost)
{
    EmployeeFileUnderTest& b = at("Popescu");
    b.ShowLeavesPage(false);
    const struct {
        QDate to;
        const char* error;
    } cases[] = {
        {QDate(2024, 12, 31), ""}, // 365 days after the start (a leap year)
        {QDate(2025, 1, 1), "Un concediu nu poate depasi 365 de zile!"},
        {QDate(2023, 12, 31), "Data de sfarsit trebuie sa fie mai mare sau egala decat data de inceput!"},
    };
    for (const auto& c : cases) {
        newAnnualLeave(QDate(2024, 1, 1), c.to);
        EXPECT_EQ(postError("ConcediiMedicale").toStdString(), c.error) << c.to.toString().toStdString();
        b.CancelChangesWithoutQuestion();
    }
}

TEST_P(LeavesTest, OverlapsMoveTheOtherLeaveOnlyWithConsent)
{
    EmployeeFileUnderTest& b = at("Popescu");
    b.ShowLeavesPage(false);
    const int summer = scalar(QStringLiteral("select C.IdConcediu from _HR_AngajatConcediu C inner join _HR_Angajat A "
                                             "on A.IdAngajat = C.IdAngajat inner join _Persoana P on P.IdPersoana = "
                                             "A.IdPersoana where P.NumeFamilie = 'Popescu'"))
                           .toInt();
    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return answer;
    });

    // Starts inside the summer leave (7..11 July): No keeps it in edit.
    newAnnualLeave(QDate(year(), 7, 10), QDate(year(), 7, 15));
    set("ConcediiMedicale", "ZileLucratoare", 4);
    ds("ConcediiMedicale")->post();
    EXPECT_EQ(asked.value(0),
        QStringLiteral("Aveti un alt concediu care se suprapune cu concediul modificat!\n"
                       "Doriti sa modificam data de sfarsit al concediului anterior?"));
    EXPECT_EQ(ds("ConcediiMedicale")->state(), ds::DataSetState::Edit);

    // Yes: the summer leave ends the day before.
    answer = MessageButton::Yes;
    ds("ConcediiMedicale")->post();
    b.Save();
    EXPECT_EQ(leaveDates("PanaLa", summer), QDate(year(), 7, 9));
    EXPECT_EQ(leaveDates("DeLa", summer), QDate(year(), 7, 7));

    // A leave that holds another one whole is refused.
    asked.clear();
    newAnnualLeave(QDate(year(), 7, 1), QDate(year(), 7, 31));
    ds("ConcediiMedicale")->post();
    EXPECT_TRUE(
        asked.value(0).startsWith(QStringLiteral("Aveti un alt concediu care este inclus in concediul modificat!")));
    EXPECT_EQ(ds("ConcediiMedicale")->state(), ds::DataSetState::Edit);
    ds("ConcediiMedicale")->cancel();
}

TEST_P(LeavesTest, AnAnnualLeaveOutsideEveryContractCannotBeSaved)
{
    EmployeeFileUnderTest& b = at("Stan"); // hired on 1 February 2024
    b.ShowLeavesPage(false);
    newAnnualLeave(QDate(2024, 1, 22), QDate(2024, 1, 26));
    EXPECT_EQ(postError("ConcediiMedicale"),
        QStringLiteral("Aveti un concediu care nu este in limitele nici unui contract!"));
    // The leave stays in the data, and the save is refused until it moves.
    EXPECT_THROW(b.Save(), EQivException);
    ds("ConcediiMedicale")->edit();
    set("ConcediiMedicale", "DeLa", dt(2024, 2, 5));
    set("ConcediiMedicale", "PanaLa", dt(2024, 2, 9));
    ds("ConcediiMedicale")->post();
    b.Save();
    EXPECT_FALSE(b.HasChanges());
}

TEST_P(LeavesTest, AnnualLeaveDueAndTakenArePerYear)
{
    EmployeeFileUnderTest& b = at("Popescu"); // open-ended from 1 March 2020, 21 days a year
    b.ShowLeavesPage(false);
    b.holidays = {QDate(2024, 1, 1), QDate(2024, 1, 2)};
    newAnnualLeave(QDate(2023, 12, 28), QDate(2024, 1, 3));
    set("ConcediiMedicale", "ZileLucratoare", 3);
    ds("ConcediiMedicale")->post();
    ds::DataSet* y = ds("ConcediiAn");
    const auto row = [&](int year, const char* column) {
        EXPECT_TRUE(y->locate(QStringLiteral("An"), year)) << year;
        return f("ConcediiAn", column)->asInteger();
    };
    EXPECT_EQ(row(2020, "NrOreConcediuCuvenit"), 18); // 306 x 21 / 366 = 17.6
    EXPECT_EQ(row(2022, "NrOreConcediuCuvenit"), 21);
    EXPECT_EQ(row(year() + 1, "NrOreConcediuCuvenit"), 21);
    EXPECT_EQ(row(2023, "NrOreConcediuLuat"), 2);
    EXPECT_EQ(row(2024, "NrOreConcediuLuat"), 1);
    EXPECT_EQ(row(year(), "NrOreConcediuLuat"), year() == 2024 ? 6 : 5); // the summer leave
    EXPECT_EQ(row(2023, "NrOreConcediuRamas"), 19);
    b.Save();
    EXPECT_EQ(
        scalar(QStringLiteral("select NrOreConcediuCuvenit from _HR_AnSalarial where An = 2020 and IdAngajat = %1")
                   .arg(f("Master", "IdAngajat")->asInteger()))
            .toInt(),
        18);
}

PV_INSTANTIATE_DB_TEST(LeavesTest);
