/*
 * Computes medical-leave and annual-leave figures from plain values. Money is worked out on raw
 * integers through divHalfEven, so amounts do not pass through floating point. A medical leave is
 * first counted in days, then split between employer and fund, and only then priced. The yearly
 * leave functions cut periods at the year bounds and add the parts into a map keyed by year.
 */
#include "payroll/hr/HrRules.h"

#include <QtMath>

#include "framework/data/QivError.h"
#include "framework/data/UtilCNP.h"

namespace pv::hr {

namespace {

// num / den to the nearest integer, halves to the even neighbour.
qint64 divHalfEven(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    // C++ division truncates towards zero; this turns it into a floor, so negatives use the same
    // test below. For -5 / 2 the quotient -2 and remainder -1 become -3 and 1, a tie with an odd
    // quotient, which gives -2.
    if (r < 0) {
        r += den;
        q -= 1;
    }
    if (2 * r > den || (2 * r == den && (q % 2 != 0)))
        q += 1;
    return qint64(q);
}

int weekendAndHolidays(const QDate& from, const QDate& to, const HolidayCounter& holidays)
{
    // An empty counter is allowed and counts no holidays.
    return CountWeekendDays(from, to) + (holidays ? holidays(from, to) : 0);
}

} // namespace

pv::Money RoundHalfEven(pv::Money value, int decimals)
{
    qint64 unit = 1;
    // Raw values hold four decimals: for 2 places the unit is 100, so raw 12350 (1.2350) gives
    // 123.5, the tie goes to 124, and the result is raw 12400.
    for (int k = qBound(0, decimals, 4); k < 4; ++k)
        unit *= 10;
    return pv::Money::fromRaw(divHalfEven(value.raw(), unit) * unit);
}

int IndemnityPercent(const QString& code)
{
    static const QMap<QString, int> percents{{"01", 75}, {"02", 80}, {"03", 80}, {"04", 80}, {"05", 100}, {"06", 100},
        {"07", 75}, {"08", 85}, {"09", 85}, {"10", 25}, {"11", 25}, {"12", 100}, {"13", 75}, {"14", 100}, {"15", 75}};
    return percents.value(code.trimmed(), 0);
}

int WorkingDays(const QDate& from, const QDate& to, const HolidayCounter& holidays)
{
    return int(from.daysTo(to)) + 1 - weekendAndHolidays(from, to, holidays);
}

MedicalLeaveDays CalcMedicalLeaveDays(const QDate& deLa, const QDate& panaLa, const QString& code, int percent,
    pv::Money base, int baseDays, pv::Money currentAverage, const HolidayCounter& holidays, int employerDays)
{
    MedicalLeaveDays d;
    if (!deLa.isValid() || !panaLa.isValid())
        return d;
    d.zileCalendar = int(deLa.daysTo(panaLa)) + 1;
    d.zileLucratoare = d.zileCalendar - weekendAndHolidays(deLa, panaLa, holidays);
    if (employerDays < 0) {
        static const QStringList fundFromDayOne{"02", "03", "04", "07", "08", "09", "10", "11", "15"};
        employerDays = fundFromDayOne.contains(code.trimmed()) ? 0 : 5;
    }
    if (employerDays == 0) {
        d.zileCalendarFNUASS = d.zileCalendar;
        d.zileLucratoareFNUASS = d.zileLucratoare;
    } else if (d.zileCalendar <= employerDays) {
        d.zileCalendarAngajator = d.zileCalendar;
        d.zileLucratoareAngajator = d.zileLucratoare;
    } else {
        d.zileCalendarAngajator = employerDays;
        // A leave from a Thursday to the Saturday of the next week, without holidays, has 10
        // calendar and 7 working days; with 5 employer days, Thursday to Monday hold 3 working
        // days and the fund gets 5 calendar and 4 working days.
        d.zileLucratoareAngajator =
            employerDays - weekendAndHolidays(deLa, deLa.addDays(employerDays - 1), holidays);
        d.zileCalendarFNUASS = d.zileCalendar - employerDays;
        d.zileLucratoareFNUASS = d.zileLucratoare - d.zileLucratoareAngajator;
    }
    d.medieZilnica = currentAverage;
    if (baseDays != 0)
        d.medieZilnica = pv::Money::fromRaw(divHalfEven(base.raw(), baseDays));
    // The daily amount is rounded before it is multiplied by days: an average of 133.3333 at 75
    // percent gives 99.999975, rounded to 100.0000, so 3 days pay 300.
    d.cuantum = pv::Money::fromRaw(divHalfEven(__int128(d.medieZilnica.raw()) * percent, 100));
    const auto whole = [](__int128 raw) {
        return pv::Money::fromRaw(divHalfEven(raw, pv::Money::Scale) * pv::Money::Scale);
    };
    d.indemnizatieAngajator = whole(__int128(d.cuantum.raw()) * d.zileLucratoareAngajator);
    d.indemnizatieFNUASS = whole(__int128(d.cuantum.raw()) * d.zileLucratoareFNUASS);
    return d;
}

QMap<int, int> AnnualLeaveDue(const QVector<ContractPeriod>& contracts, int currentYear)
{
    QMap<int, int> due;
    for (const ContractPeriod& c : contracts) {
        if (!c.deLa.isValid())
            continue;
        const QDate end = c.panaLa.isValid() ? c.panaLa : QDate(currentYear + 1, 12, 31);
        for (int y = c.deLa.year(); y <= end.year(); ++y) {
            const QDate from = std::max(c.deLa, QDate(y, 1, 1));
            const QDate to = std::min(end, QDate(y, 12, 31));
            if (to < from)
                continue;
            const qint64 days = from.daysTo(to) + 1;
            const qint64 yearDays = QDate(y, 1, 1).daysInYear();
            const qint64 num = days * c.zileConcediuAn;
            // Adding yearDays - 1 makes the integer division round up: 184 days of a 365-day year
            // at 21 days a year give 3864, and (3864 + 364) / 365 is 11.
            due[y] += int((num + yearDays - 1) / yearDays);
        }
    }
    return due;
}

QMap<int, int> AnnualLeaveTaken(const QVector<LeavePeriod>& leaves, const HolidayCounter& holidays)
{
    QMap<int, int> taken;
    for (const LeavePeriod& l : leaves) {
        if (!l.deLa.isValid() || !l.panaLa.isValid())
            continue;
        if (l.deLa.year() == l.panaLa.year()) {
            taken[l.deLa.year()] += l.zileLucratoare;
            continue;
        }
        // A leave over the year end: each year its own working days (a leave
        // of more than two years gives the years between their own too).
        for (int y = l.deLa.year(); y <= l.panaLa.year(); ++y) {
            // A leave from Monday 29 December to Friday 2 January, with a counter that gives 0,
            // adds 3 days to the first year and 2 to the next.
            const QDate from = std::max(l.deLa, QDate(y, 1, 1));
            const QDate to = std::min(l.panaLa, QDate(y, 12, 31));
            taken[y] += WorkingDays(from, to, holidays);
        }
    }
    return taken;
}

int NormHoursFromName(const QString& name)
{
    QString digits;
    for (const QChar ch : name)
        if (ch.isDigit())
            digits += ch;
    if (digits.isEmpty())
        RaiseError(QStringLiteral("Tipul de norma nu contine numarul de ore: ") + name);
    return digits.toInt();
}

} // namespace pv::hr
