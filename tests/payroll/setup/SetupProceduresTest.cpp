// The payroll set-up's database side on both engines: legal holidays with
// the Orthodox Easter, working days of a calendar, the salary parameters'
// look-up, the meal-voucher lines of a month and the planned deductions and
// bonuses given to many employees.
#include <gtest/gtest.h>

#include <QDate>

#include "payroll/database/SetupProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "tests/payroll/setup/SetupFixture.h"

using namespace pv;
using namespace pv::db;
using pv::test::money;

namespace {

TEST(OrthodoxEasterTest, SundaysOfTheYears)
{
    // Known dates for ten years in a row, with Easter falling anywhere from 8 April to 5 May. They
    // are civil calendar dates, as QDate holds them.
    const struct {
        int year;
        QDate easter;
    } cases[] = {{2016, {2016, 5, 1}}, {2017, {2017, 4, 16}}, {2018, {2018, 4, 8}}, {2019, {2019, 4, 28}},
        {2020, {2020, 4, 19}}, {2021, {2021, 5, 2}}, {2022, {2022, 4, 24}}, {2023, {2023, 4, 16}}, {2024, {2024, 5, 5}},
        {2025, {2025, 4, 20}}};
    for (const auto& c : cases) {
        EXPECT_EQ(payroll::OrthodoxEaster(c.year), c.easter) << c.year;
        // A second check that does not depend on the table: a mistyped expected date would most
        // likely not be a Sunday.
        EXPECT_EQ(payroll::OrthodoxEaster(c.year).dayOfWeek(), Qt::Sunday) << c.year;
    }
}

class SetupProceduresTest : public pv::test::SetupDbTest {
protected:
    // Drops the year and keeps the order in which LegalHolidays returns the days, so comparing
    // with a whole list checks the order and any duplicates as well as the dates.
    QStringList holidays(int year)
    {
        QStringList out;
        for (const auto& h : payroll::LegalHolidays(connection(), year))
            out << h.date.toString(QStringLiteral("MM-dd"));
        return out;
    }
    // Calls a procedure that answers with a single value and returns that column of the first row.
    // An empty result gives a null variant, which toInt() turns into 0, so a procedure that
    // returned nothing fails any check for another number.
    QVariant call1(const QString& proc, const QList<QPair<QString, QVariant>>& values, const QString& column)
    {
        Params p;
        for (const auto& v : values)
            p.set(v.first, v.second);
        const ResultSet rs = connection().callProcedure(proc, p);
        return rs.isEmpty() ? QVariant() : rs.value(0, column);
    }
};

TEST_P(SetupProceduresTest, LegalHolidaysFollowTheLawOfTheYear)
{
    // 2024: Epiphany and St John from this year on, Good Friday (from 2018)
    // two days before Easter (5 May), Pentecost 49 and 50 days after it.
    EXPECT_EQ(holidays(2024),
        QStringList({"01-01", "01-02", "01-06", "01-07", "01-24", "05-01", "05-03", "05-05", "05-06", "06-01", "06-23",
            "06-24", "08-15", "11-30", "12-01", "12-25", "12-26"}));
    // 2017: Union Day and Children's Day are there, Good Friday not yet.
    const QStringList y2017 = holidays(2017);
    // 16 April is Easter Sunday itself in 2017.
    EXPECT_TRUE(y2017.contains("01-24") && y2017.contains("06-01") && y2017.contains("04-16"));
    // Two days before Easter on 16 April. The rule for this day starts a year later, so the date
    // must be absent although Easter is present.
    EXPECT_FALSE(y2017.contains("04-14"));
    EXPECT_FALSE(y2017.contains("01-06"));
    // 2016: Easter fell on 1 May; the day is one holiday, not two.
    const auto y2016 = payroll::LegalHolidays(connection(), 2016);
    // The two January days, Easter Sunday and Monday, the two days of Pentecost, 15 August, 30
    // November, 1 December and the two at Christmas make 11. Counting 1 May twice would give 12.
    EXPECT_EQ(y2016.size(), 11);
    // Index 2 follows 1 and 2 January. The merged day carries the name of Easter, not that of 1
    // May.
    EXPECT_EQ(y2016[2].date, QDate(2016, 5, 1));
    EXPECT_EQ(y2016[2].name, QStringLiteral("Pastele"));

    // Mon-Fri holidays of May 2024: 1 (Wed), 3 (Fri), 6 (Mon); Easter Sunday
    // does not count.
    EXPECT_EQ(call1(QStringLiteral("spGetSarbatori"),
                  {{"@DeLa", QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
                      {"@PanaLa", QDateTime(QDate(2024, 5, 31), QTime(0, 0))}},
                  QStringLiteral("ZileSarbatori"))
                  .toInt(),
        3);
    // The days are kept for SQL callers, and follow a change of the rows.
    connection().execute(QStringLiteral("update _HR_SarbatoareLegala set PanaLaAn = 2023 where Luna = 1 and Zi = 6"));
    // The rule now ends with 2023, so 2024 loses the day. This shows that the rows are read again
    // and that an earlier answer is not reused.
    EXPECT_FALSE(holidays(2024).contains("01-06"));
    // 17 days were listed for 2024 above, and one is gone. A stale row for 6 January would leave
    // the count at 17.
    EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from _HR_Sarbatoare where An = 2024")).toInt(), 16);
    Params lp;
    lp.set(QStringLiteral("@DeLa"), QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    lp.set(QStringLiteral("@PanaLa"), QDateTime(QDate(2025, 4, 30), QTime(0, 0)));
    const ResultSet april = connection().callProcedure(QStringLiteral("spGetSarbatoriLista"), lp);
    // Easter 2025 is on 20 April, so the list has Friday 18, Sunday 20 and Monday 21. Unlike the
    // count from spGetSarbatori, the list includes the Sunday.
    ASSERT_EQ(april.rowCount(), 3);
    EXPECT_EQ(payroll::dateOf(april.value(0, QStringLiteral("Data"))), QDate(2025, 4, 18));
    EXPECT_EQ(april.value(2, QStringLiteral("Denumire")).toString(), QStringLiteral("A doua zi de Paste"));
}

TEST_P(SetupProceduresTest, WorkingDaysOfACalendar)
{
    auto& con = connection();
    // Both ends belong to the period. The month has 23 weekdays, and 31 May is a Friday, so
    // leaving out the last day would lower each count below by one.
    const QDate from(2024, 5, 1), to(2024, 5, 31);
    // No calendar: Monday to Friday less the three holidays on weekdays.
    EXPECT_EQ(payroll::WorkingDays(con, 0, from, to), 20);
    // Saturdays worked: four more; an exception frees Thursday 2 May, another
    // makes Easter Monday a working day.
    con.execute(QStringLiteral("insert into _HR_Calendar (IdCalendar, Denumire, IsSambataLiber, IsDuminicaLiber, "
                               "IsActiv) values (5, 'Sambata lucratoare', 0, 1, 1)"));
    // An exception overrides whatever the day would be otherwise, in both directions: IsLiber 1
    // frees an ordinary Thursday, and IsLiber 0 turns a legal holiday into a working day.
    con.execute(QStringLiteral("insert into _HR_CalendarExceptii (IdCalendar, Data, IsLiber, Denumire) values "
                               "(5, '2024-05-02 00:00:00.000', 1, 'Punte'), "
                               "(5, '2024-05-06 00:00:00.000', 0, 'Recuperare')"));
    // 20 weekdays, plus the Saturdays 4, 11, 18 and 25, less 2 May, plus 6 May: 24.
    EXPECT_EQ(payroll::WorkingDays(con, 5, from, to), 20 + 4 - 1 + 1);
    EXPECT_FALSE(payroll::IsWorkingDay(con, 5, QDate(2024, 5, 2)));
    EXPECT_TRUE(payroll::IsWorkingDay(con, 5, QDate(2024, 5, 6)));
    // The same Saturday is asked of both calendars: calendar 5 works on it, while 0, meaning no
    // calendar, does not.
    EXPECT_TRUE(payroll::IsWorkingDay(con, 5, QDate(2024, 5, 4)));
    EXPECT_FALSE(payroll::IsWorkingDay(con, 0, QDate(2024, 5, 4)));
    // The procedure must agree with the C++ function on the same calendar and period, since SQL
    // callers use the one and the program the other.
    EXPECT_EQ(
        call1(QStringLiteral("_HR_GetZileLucratoare"),
            {{"@IdCalendar", 5}, {"@DeLa", QDateTime(from, QTime(0, 0))}, {"@PanaLa", QDateTime(to, QTime(0, 0))}},
            QStringLiteral("ZileLucratoare"))
            .toInt(),
        24);
    // An empty or reversed period has no working days.
    EXPECT_EQ(payroll::WorkingDays(con, 0, to, from), 0);
}

TEST_P(SetupProceduresTest, ParameterValuesByDayAndFirm)
{
    auto& con = connection();
    // Several rows sit on either side of a change, to fix the exact day a value starts: SAL_MIN is
    // still 1250 on 31 January 2017 and is 1450 on 1 February. Firm 0 asks for the general value.
    const struct {
        const char* code;
        QDate day;
        int fg;
        double value;
    } cases[] = {
        {"SAL_MIN", {2017, 1, 31}, 0, 1250},
        {"SAL_MIN", {2017, 2, 1}, 0, 1450},
        {"SAL_MIN", {2023, 9, 30}, 0, 3000},
        {"SAL_MIN", {2023, 10, 1}, 0, 3300},
        {"SAL_MIN", {2024, 7, 1}, 0, 3700},
        {"SAL_MIN", {2025, 12, 31}, 0, 4050},
        {"CAS_ANGAJAT", {2017, 6, 1}, 0, 10.5},
        {"CAS_ANGAJAT", {2018, 1, 1}, 0, 25},
        {"CAM", {2017, 6, 1}, 0, 0},
        {"CAM", {2022, 6, 1}, 0, 2.25},
        {"DP_0", {2018, 3, 1}, 0, 510},
        {"DP_GRILA", {2023, 1, 1}, 0, 3},
        {"VAL_TM", {2024, 5, 31}, 0, -1000000},
    };
    for (const auto& c : cases) {
        const QVariant v = payroll::ParamValue(con, QString::fromLatin1(c.code), c.day, c.fg);
        // Checked before the amount, because money() would turn a missing value into 0. The CAM
        // row for 2017 expects a real, stored 0, which must not be confused with "no value".
        ASSERT_FALSE(v.isNull()) << c.code << " " << c.day.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(money(v), Money::fromDouble(c.value)) << c.code;
    }
    // A firm's own value wins over the general one, for that firm only.
    con.execute(QStringLiteral("insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) "
                               "values (500, 'Tichet firma 7', 'VAL_TM', 7, 0)"));
    // The firm's value starts on 1 January 2024 and has no end. The checks below use firm 7 inside
    // that period, firm 7 on the day before it, and firm 8; the last two fall back to the general
    // value.
    con.execute(QStringLiteral("insert into _HR_ParametruValoare (IdParametru, DeLa, Valoare, PanaLa) "
                               "values (500, '2024-01-01 00:00:00.000', 40, null)"));
    EXPECT_EQ(money(payroll::ParamValue(con, QStringLiteral("VAL_TM"), QDate(2024, 5, 31), 7)), Money::fromDouble(40));
    EXPECT_EQ(
        money(payroll::ParamValue(con, QStringLiteral("VAL_TM"), QDate(2023, 12, 31), 7)), Money::fromDouble(-1000000));
    EXPECT_EQ(
        money(payroll::ParamValue(con, QStringLiteral("VAL_TM"), QDate(2024, 5, 31), 8)), Money::fromDouble(-1000000));
    // Unknown codes and days before every value give nothing.
    EXPECT_TRUE(payroll::ParamValue(con, QStringLiteral("NU_EXISTA"), QDate(2024, 5, 31), 0).isNull());
    // The code exists, but no value of it reaches back to 2010. The result is null and not the
    // earliest value.
    EXPECT_TRUE(payroll::ParamValue(con, QStringLiteral("CAM"), QDate(2010, 1, 1), 0).isNull());
    // Through the procedure, with its output.
    Params p;
    p.set(QStringLiteral("@Cod"), QStringLiteral("VAL_TM"));
    p.set(QStringLiteral("@Data"), QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    p.set(QStringLiteral("@IdFG"), 7);
    // The output parameter goes in as null. callProcedure writes the result back into p, which is
    // why p is not const, and the value is checked both as a column and as the parameter.
    p.set(QStringLiteral("@Valoare"), QVariant());
    const ResultSet rs = con.callProcedure(QStringLiteral("fhrGetParam"), p);
    EXPECT_EQ(money(rs.value(0, QStringLiteral("Valoare"))), Money::fromDouble(40));
    EXPECT_EQ(money(p.value(QStringLiteral("@Valoare"))), Money::fromDouble(40));
}

TEST_P(SetupProceduresTest, VoucherLinesOfAMonth)
{
    auto& con = connection();
    payrollFixture();
    // May 2024 of firm 1 (20 working days); its April document carried one
    // voucher for employee 1 and 25 for employee 2.
    addMonth(10, 1, 2024, 4);
    addMonth(11, 1, 2024, 5);
    // Document 1 belongs to April (month 10) and document 2 to May (month 11). The procedure has
    // to find the carried vouchers by going from May's document to April's.
    con.execute(QStringLiteral("insert into _HR_TichetMaster (IdTichetMaster, IdLunaSalariu, IdSpatiu, IdTipTichet) "
                               "values (1, 10, 1, 11136), (2, 11, 1, 11136)"));
    // Only the number carried on is filled in, since that is what May takes over from April.
    con.execute(QStringLiteral("insert into _HR_TichetPeLuna (IdSpatiu, IdTichetePeLuna, IdTichetMaster, IdAngajat, "
                               "ReportLunaCurenta) values (1, 900, 1, 1, 1), (1, 901, 1, 2, 25)"));
    // 1: the whole month, two days of leave; 2: from 20 May; 3: no vouchers;
    // 4: another firm.
    addEmployee(1, 1, "2020-01-01", 1);
    // From Monday 20 May to the end of the month there are 10 working days, so this employee has
    // less than the 25 vouchers to deduct.
    addEmployee(2, 1, "2024-05-20", 1);
    addEmployee(3, 1, "2020-01-01", 0);
    addEmployee(4, 2, "2020-01-01", 1);
    // 13 and 14 May are a Monday and a Tuesday, so both days of leave fall on working days.
    con.execute(QStringLiteral("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
                               "values (1, 1, 1, '2024-05-13 00:00:00.000', '2024-05-14 00:00:00.000')"));

    // Employee 1 must give up 2 days of leave and 1 carried voucher: 20 - 3 = 17 granted, nothing
    // carried on. Employee 2 owes 25 but has only 10 days, so 10 are deducted, none granted and 25
    // - 10 = 15 carried on. Employees 3 and 4 get no line.
    getPersTichete(2, QVariant());
    // employee|worked|leave|carried|to deduct|deducted|granted|carried on
    EXPECT_EQ(lines(2), QStringList({"1|20|2|1|3|3|17|0", "2|10|0|25|25|10|0|15"}));
    // The procedure also writes the month's working days to the document's head, which was
    // inserted without them.
    EXPECT_EQ(
        con.scalar(QStringLiteral("select NrZileLucratoare from _HR_TichetMaster where IdTichetMaster = 2")).toInt(),
        20);

    // Missing employees only: an edited line stays as it is.
    con.execute(QStringLiteral("update _HR_TichetPeLuna set Diurne = 4, Acordate = 13 where IdTichetMaster = 2 and "
                               "IdAngajat = 1"));
    con.execute(QStringLiteral("delete from _HR_TichetPeLuna where IdTichetMaster = 2 and IdAngajat = 2"));
    // Only employee 2, whose line was just deleted, is added again. The 13 and the 4 typed for
    // employee 1 must survive.
    getPersTichete(2, 1);
    EXPECT_EQ(lines(2), QStringList({"1|20|2|1|3|3|13|0", "2|10|0|25|25|10|0|15"}));
    EXPECT_EQ(
        con.scalar(QStringLiteral("select Diurne from _HR_TichetPeLuna where IdTichetMaster = 2 and IdAngajat = 1"))
            .toInt(),
        4);
    // All employees: rebuilt.
    getPersTichete(2, QVariant());
    // The hand-edited 13 is replaced by the computed 17, so a full run discards manual changes.
    EXPECT_EQ(lines(2), QStringList({"1|20|2|1|3|3|17|0", "2|10|0|25|25|10|0|15"}));

    // A finalised voucher month is neither regenerated nor deleted.
    con.execute(QStringLiteral("update _HR_LunaSalariu set StareTichete = 1 where IdLunaSalariu = 11"));
    // The refusal must come before any line is removed; the two lines are counted again after the
    // refused delete.
    EXPECT_THROW(getPersTichete(2, QVariant()), DbError);
    Params d;
    d.set(QStringLiteral("@IdTichetMaster"), 2);
    EXPECT_THROW(con.callProcedure(QStringLiteral("_HR_DeleteDocTichete"), d), DbError);
    EXPECT_EQ(lines(2).size(), 2);
    // Reopening the month shows that its state caused the refusal: the same delete now succeeds.
    con.execute(QStringLiteral("update _HR_LunaSalariu set StareTichete = 0 where IdLunaSalariu = 11"));
    con.callProcedure(QStringLiteral("_HR_DeleteDocTichete"), d);
    EXPECT_TRUE(lines(2).isEmpty());
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _HR_TichetMaster where IdTichetMaster = 2")).toInt(), 0);
    // Deleting May's document must leave April's lines alone.
    EXPECT_EQ(lines(1).size(), 2);
}

TEST_P(SetupProceduresTest, PlannedDeductionsAndBonusesForAListOfEmployees)
{
    auto& con = connection();
    payrollFixture();
    addEmployee(12, 1, "2020-01-01", 0);
    addEmployee(15, 1, "2020-01-01", 0);
    // The list is in the form the screen builds, with a comma after each id, including the last.
    Params p = retinere(QStringLiteral("12,15,"));
    con.callProcedure(QStringLiteral("_HR_AdaugaRetineri"), p);
    const ResultSet rs = con.select(QStringLiteral("select IdAngajat, IdTipRetinere, SumaTotala, SumaLunara, "
                                                   "IdBeneficiar, IsActiv, Observatii from _HR_AngajatRetinere "
                                                   "order by IdAngajat"));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.rows[0][0].toInt(), 12);
    // One row per listed employee, both written by a single call.
    EXPECT_EQ(rs.rows[1][0].toInt(), 15);
    EXPECT_EQ(rs.rows[0][1].toInt(), 133001);
    EXPECT_EQ(money(rs.rows[0][2]), Money::fromDouble(1200));
    EXPECT_EQ(money(rs.rows[0][3]), Money::fromDouble(100));
    EXPECT_TRUE(rs.rows[0][4].isNull()) << "a beneficiary of 0 is none";
    EXPECT_EQ(rs.rows[0][5].toInt(), 1);
    EXPECT_EQ(rs.rows[0][6].toString(), QStringLiteral("rata"));

    // Nobody ticked: the call runs and adds nothing. A wrong list adds
    // nothing for anybody.
    Params empty = retinere(QString());
    // An empty list is accepted without an error, because the screen sends one when nobody is
    // ticked.
    con.callProcedure(QStringLiteral("_HR_AdaugaRetineri"), empty);
    for (const QString& bad :
        {QStringLiteral("12,x,"), QStringLiteral("12,99,"), QStringLiteral("12;delete from _HR_Angajat,")}) {
        // Each bad list starts with the valid employee 12, followed by a non-number, an unknown
        // employee or a piece of SQL. Had the procedure written rows as it went along, 12 would
        // gain a deduction before the failure.
        Params b = retinere(bad);
        EXPECT_THROW(con.callProcedure(QStringLiteral("_HR_AdaugaRetineri"), b), DbError) << bad.toStdString();
    }
    // Still the two rows of the first call, so a refused list leaves no partial work behind.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _HR_AngajatRetinere")).toInt(), 2);
    // Both employees are still there: the text in the third list was not run as a statement.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _HR_Angajat")).toInt(), 2);

    Params b;
    b.set(QStringLiteral("@lstSal"), QStringLiteral("15,"));
    b.set(QStringLiteral("@idtipbonus"), 133401);
    b.set(QStringLiteral("@idtipfrecv"), 133601);
    b.set(QStringLiteral("@datainceput"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    // The end equals the start, which makes a bonus for a single day valid.
    b.set(QStringLiteral("@datasfarsit"), QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
    b.set(QStringLiteral("@observatii"), QString());
    b.set(QStringLiteral("@sumavaluta"), QVariant::fromValue(Money::fromDouble(0)));
    // Has a decimal part, to show that it is stored and read back without rounding.
    b.set(QStringLiteral("@sumalei"), QVariant::fromValue(Money::fromDouble(350.5)));
    b.set(QStringLiteral("@idvaluta"), 0);
    b.set(QStringLiteral("@issumabruta"), 1);
    b.set(QStringLiteral("@isnatura"), 0);
    con.callProcedure(QStringLiteral("_HR_AdaugaPremii"), b);
    const ResultSet bonus = con.select(
        QStringLiteral("select IdAngajat, IdTipBonus, IdTipFrecv, SumaLei, IsSumaBruta from _HR_AngajatBonus"));
    // Employee 12 exists too but is not in the list, so exactly one bonus is expected.
    ASSERT_EQ(bonus.rowCount(), 1);
    EXPECT_EQ(bonus.rows[0][0].toInt(), 15);
    EXPECT_EQ(bonus.rows[0][2].toInt(), 133601);
    EXPECT_EQ(money(bonus.rows[0][3]), Money::fromDouble(350.5));
    EXPECT_EQ(bonus.rows[0][4].toInt(), 1);
}

// TEST_P only defines the cases; they run once the suite is instantiated here.
PV_INSTANTIATE_DB_TEST(SetupProceduresTest);

} // namespace
