#include "assets/cards/DepreciationSchedule.h"

#include "framework/data/QivError.h"
#include "framework/data/UtilCNP.h"

#include <QSet>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace pv::assets {

namespace schedule_detail {

using Wide = __int128;

// num / den rounded to the nearest integer, ties to the even neighbour.
qint64 roundQuotientHalfEven(Wide num, Wide den)
{
    if (den == 0)
        throw std::domain_error("depreciation: division by zero");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide q = num / den;
    Wide r = num % den;
    if (r != 0) {
        const Wide twice = (r < 0 ? -r : r) * 2;
        const int sign = num < 0 ? -1 : 1;
        if (twice > den || (twice == den && (q % 2 != 0)))
            q += sign;
    }
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("depreciation: amount out of range");
    return qint64(q);
}

Wide pow10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// a * b / div, rounded half to even to the ten-thousandth.
Money mulDivHalfEven(Money a, Money b, qint64 div)
{
    return Money::fromRaw(roundQuotientHalfEven(Wide(a.raw()) * b.raw(), Wide(Money::Scale) * div));
}

const QString DeleteNotExecuted = QStringLiteral("Doriti stergerea amortizarilor programate dar neefectuate?");
const QString DeleteAlreadyProgrammed = QStringLiteral("Doriti stergerea amortizarilor deja programate?");

// What the walk over the existing rows leaves: the rows kept, what they have
// already depreciated, and how many months they hold.
struct Walk {
    QVector<ScheduleRow> kept;
    QVector<ScheduleRow> counted; // monthly rows that count as months, in walk order
    Money remaining;
    int months = 0;
    QDate latest;                 // latest date of a kept row
};

// Every row not yet executed goes when the user lets it; every kept row
// counts: its amount is depreciated already and, unless it is a correction,
// it is a month of the service life. (Counting the kept rows also in the real
// schedule keeps a regenerated schedule from running beside them.)
Walk walkRows(const ScheduleInput& in, bool deleteUnexecuted)
{
    Walk w;
    w.remaining = in.initialValue;
    for (const ScheduleRow& row : in.rows) {
        if (!row.executed() && deleteUnexecuted)
            continue;
        w.kept.append(row);
        w.remaining -= row.amount;
        if (row.kind == 0) {
            ++w.months;
            w.counted.append(row);
        }
        if (!w.latest.isValid() || row.date > w.latest)
            w.latest = row.date;
    }
    return w;
}

bool ask(const ScheduleQuestions& q, const QString& text)
{
    return q.deleteUnexecuted ? q.deleteUnexecuted(text) : false;
}

[[noreturn]] void refuseNoMonthLeft()
{
    RaiseError(QStringLiteral("Nu a mai ramas nicio luna de amortizat!"));
}

// A year's amount over `months` rows dated from `next` on, each on the first
// day of the month after the one before; the year's last month takes the rest.
void appendMonthly(QVector<ScheduleRow>& out, QDate& next, Money yearAmount, int months)
{
    const Money m = divideHalfEven(yearAmount, 12, 2);
    for (int i = 1; i <= months; ++i) {
        ScheduleRow row;
        row.date = next;
        row.amount = i == months ? yearAmount - m * qint64(months - 1) : m;
        out.append(row);
        next = FirstDayOfNextMonth(next);
    }
}

// The first month of a schedule by the year's months: the month after the
// last row kept, else the card's first month of depreciation (the month
// after its commissioning), whatever the day the schedule is generated;
// only a card without that date starts after the server's date.
QDate startAfter(const ScheduleInput& in, const Walk& w)
{
    if (w.latest.isValid())
        return FirstDayOfNextMonth(w.latest);
    if (in.beginDate.isValid())
        return QDate(in.beginDate.year(), in.beginDate.month(), 1);
    return FirstDayOfNextMonth(in.today);
}

ScheduleOutcome linear(ScheduleKind kind, const ScheduleInput& in, const ScheduleQuestions& q)
{
    ScheduleOutcome out;
    Walk w;
    QDate start;
    int months = 0;
    Money lastCounted;
    if (kind == ScheduleKind::Programmed) {
        // Rows not executed go only after the first open month: the months
        // before it are closed and keep what they hold.
        const QDate s = in.firstWorkingMonthStart;
        const bool yes = ask(q, DeleteNotExecuted);
        w.remaining = in.initialValue;
        start = in.beginDate;
        QSet<qint64> documents;
        for (const ScheduleRow& row : in.rows) {
            if (!row.executed() && yes && (!s.isValid() || row.date > s))
                continue;
            w.kept.append(row);
            const QDate after = LastDayOfNextMonth(row.date);
            if (!start.isValid() || after > start)
                start = after;
            // A document that executed several rows after the first open month
            // counts once: its other rows repeat the same depreciation.
            const bool repeated = row.executed() && documents.contains(*row.idDocument) && s.isValid()
                                  && row.date >= s;
            if (row.executed())
                documents.insert(*row.idDocument);
            if (repeated)
                continue;
            w.remaining -= row.amount;
            if (row.kind == 0) {
                ++w.months;
                w.counted.append(row);
                lastCounted = row.amount;
            }
        }
        if (in.backInServiceDate)
            start = FirstDayOfNextMonth(*in.backInServiceDate);
        months = in.serviceMonths - w.months;
        if (q.startAndMonths && !q.startAndMonths(start, months))
            return out;
    } else {
        w = walkRows(in, !in.rows.isEmpty() && ask(q, DeleteAlreadyProgrammed));
        start = in.beginDate;
        if (w.latest.isValid()) {
            const QDate after = LastDayOfNextMonth(w.latest);
            if (!start.isValid() || after > start)
                start = after;
        }
        months = in.serviceMonths - w.months;
    }
    if (months < 1)
        refuseNoMonthLeft();
    if (!start.isValid())
        RaiseError(QStringLiteral("Completati data de incepere a amortizarii!"));

    Money p = divideHalfEven(w.remaining, months, 2);
    Money last = w.remaining - p * qint64(months - 1);
    if (kind == ScheduleKind::Programmed && !w.counted.isEmpty() && p != lastCounted && q.correctPrevious
        && q.correctPrevious()) {
        // Every month of the service life at the same amount: the months
        // already depreciated are corrected by one row, month by month.
        const Money done = in.initialValue - w.remaining;
        p = divideHalfEven(in.initialValue, in.serviceMonths, 2);
        last = in.initialValue - p * qint64(in.serviceMonths - 1);
        months = in.serviceMonths - w.months;
        if (months < 1)
            refuseNoMonthLeft();
        const Money correction = p * qint64(w.months) - done;
        if (!correction.isZero()) {
            ScheduleRow row;
            row.kind = 1;
            row.amount = correction;
            row.date = FirstDayOfNextMonth(start);
            out.added.append(row);
            for (const ScheduleRow& counted : w.counted)
                out.details.append({counted.date, p - counted.amount});
        }
    }
    QDate date = start;
    for (int i = 1; i <= months; ++i) {
        ScheduleRow row;
        row.date = date;
        row.amount = i == months ? last : p;
        out.added.append(row);
        date = LastDayOfNextMonth(date);
    }
    out.kept = w.kept;
    out.generated = true;
    return out;
}

ScheduleOutcome accelerated(ScheduleKind kind, const ScheduleInput& in, const ScheduleQuestions& q)
{
    const bool mayAsk = kind == ScheduleKind::Programmed || !in.rows.isEmpty();
    const Walk w = walkRows(in, mayAsk && ask(q, kind == ScheduleKind::Programmed ? DeleteNotExecuted
                                                                                    : DeleteAlreadyProgrammed));
    const int m = in.serviceMonths - w.months;
    if (m < 1)
        refuseNoMonthLeft();
    if (m < 12)
        RaiseError(QStringLiteral("Durata de functionare este mai mic de un an!"));
    ScheduleOutcome out;
    QDate next = startAfter(in, w);
    const Money r = w.remaining;
    if (m == 12) {
        // With one year left the second half has no later month: the whole
        // rest goes over the twelve months, as a straight line.
        appendMonthly(out.added, next, r, 12);
    } else {
        const Money first = divideHalfEven(r, 24, 2);
        const Money later = divideHalfEven(r, 2 * m - 24, 2);
        const Money last = r - first * 12 - later * qint64(m - 13);
        for (int i = 1; i <= m; ++i) {
            ScheduleRow row;
            row.date = next;
            row.amount = i == m ? last : (i <= 12 ? first : later);
            out.added.append(row);
            next = FirstDayOfNextMonth(next);
        }
    }
    out.kept = w.kept;
    out.generated = true;
    return out;
}

struct DecliningRates {
    int years = 0;
    int partialMonths = 0; // months of the last year when it is not whole
    Money rate;            // declining rate, percent
};

DecliningRates decliningRates(int months)
{
    DecliningRates d;
    d.years = months / 12;
    d.partialMonths = months % 12;
    if (d.partialMonths > 0)
        ++d.years;
    const Money straight = divideHalfEven(Money::fromInt(100), d.years);
    const Money coefficient = d.years <= 5 ? Money::fromRaw(15000) : (d.years <= 10 ? Money::fromInt(2)
                                                                                      : Money::fromRaw(25000));
    d.rate = mulDivHalfEven(straight, coefficient, 1);
    return d;
}

ScheduleOutcome degressive(ScheduleKind kind, const ScheduleInput& in, const ScheduleQuestions& q)
{
    const bool mayAsk = kind == ScheduleKind::Programmed || !in.rows.isEmpty();
    const Walk w = walkRows(in, mayAsk && ask(q, kind == ScheduleKind::Programmed ? DeleteNotExecuted
                                                                                    : DeleteAlreadyProgrammed));
    const int m = in.serviceMonths - w.months;
    if (m < 1)
        refuseNoMonthLeft();
    const DecliningRates d = decliningRates(m);
    ScheduleOutcome out;
    QDate next = startAfter(in, w);
    Money r = w.remaining;
    Money e;
    bool switched = false;
    for (int i = 1; i <= d.years; ++i) {
        if (!switched) {
            e = mulDivHalfEven(r, d.rate, 100);
            const Money straight = divideHalfEven(r, d.years - i + 1);
            if (!(e > straight)) {
                e = straight;
                switched = true;
            }
            // A rate above 100 % (one year left) never takes more than is left.
            e = std::min(e, r);
            r -= e;
        }
        const int months = i == d.years && d.partialMonths > 0 ? d.partialMonths : 12;
        appendMonthly(out.added, next, e, months);
    }
    out.kept = w.kept;
    out.generated = true;
    return out;
}

ScheduleOutcome degressive2(ScheduleKind kind, const ScheduleInput& in, const ScheduleQuestions& q)
{
    const bool mayAsk = kind == ScheduleKind::Programmed || !in.rows.isEmpty();
    const Walk w = walkRows(in, mayAsk && ask(q, DeleteNotExecuted));
    const int m = in.serviceMonths - w.months;
    if (m < 1)
        refuseNoMonthLeft();
    const DecliningRates d = decliningRates(m);
    // The straight-line years are 100 / rate and the declining years what is
    // left of the service life after twice that many: the value is recovered
    // over a period shorter than the service life, which the card's end date
    // then follows. One year left (a rate of 150 %) gives no straight-line
    // year: the declining year takes what is left, over the months left.
    const int straightYears = int(Money::fromInt(100).raw() / d.rate.raw());
    const int decliningYears = d.years - 2 * straightYears;
    ScheduleOutcome out;
    QDate next = startAfter(in, w);
    Money r = w.remaining;
    for (int i = 1; i <= decliningYears; ++i) {
        const Money e = std::min(mulDivHalfEven(r, d.rate, 100), r);
        r -= e;
        const bool lastOfAll = straightYears == 0 && i == decliningYears;
        appendMonthly(out.added, next, e, lastOfAll && d.partialMonths > 0 ? d.partialMonths : 12);
    }
    if (straightYears > 0) {
        const Money e = divideHalfEven(r, straightYears);
        for (int i = 1; i <= straightYears; ++i)
            appendMonthly(out.added, next, e, i == straightYears && d.partialMonths > 0 ? d.partialMonths : 12);
    }
    out.kept = w.kept;
    out.generated = true;
    return out;
}

} // namespace schedule_detail

