#include "platform/db/Money.h"
#include "platform/db/DbTypes.h"

#include <QLocale>
#include <cmath>
#include <stdexcept>
#include <limits>

namespace pv {

namespace {
// The quotient rounded half away from zero, kept wide: callers check that it
// fits before they make an amount of it.
__int128 divRound(__int128 num, __int128 den)
{
    if (den < 0) { num = -num; den = -den; }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) r = -r;
    if (2 * r >= den) q += (num < 0 ? -1 : 1);
    return q;
}

bool fitsRaw(__int128 v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

Money checkedRaw(__int128 v)
{
    if (!fitsRaw(v))
        throw std::overflow_error("Money: amount out of range");
    return Money::fromRaw(qint64(v));
}
} // namespace

Money Money::fromDouble(double v)
{
    if (!std::isfinite(v))
        return Money();
    if (auto m = tryFromDouble(v))
        return *m;
    throw std::out_of_range("Money: amount out of range");
}

std::optional<Money> Money::tryFromDouble(double v)
{
    // 2^63 raw units bound the range; beyond it no rounding below is defined.
    if (!std::isfinite(v) || !(std::fabs(v) * double(Scale) < 9223372036854775808.0))
        return std::nullopt;
    // Fast path for the usual case, a double that came from an amount with
    // at most four decimals: below 1e11 two such amounts never share a
    // double, so when the rounded amount reads back as exactly this double it
    // is the amount the shortest text below would give.
    if (std::fabs(v) < 1e11) {
        const qint64 r = std::llround(v * double(Scale));
        if (double(r) / double(Scale) == v)
            return fromRaw(r);
    }
    // Go through the shortest decimal text of the double so that 0.1 + 0.2
    // style noise and values like 1.00005 (stored as 1.0000499999...) round
    // the way a person reading the number expects.
    const QString text = QString::number(v, 'g', 17);
    const QString shortText = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (auto m = parse(shortText))
        return *m;
    if (auto m = parse(text))
        return *m;
    return fromRaw(qint64(std::llround(v * double(Scale))));
}

std::optional<Money> Money::parse(const QString& input)
{
    // Changed only where it needs to be: a shared copy of the caller's text
    // is not copied again for each character looked at.
    QString text = input.trimmed();
    if (text.contains(QLatin1Char(' ')))
        text.remove(QLatin1Char(' '));
    if (text.contains(QChar(0x00A0)))
        text.remove(QChar(0x00A0));
    if (!text.contains(QLatin1Char('.')) && text.count(QLatin1Char(',')) == 1)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    QStringView s = text;
    if (s.isEmpty())
        return std::nullopt;
    // Exponent form, as SQLite or a double's text may give it.
    int exponent = 0;
    const int e = s.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        bool ok = false;
        exponent = s.mid(e + 1).toInt(&ok);
        if (!ok || exponent > 30 || exponent < -30)
            return std::nullopt;
        s = s.left(e);
    }
    bool negative = false;
    int i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    __int128 digits = 0;
    int fractionDigits = 0;
    bool seenDot = false, seenDigit = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.')) {
            if (seenDot) return std::nullopt;
            seenDot = true;
            continue;
        }
        if (!db::isAsciiDigit(c))
            return std::nullopt;
        seenDigit = true;
        if (digits > (__int128(1) << 100))
            return std::nullopt;
        digits = digits * 10 + (c.unicode() - '0');
        if (seenDot) ++fractionDigits;
    }
    if (!seenDigit)
        return std::nullopt;
    int shift = 4 - fractionDigits + exponent; // power of ten to apply
    __int128 value = digits;
    if (shift >= 0) {
        for (int k = 0; k < shift; ++k) {
            value *= 10;
            if (value > __int128(std::numeric_limits<qint64>::max()))
                return std::nullopt;
        }
    } else {
        __int128 den = 1;
        for (int k = 0; k < -shift && k < 38; ++k) den *= 10;
        value = divRound(value, den);
    }
    // Checked after rounding: many nines may round up past the range.
    if (value > __int128(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return fromRaw(negative ? -qint64(value) : qint64(value));
}

QString Money::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 unit = 1;
    for (int k = decimals; k < 4; ++k) unit *= 10;
    // Rounded wide: the largest amounts round past the range and still print.
    const __int128 v = divRound(m_raw, unit) * unit;
    const bool negative = v < 0;
    const __int128 a = negative ? -v : v;
    QString out = QString::number(quint64(a / Scale));
    if (decimals > 0) {
        QString frac = QString::number(quint64(a % Scale)).rightJustified(4, QLatin1Char('0'));
        out += QLatin1Char('.') + frac.left(decimals);
    }
    if (negative)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString Money::toPlainString() const
{
    QString s = toString(4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

Money Money::rounded(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    qint64 unit = 1;
    for (int k = decimals; k < 4; ++k) unit *= 10;
    if (unit == 1)
        return *this;
    return checkedRaw(divRound(m_raw, unit) * unit);
}

Money Money::operator*(Money o) const
{
    return checkedRaw(divRound(__int128(m_raw) * o.m_raw, Scale));
}

Money Money::operator/(Money o) const
{
    if (o.m_raw == 0)
        throw std::domain_error("Money: division by zero");
    return checkedRaw(divRound(__int128(m_raw) * Scale, o.m_raw));
}

} // namespace pv
