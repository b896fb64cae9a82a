/*
 * Translates between what the database drivers deliver and the types the program works with:
 * declared column types to FieldType, and numbers, amounts and date-times to and from their stored
 * text. convertValue is the centre; it passes integers to integerWithin, amount text to
 * plainDecimal and then Money::parse, and date text to parseStorageDateTime. Date reading has two
 * routes, one building a QDateTime through localDateTime and one, storageDayTime, that yields a
 * plain number and declines days near a change of zone offset. Both rely on per-thread caches of
 * zone data, filled on first use and emptied when they grow too large.
 */
#include "platform/db/DbTypes.h"
#include "platform/db/RowAmount.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <optional>

namespace {
// glibc re-reads the time-zone file on every local-time conversion while TZ
// is unset, which made reading date-times several times slower than the
// query itself. Naming the system zone once (Qt reads ":/etc/localtime" as
// the system zone) keeps the same zone without the file checks.
const bool localZonePinned = [] {
    // Runs while statics are initialised; the constant exists to trigger it. Changing the
    // environment later could race with other threads reading it. A TZ that is already set is
    // respected.
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();
} // namespace

namespace pv::db {

QString engineName(Engine e)
{
    return e == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Unknown: return QStringLiteral("unknown");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::SmallInt: return QStringLiteral("smallint");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::LargeInt: return QStringLiteral("largeint");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::Money: return QStringLiteral("money");
    case FieldType::String: return QStringLiteral("string");
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("datetime");
    case FieldType::Blob: return QStringLiteral("blob");
    }
    // Reached only by a value outside the enumerators. Having no default label lets the compiler
    // warn when a new enumerator lacks a case.
    return QString();
}

// Compares prefixes, so lengths and precisions do not matter: "numeric(18,4)" is Money and
// "character varying(20)" is String. A declaration that matches nothing is Unknown, which
// convertValue passes through unchanged.
FieldType fieldTypeFromDeclaration(const QString& declared)
{
    const QString d = declared.trimmed().toLower();
    if (d.isEmpty())
        return FieldType::Unknown;
    auto starts = [&](const char* p) { return d.startsWith(QLatin1String(p)); };
    // The longer integer names must be tested before the bare "int" below, which is a prefix of
    // "int8" and "int2" and would make both Integer.
    if (starts("bigint") || starts("int8"))
        return FieldType::LargeInt;
    if (starts("smallint") || starts("int2") || starts("tinyint"))
        return FieldType::SmallInt;
    if (starts("int") || d == QLatin1String("serial") || starts("int4"))
        return FieldType::Integer;
    if (starts("bit") || starts("bool"))
        return FieldType::Boolean;
    if (starts("numeric") || starts("decimal") || starts("money") || starts("smallmoney"))
        return FieldType::Money;
    if (starts("real") || starts("float") || starts("double"))
        return FieldType::Float;
    if (starts("timestamp") || starts("datetime") || starts("smalldatetime"))
        return FieldType::DateTime;
    if (d == QLatin1String("date"))
        return FieldType::Date;
    if (starts("text") || starts("ntext") || starts("memo"))
        return FieldType::Memo;
    if (starts("blob") || starts("bytea") || starts("varbinary") || starts("image"))
        return FieldType::Blob;
    if (starts("varchar") || starts("nvarchar") || starts("char") || starts("nchar")
        || starts("character") || starts("string") || starts("uuid") || starts("name"))
        return FieldType::String;
    return FieldType::Unknown;
}

// Replaces each surrogate without a partner by U+FFFD, one unit for one, so length and positions
// stay the same. Valid pairs are kept.
QString wellFormedText(const QString& s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    // The common case (no surrogates at all) returns the shared text as it is.
    while (i < n && !s[i].isSurrogate())
        ++i;
    if (i == n)
        return s;
    QString out = s;
    // data() detaches the copy, so writing through d leaves the caller's string alone. The scan
    // goes on from the first surrogate already found.
    QChar* d = out.data();
    for (; i < n; ++i) {
        if (!d[i].isSurrogate())
            continue;
        if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            // Steps over the low half as well; otherwise the next turn would see it alone and
            // replace it.
            ++i;
            continue;
        }
        d[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

// Without the parentheses, a minus sign written just before a negative number would form "--",
// which starts a comment in SQL.
QString sqlNumberText(const QString& number)
{
    if (number.startsWith(QLatin1Char('-')))
        return QLatin1Char('(') + number + QLatin1Char(')');
    return number;
}

// Writes the date and time as dt itself shows them, without converting the zone or noting an
// offset. For years 1 to 9999 the result has the form parseStorageDateTime reads back.
QString formatStorageDateTime(const QDateTime& dt)
{
    const QDate d = dt.date();
    // The fixed layout has room for four year digits; other years and invalid values go to Qt's
    // formatter.
    if (!dt.isValid() || d.year() < 1 || d.year() > 9999)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    // Written digit by digit: the locale's general formatting is slow, and
    // a declaration's import stores tens of thousands of dates.
    const QTime t = dt.time();
    char16_t out[23];
    // Fills from the right and pads with zeros: put(20, 7, 3) writes "007". Each value must fit
    // its width, as higher digits would be dropped.
    auto put = [&](int at, int value, int digits) {
        for (int k = digits - 1; k >= 0; --k, value /= 10)
            out[at + k] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    out[4] = u'-';
    put(5, d.month(), 2);
    out[7] = u'-';
    put(8, d.day(), 2);
    out[10] = u' ';
    put(11, t.hour(), 2);
    out[13] = u':';
    put(14, t.minute(), 2);
    out[16] = u':';
    put(17, t.second(), 2);
    out[19] = u'.';
    put(20, t.msec(), 3);
    // The length is given because the buffer has no terminating zero.
    return QString(reinterpret_cast<const QChar*>(out), 23);
}

namespace {
// A double rounded to a whole number in [lo, hi]; nothing for one outside
// (or not a number), so that no cast is left undefined.
std::optional<qint64> roundedWithin(double d, qint64 lo, qint64 hi)
{
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double r = std::round(d);
    // -2^63 and 2^63 are exact doubles; hi itself may not be.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return std::nullopt;
    // The cast is exact now, so the limits are compared as integers and not as doubles that may
    // have been rounded.
    const qint64 i = qint64(r);
    if (i < lo || i > hi)
        return std::nullopt;
    return i;
}

// A whole number of any integer-like value, checked against [lo, hi].
std::optional<qint64> integerWithin(const QVariant& v, qint64 lo, qint64 hi)
{
    // Numbers with a fraction are rounded, but text must be a whole number: 12.5 as a double gives
    // 13, while "12.5" as text gives nothing.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return roundedWithin(v.toDouble(), lo, hi);
    case QMetaType::ULongLong: {
        const quint64 u = v.toULongLong();
        // Compared unsigned, because values from 2^63 up would turn negative if cast first. This
        // expects hi not to be negative and lo not to be above zero, as in the calls from
        // convertValue.
        if (u > quint64(hi))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (!ok || i < lo || i > hi)
            return std::nullopt;
        return i;
    }
    default: {
        // The id of a custom type is not a compile-time constant, so Money cannot have a case
        // label of its own.
        if (v.typeId() == qMetaTypeId<pv::Money>()) {
            // Whole units, rounded half away from zero as Money::rounded(0) does.
            const qint64 raw = v.value<pv::Money>().raw();
            // Division truncates toward zero and the remainder takes the sign of raw. With a scale
            // of 10000, -2.5 is raw -25000: units -2, rest -5000, and twice 5000 reaches the
            // scale, so the result is -3.
            qint64 units = raw / pv::Money::Scale;
            const qint64 rest = raw % pv::Money::Scale;
            if (2 * (rest < 0 ? -rest : rest) >= pv::Money::Scale)
                units += raw < 0 ? -1 : 1;
            if (units < lo || units > hi)
                return std::nullopt;
            return units;
        }
        bool ok = false;
        const qint64 i = v.toLongLong(&ok);
        if (!ok || i < lo || i > hi)
            return std::nullopt;
        return i;
    }
    }
}

// Reads exactly n ASCII digits and checks the length itself, so callers may pass a position near
// the end. On failure out is left untouched.
bool digitsAt(const QString& s, int pos, int n, int& out)
{
    if (pos + n > s.size())
        return false;
    int v = 0;
    for (int i = pos; i < pos + n; ++i) {
        const ushort c = s[i].unicode();
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}
} // namespace

// A local date-time built from the epoch with the zone offset of its hour,
// kept per thread: QDateTime's own constructor runs the C library's mktime
// every time, which made it the dearest step of reading a row. An hour in
// which the offset changes (daylight saving) takes the constructor.
// The text PostgreSQL gives for numeric(18,4), "-123.4500": read directly;
// anything else (more decimals, exponents, spaces) goes to Money::parse.
template <class View>
static std::optional<pv::Money> plainDecimalOf(View s)
{
    // Works for UTF-16 and Latin-1 views alike by going through unicode(). An empty result means
    // "not this simple form" and not "not a number".
    const qsizetype n = s.size();
    qsizetype i = 0;
    auto digit = [&s](qsizetype k) { return isAsciiDigit(QChar(s[k].unicode())); };
    const bool negative = n > 0 && s[0].unicode() == '-';
    if (negative)
        ++i;
    qint64 units = 0;
    int digits = 0;
    for (; i < n && digit(i); ++i) {
        // With at most 14 whole digits and 4 decimals, raw stays below 10^18 and fits in 64 bits,
        // so the sums need no overflow check. Leading zeros count as digits too.
        if (++digits > 14)
            return std::nullopt;
        units = units * 10 + (s[i].unicode() - '0');
    }
    // Turns away "", "-" and ".5"; "5." is accepted.
    if (digits == 0)
        return std::nullopt;
    qint64 frac = 0;
    int decimals = 0;
    if (i < n && s[i].unicode() == '.') {
        for (++i; i < n && digit(i); ++i) {
            if (++decimals > 4)
                return std::nullopt;
            frac = frac * 10 + (s[i].unicode() - '0');
        }
    }
    if (i != n)
        return std::nullopt;
    // Pads to four decimals: for "-123.45", frac goes from 45 to 4500 and raw is 1234500. The sign
    // is applied last, since the whole part of "-0.5" is 0 and could not carry it.
    for (int k = decimals; k < 4; ++k)
        frac *= 10;
    const qint64 raw = units * pv::Money::Scale + frac;
    return pv::Money::fromRaw(negative ? -raw : raw);
}

std::optional<pv::Money> plainDecimal(QStringView s) { return plainDecimalOf(s); }
std::optional<pv::Money> plainDecimal(QLatin1StringView s) { return plainDecimalOf(s); }

// Gives the same moment as QDateTime's constructor, by subtracting the hour's cached offset from
// the wall-clock time. Expects a valid date and time.
static QDateTime localDateTime(const QDate& date, const QTime& time)
{
    constexpr qint64 DayMs = 86400000, HourMs = 3600000, UnixEpochJulianDay = 2440588;
    // The local offset of each hour read, remembered: working it out asks
    // the time zone twice, and a list of a document per day (or the same
    // rows read again after a save) meets a new hour at nearly every row.
    // The map is emptied when it grows past a few years of hours.
    constexpr qsizetype MaxHours = 1 << 16;
    thread_local QHash<qint64, qint64> offsets;
    // Wall-clock milliseconds since 1970-01-01 00:00, counted as though the zone were UTC.
    const qint64 localMs = (date.toJulianDay() - UnixEpochJulianDay) * DayMs + time.msecsSinceStartOfDay();
    // Rounds down for times before 1970 too: -1 ms belongs to hour -1, where plain division would
    // give 0 and share the entry of the hour after the epoch.
    const qint64 hour = localMs >= 0 ? localMs / HourMs : (localMs - HourMs + 1) / HourMs;
    auto known = offsets.constFind(hour);
    if (known == offsets.constEnd()) {
        // An hour qualifies when its first and last millisecond both exist as written and have the
        // same offset. An hour skipped or split by a clock change fails, and is not cached.
        const QTime first(time.hour(), 0), last(time.hour(), 59, 59, 999);
        const QDateTime a(date, first), b(date, last);
        if (!a.isValid() || !b.isValid() || a.time() != first || b.time() != last
            || a.offsetFromUtc() != b.offsetFromUtc())
            return QDateTime(date, time);
        // Emptying must come before the insert, whose iterator is read below. The limit of 65536
        // hours is about seven and a half years.
        if (offsets.size() >= MaxHours)
            offsets.clear();
        known = offsets.insert(hour, qint64(a.offsetFromUtc()) * 1000);
    }
    // Local time less the offset is UTC: 02:00 on 1970-01-01 at two hours ahead is 7200000 -
    // 7200000 = 0.
    return QDateTime::fromMSecsSinceEpoch(localMs - *known, Qt::LocalTime);
}

// Accepts yyyy-MM-dd or yyyyMMdd, alone or followed by a space or 'T' and HH:mm, then optional
// seconds and fraction. Anything else, a zone suffix included, gives an invalid QDateTime. A date
// alone means midnight.
QDateTime parseStorageDateTime(const QString& s)
{
    // Hand-written: this runs for every date value read from SQLite.
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    int pos;
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
        if (!digitsAt(s, 0, 4, y) || !digitsAt(s, 5, 2, mo) || !digitsAt(s, 8, 2, d))
            return QDateTime();
        pos = 10;
    } else if (s.size() >= 8 && digitsAt(s, 0, 4, y) && digitsAt(s, 4, 2, mo) && digitsAt(s, 6, 2, d)) {
        pos = 8;
    } else {
        return QDateTime();
    }
    if (pos < s.size()) {
        if (s[pos] != QLatin1Char(' ') && s[pos] != QLatin1Char('T'))
            return QDateTime();
        // The size is tested before s[pos + 3] is read; keep that order.
        if (!digitsAt(s, pos + 1, 2, h) || s.size() < pos + 6 || s[pos + 3] != QLatin1Char(':')
            || !digitsAt(s, pos + 4, 2, mi))
            return QDateTime();
        pos += 6;
        if (pos < s.size() && s[pos] == QLatin1Char(':')) {
            if (!digitsAt(s, pos + 1, 2, sec))
                return QDateTime();
            pos += 3;
            if (pos < s.size() && s[pos] == QLatin1Char('.')) {
                int start = pos + 1, n = 0, frac = 0;
                // Digits after the third are read but dropped, not rounded: ".1239" is 123 ms.
                while (start + n < s.size() && isAsciiDigit(s[start + n])) {
                    if (n < 3)
                        frac = frac * 10 + (s[start + n].unicode() - '0');
                    ++n;
                }
                if (n == 0)
                    return QDateTime();
                // Scales short fractions to milliseconds: ".5" is 500, not 5.
                for (int k = n; k < 3; ++k) frac *= 10;
                ms = frac;
                pos = start + n;
            }
        }
        if (pos != s.size())
            return QDateTime();
    }
    // Only the digits have been checked so far; month 13, 30 February or hour 24 are turned away
    // by the validity test.
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return localDateTime(date, time);
}

namespace {

// The counterpart of the QString version for raw bytes, which need no terminating zero. On failure
// out is left untouched.
bool digitsAt(const char* p, std::size_t size, std::size_t pos, int n, int& out)
{
    if (pos + std::size_t(n) > size)
        return false;
    int v = 0;
    for (int k = 0; k < n; ++k) {
        const char c = p[pos + std::size_t(k)];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// Whether the local zone changes its offset on the day (or next to it: the
// zone's transitions are known by their UTC instant), worked out once a
// year from the zone's transitions. A zone that gives none and keeps no
// daylight time has one offset; any other without transitions counts every
// day as changing.
bool offsetChangesNear(int year, qint64 julianDay)
{
    // What is remembered of one year: the Julian days near a change, or every set when no day can
    // be ruled out.
    struct Year {
        bool every = false;
        QSet<qint64> days;
    };
    // Each thread works out its own years, so no lock is needed. A zone change while the program
    // runs does not reach years already cached.
    thread_local QHash<int, Year> years;
    auto known = years.constFind(year);
    if (known == years.constEnd()) {
        Year y;
        const QTimeZone zone = QTimeZone::systemTimeZone();
        if (!zone.isValid()) {
            y.every = true;
        } else if (zone.hasTransitions()) {
            // The range reaches a little into the neighbouring years, because a change around New
            // Year also marks days on the other side.
            const QDateTime from(QDate(year - 1, 12, 30), QTime(0, 0), QTimeZone::utc());
            const QDateTime to(QDate(year + 1, 1, 3), QTime(0, 0), QTimeZone::utc());
            for (const QTimeZone::OffsetData& t : zone.transitions(from, to)) {
                const qint64 day = t.atUtc.date().toJulianDay();
                // The UTC date of a change can differ by one from the local date, so both
                // neighbours are marked. A change at 01:00 UTC on 31 March marks 30 March to 1
                // April.
                for (qint64 d = day - 1; d <= day + 1; ++d)
                    y.days.insert(d);
            }
        } else {
            y.every = zone.hasDaylightTime();
        }
        // Emptied before the insert, so that known points into the map as it stands on return.
        if (years.size() > 400)
            years.clear();
        known = years.insert(year, std::move(y));
    }
    return known->every || known->days.contains(julianDay);
}

} // namespace

// Gives the wall-clock time as one number, Julian day times 86400000 plus the milliseconds of the
// day, with no zone applied: 1970-01-01 00:00:01 is 210866803201000. An empty result covers both
// malformed text and days near an offset change, so a caller cannot take it as proof of bad data.
// The compact yyyyMMdd form is not read here.
std::optional<qint64> storageDayTime(const char* p, std::size_t size)
{
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    if (size < 10 || p[4] != '-' || p[7] != '-' || !digitsAt(p, size, 0, 4, y) || !digitsAt(p, size, 5, 2, mo)
        || !digitsAt(p, size, 8, 2, d))
        return std::nullopt;
    std::size_t pos = 10;
    if (pos < size) {
        if ((p[pos] != ' ' && p[pos] != 'T') || !digitsAt(p, size, pos + 1, 2, h) || size < pos + 6 || p[pos + 3] != ':'
            || !digitsAt(p, size, pos + 4, 2, mi))
            return std::nullopt;
        pos += 6;
        if (pos < size && p[pos] == ':') {
            if (!digitsAt(p, size, pos + 1, 2, sec))
                return std::nullopt;
            pos += 3;
            if (pos < size && p[pos] == '.') {
                std::size_t start = pos + 1, n = 0;
                int frac = 0;
                // Drops digits after the third as parseStorageDateTime does; the two must agree,
                // or one stored text would give two different times.
                while (start + n < size && p[start + n] >= '0' && p[start + n] <= '9') {
                    if (n < 3)
                        frac = frac * 10 + (p[start + n] - '0');
                    ++n;
                }
                if (n == 0)
                    return std::nullopt;
                for (std::size_t k = n; k < 3; ++k)
                    frac *= 10;
                ms = frac;
                pos = start + n;
            }
        }
        if (pos != size)
            return std::nullopt;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const qint64 day = date.toJulianDay();
    // Near a change, a local time may not exist or may occur twice, so the plain number would not
    // settle which moment is meant.
    if (offsetChangesNear(y, day))
        return std::nullopt;
    constexpr qint64 MsPerDay = 86400000;
    return day * MsPerDay + time.msecsSinceStartOfDay();
}

// Null stays null for every type, and a value already of the target type comes back as it is.
// Integers, amounts and dates that cannot be converted become null instead of throwing.
QVariant convertValue(const QVariant& v, FieldType t)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    const int id = v.typeId();
    switch (t) {
    case FieldType::Unknown:
        return v;
    case FieldType::Boolean:
        if (id == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            // Text is true for these four spellings, without regard to case or edge spaces; all
            // other text is false, not null.
            return QVariant(s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("t")
                            || s == QLatin1String("da"));
        }
        return QVariant(v.toLongLong() != 0 || (id == QMetaType::Bool && v.toBool()));
    case FieldType::SmallInt:
    case FieldType::Integer: {
        if (id == QMetaType::Int)
            return v;
        // A value beyond the column's range is refused, never wrapped.
        const auto i = integerWithin(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        return i ? QVariant(int(*i)) : QVariant();
    }
    case FieldType::LargeInt: {
        if (id == QMetaType::LongLong)
            return v;
        const auto i = integerWithin(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        return i ? QVariant(*i) : QVariant();
    }
    case FieldType::Float:
        if (id == QMetaType::Double)
            return v;
        if (v.canConvert<pv::Money>() && id == qMetaTypeId<pv::Money>())
            return QVariant(v.value<pv::Money>().toDouble());
        return QVariant(v.toDouble());
    case FieldType::Money:
        if (id == qMetaTypeId<pv::Money>())
            return v;
        if (id == QMetaType::Double || id == QMetaType::Float) {
            const auto m = pv::Money::tryFromDouble(v.toDouble());
            return m ? QVariant::fromValue(*m) : QVariant();
        }
        if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
            || id == QMetaType::ULongLong) {
            // Either step may refuse: an unsigned value beyond the signed 64-bit range stops at
            // the first, an amount Money does not take at the second. Both give null.
            const auto i = integerWithin(v, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
            const auto m = i ? pv::Money::tryFromInt(*i) : std::nullopt;
            return m ? QVariant::fromValue(*m) : QVariant();
        }
        if (id == QMetaType::QString) {
            // Reads the string in place to spare a copy, which is valid only because the type id
            // was checked just above. Text it does not take goes on to Money::parse.
            if (auto m = plainDecimal(*static_cast<const QString*>(v.constData())))
                return QVariant::fromValue(*m);
        }
        if (auto m = pv::Money::parse(v.toString()))
            return QVariant::fromValue(*m);
        return QVariant();
    case FieldType::String:
    case FieldType::Memo:
        if (id == QMetaType::QString)
            return v;
        if (id == qMetaTypeId<pv::Money>())
            return QVariant(v.value<pv::Money>().toPlainString());
        // Uses the storage format, so the text can be read back by parseStorageDateTime with its
        // milliseconds.
        if (id == QMetaType::QDateTime)
            return QVariant(formatStorageDateTime(v.toDateTime()));
        return QVariant(v.toString());
    case FieldType::Date:
        if (id == QMetaType::QDate)
            return v;
        if (id == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        {
            // Text with a time part is accepted too and loses it: "2024-05-01 13:45" gives 1 May.
            const QDateTime dt = parseStorageDateTime(v.toString());
            return dt.isValid() ? QVariant(dt.date()) : QVariant();
        }
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime)
            return v;
        if (id == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        {
            const QDateTime dt = parseStorageDateTime(v.toString());
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
    case FieldType::Blob:
        if (id == QMetaType::QByteArray)
            return v;
        // Anything that is not already bytes is stored as the UTF-8 of its text.
        return QVariant(v.toString().toUtf8());
    }
    return v;
}

// For sums, where a missing value counts as zero. Unlike convertValue, it throws on a value that
// is not a number, so bad data cannot pass as nothing.
Money AmountOf(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    // Even a double is tried by its text first; fromDouble below sees only those whose text does
    // not parse.
    if (auto m = Money::parse(v.toString()))
        return *m;
    // A floating value whose text is in exponent form.
    const int type = v.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return Money::fromDouble(v.toDouble());
    throw DbError(QStringLiteral("Valoare nenumerica: %1").arg(v.toString()));
}

} // namespace pv::db