std::optional<DepreciationMethod> depreciationMethodOfCode(const QString& code)
{
    if (code == QLatin1String("AMLIN"))
        return DepreciationMethod::Linear;
    if (code == QLatin1String("AMACC"))
        return DepreciationMethod::Accelerated;
    if (code == QLatin1String("AMDEGRED"))
        return DepreciationMethod::Degressive;
    if (code == QLatin1String("AMDEG2RED"))
        return DepreciationMethod::Degressive2;
    return std::nullopt;
}

Money roundToCentsHalfEven(Money value)
{
    return Money::fromRaw(schedule_detail::roundQuotientHalfEven(value.raw(), 100) * 100);
}

Money divideHalfEven(Money a, qint64 n, int decimals)
{
    using namespace schedule_detail;
    if (decimals < 0 || decimals > 4)
        throw std::invalid_argument("depreciation: decimals out of range");
    const Wide unit = pow10(4 - decimals);
    return Money::fromRaw(qint64(roundQuotientHalfEven(Wide(a.raw()), Wide(n) * unit) * unit));
}

QVector<ScheduleRow> ScheduleOutcome::rows() const
{
    QVector<ScheduleRow> all = kept;
    all += added;
    std::stable_sort(all.begin(), all.end(), [](const ScheduleRow& a, const ScheduleRow& b) { return a.date < b.date; });
    return all;
}

Money ScheduleOutcome::total() const
{
    Money sum;
    for (const ScheduleRow& row : kept)
        sum += row.amount;
    for (const ScheduleRow& row : added)
        sum += row.amount;
    return sum;
}

ScheduleOutcome generateSchedule(DepreciationMethod method, ScheduleKind kind, const ScheduleInput& input,
                                 const ScheduleQuestions& questions)
{
    using namespace schedule_detail;
    switch (method) {
    case DepreciationMethod::Linear:
        return linear(kind, input, questions);
    case DepreciationMethod::Accelerated:
        return accelerated(kind, input, questions);
    case DepreciationMethod::Degressive:
        return degressive(kind, input, questions);
    case DepreciationMethod::Degressive2:
        return degressive2(kind, input, questions);
    }
    return {};
}

} // namespace pv::assets
