#pragma once
// Fixed-point amount with four decimals, stored as a scaled 64-bit integer.
// Money and exchange rates never go through a double on their way between
// the database and the screen.

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <compare>
#include <optional>

namespace pv {

class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromInt(qint64 units) { return fromRaw(units * Scale); }
    // Rounds half away from zero to the fourth decimal.
    static Money fromDouble(double v);
    // Accepts "-1234.5678", "1 234.56", "1234,56" (one comma as the decimal
    // mark when there is no dot), "+5", ".5"; more than four decimals round
    // half away from zero. Returns nothing for anything else.
    static std::optional<Money> parse(const QString& text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // Plain text with '.' and exactly `decimals` (0..4) digits, rounded.
    QString toString(int decimals = 4) const;
    // Shortest exact text: trailing zeros of the decimals dropped.
    QString toPlainString() const;

    Money rounded(int decimals) const;

    constexpr Money operator-() const { return fromRaw(-m_raw); }
    constexpr Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    Money& operator+=(Money o) { m_raw += o.m_raw; return *this; }
    Money& operator-=(Money o) { m_raw -= o.m_raw; return *this; }
    // Product and quotient rounded half away from zero to four decimals.
    Money operator*(Money o) const;
    Money operator/(Money o) const;
    Money operator*(qint64 k) const { return fromRaw(m_raw * k); }

    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    qint64 m_raw = 0;
};

} // namespace pv

Q_DECLARE_METATYPE(pv::Money)
