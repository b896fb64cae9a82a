// The employee file's arithmetic without a database: indemnity percents,
// the split of a medical leave between employer and fund, annual leave due
// and taken per year, the hours of a norm type.
#include <gtest/gtest.h>

#include <QSet>

#include "framework/data/QivError.h"
#include "payroll/hr/HrRules.h"

using namespace pv;
using namespace pv::hr;

namespace {

HolidayCounter holidaysOf(QSet<QDate> days)
{
    return [days](const QDate& from, const QDate& to) {
        int n = 0;
        for (const QDate& d : days)
            if (d >= from && d <= to && d.dayOfWeek() < 6)
                ++n;
        return n;
    };
}

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace

TEST(HrRules, IndemnityPercentByCode)
{
    const struct {
        const char* code;
        int percent;
    } cases[] = {{"01", 75}, {"02", 80}, {"05", 100}, {"08", 85}, {"10", 25}, {"15", 75}, {"16", 0}, {"", 0}, {"1", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IndemnityPercent(QString::fromLatin1(c.code)), c.percent) << c.code;
}

TEST(HrRules, MedicalLeaveSplitsDaysBetweenEmployerAndFund)
{
    const HolidayCounter none = holidaysOf({});
    // Monday 4 March 2024 onwards.
    const QDate mon(2024, 3, 4);
    struct Case {
        int days;
        const char* code;
        int cal, work, calEmp, workEmp, calFund, workFund;
        int employerDays = -1; // -1: the code's own rule
    } cases[] = {
        {5, "01", 5, 5, 5, 5, 0, 0}, // five days or less: all on the employer
        {6, "01", 6, 5, 5, 5, 1, 0}, // the sixth day (a Saturday) goes to the fund
        {10, "01", 10, 8, 5, 5, 5, 3},
        {10, "08", 10, 8, 0, 0, 10, 8}, // maternity: all on the fund
        {3, "15", 3, 3, 0, 0, 3, 3},
        {5, "02", 5, 5, 0, 0, 5, 5}, // a work accident: all on the accident insurance
        {6, "07", 6, 5, 0, 0, 6, 5}, // quarantine: all on the fund
        // A firm's own number of employer days: the rest of the calendar
        // days go to the fund, not the rest after five.
        {10, "01", 10, 8, 3, 3, 7, 5, 3},
    };
    for (const Case& c : cases) {
        const MedicalLeaveDays d = CalcMedicalLeaveDays(mon, mon.addDays(c.days - 1), QString::fromLatin1(c.code),
            IndemnityPercent(QString::fromLatin1(c.code)), m("6000"), 60, Money(), none, c.employerDays);
        SCOPED_TRACE(testing::Message() << c.days << " days, code " << c.code);
        EXPECT_EQ(d.zileCalendar, c.cal);
        EXPECT_EQ(d.zileLucratoare, c.work);
        EXPECT_EQ(d.zileCalendarAngajator, c.calEmp);
        EXPECT_EQ(d.zileLucratoareAngajator, c.workEmp);
        EXPECT_EQ(d.zileCalendarFNUASS, c.calFund);
        EXPECT_EQ(d.zileLucratoareFNUASS, c.workFund);
    }
}

TEST(HrRules, MedicalLeaveAmountsRoundHalvesToEven)
{
    const QDate mon(2024, 3, 4);
    // 6000 over 60 days: 100 a day; code 01 pays 75 a working day.
    MedicalLeaveDays d = CalcMedicalLeaveDays(mon, mon.addDays(9), "01", 75, m("6000"), 60, Money(), holidaysOf({}));
    EXPECT_EQ(d.medieZilnica, m("100"));
    EXPECT_EQ(d.cuantum, m("75"));
    EXPECT_EQ(d.indemnizatieAngajator, m("375"));
    EXPECT_EQ(d.indemnizatieFNUASS, m("225"));

    // 625 over 10 days at 100 %: 62.5 a day; 5 days 312.5 -> 312, 3 days
    // 187.5 -> 188.
    d = CalcMedicalLeaveDays(mon, mon.addDays(9), "05", 100, m("625"), 10, Money(), holidaysOf({}));
    EXPECT_EQ(d.indemnizatieAngajator, m("312"));
    EXPECT_EQ(d.indemnizatieFNUASS, m("188"));

    // 1000 over 3 days: the average keeps four decimals (333.3333) and the
    // indemnity a day is rounded from it.
    d = CalcMedicalLeaveDays(mon, mon.addDays(1), "01", 75, m("1000"), 3, Money(), holidaysOf({}));
    EXPECT_EQ(d.medieZilnica, m("333.3333"));
    EXPECT_EQ(d.cuantum, m("250")); // 249.999975 -> 250.0000
    EXPECT_EQ(RoundHalfEven(m("0.5"), 0), m("0"));
    EXPECT_EQ(RoundHalfEven(m("1.5"), 0), m("2"));
    EXPECT_EQ(RoundHalfEven(m("-2.5"), 0), m("-2"));
}

TEST(HrRules, MedicalLeaveWithoutDatesOrBaseDays)
{
    MedicalLeaveDays d = CalcMedicalLeaveDays(QDate(), QDate(2024, 3, 4), "01", 75, m("6000"), 60, Money(), {});
    EXPECT_EQ(d.zileCalendar, 0);
    EXPECT_EQ(d.indemnizatieAngajator, Money());
    // No base days: the average already on the leave stays.
    d = CalcMedicalLeaveDays(QDate(2024, 3, 4), QDate(2024, 3, 5), "01", 100, Money(), 0, m("80"), holidaysOf({}));
    EXPECT_EQ(d.cuantum, m("80"));
    EXPECT_EQ(d.indemnizatieAngajator, m("160"));
}

TEST(HrRules, HolidaysLeaveTheEmployerDaysToo)
{
    // Wednesday 25 December 2024 for ten days: 25, 26 Dec and 1, 2 Jan are
    // holidays; the employer's first five days (25..29) hold two of them
    // and the weekend.
    const HolidayCounter h =
        holidaysOf({QDate(2024, 12, 25), QDate(2024, 12, 26), QDate(2025, 1, 1), QDate(2025, 1, 2)});
    const MedicalLeaveDays d =
        CalcMedicalLeaveDays(QDate(2024, 12, 25), QDate(2025, 1, 3), "01", 75, m("100"), 1, Money(), h);
    EXPECT_EQ(d.zileCalendar, 10);
    EXPECT_EQ(d.zileLucratoare, 10 - 2 - 4); // one weekend, four holidays
    EXPECT_EQ(d.zileLucratoareAngajator, 1); // Friday 27th
    EXPECT_EQ(d.zileLucratoareFNUASS, 3); // 30th, 31st and 3rd
}

TEST(HrRules, AnnualLeaveDuePerYear)
{
    // Open-ended from 1 July: 184 days x 21 / 365 = 10.6 -> 11, then whole
    // years up to the year after the current one.
    QMap<int, int> due = AnnualLeaveDue({{QDate(2025, 7, 1), QDate(), 21}}, 2025);
    EXPECT_EQ(due, (QMap<int, int>{{2025, 11}, {2026, 21}}));

    // Two contracts in a leap year add up: 182 x 21 / 366 -> 11 and
    // 184 x 25 / 366 -> 13; a closed contract stops at its end.
    due = AnnualLeaveDue(
        {{QDate(2024, 1, 1), QDate(2024, 6, 30), 21}, {QDate(2024, 7, 1), QDate(2025, 3, 31), 25}}, 2030);
    EXPECT_EQ(due, (QMap<int, int>{{2024, 24}, {2025, 7}})); // 90 x 25 / 365 = 6.2 -> 7
}

TEST(HrRules, AnnualLeaveTakenSplitsAtTheYearEnd)
{
    const HolidayCounter h = holidaysOf({QDate(2024, 1, 1), QDate(2024, 1, 2)});
    // 28 Dec 2023 (Thursday) to 3 Jan 2024: Thursday and Friday in 2023,
    // only Wednesday the 3rd in 2024. A leave within a year counts the
    // working days stored on it.
    const QMap<int, int> taken =
        AnnualLeaveTaken({{QDate(2023, 12, 28), QDate(2024, 1, 3), 99}, {QDate(2024, 5, 6), QDate(2024, 5, 10), 5}}, h);
    EXPECT_EQ(taken, (QMap<int, int>{{2023, 2}, {2024, 6}}));
}

TEST(HrRules, NormHoursFromTheDigitsOfItsName)
{
    EXPECT_EQ(NormHoursFromName("Timp partial 6 ore"), 6);
    EXPECT_EQ(NormHoursFromName("Norma 8"), 8);
    EXPECT_THROW(NormHoursFromName("Norma intreaga"), EQivException);
}
