#pragma once
// Fixed-point amount with four decimals, stored as a scaled 64-bit integer.
// Money and exchange rates never go through a double on their way between
// the database and the screen.

#include <QMetaType>
#include <QString>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <optional>
#include <stdexcept>

namespace pv {

class Money {
public:
    static constexpr qint64 Scale = 10000;

    // An amount beyond the range (about +-922 337 203 685 477.5807) is never
    // wrapped: the conversions below refuse it (nothing, or
    // std::out_of_range), the arithmetic throws std::overflow_error.
    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromInt(qint64 units)
    {
        if (auto m = tryFromInt(units))
            return *m;
        throw std::out_of_range("Money: amount out of range");
    }
    static constexpr std::optional<Money> tryFromInt(qint64 units)
    {
        if (units > MaxRaw / Scale || units < MinRaw / Scale)
            return std::nullopt;
        return fromRaw(units * Scale);
    }
    // Rounds half away from zero to the fourth decimal. A double that is not
    // finite gives zero; one beyond the range throws std::out_of_range.
    static Money fromDouble(double v);
    // The same, giving nothing for a double that is not finite or is beyond the range.
    static std::optional<Money> tryFromDouble(double v);
    // Accepts "-1234.5678", "1 234.56", "1234,56" (one comma as the decimal
    // mark when there is no dot), "+5", ".5"; more than four decimals round
    // half away from zero. Returns nothing for anything else: digits other
    // than the ASCII 0-9, and an amount beyond the range.
    static std::optional<Money> parse(const QString& text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / double(Scale); }
    // Plain text with '.' and exactly `decimals` (0..4) digits, rounded.
    QString toString(int decimals = 4) const;
    // Shortest exact text: trailing zeros of the decimals dropped.
    QString toPlainString() const;

    Money rounded(int decimals) const;
    // Whole lei as the tax authority takes them: under 50 bani dropped, 50
    // bani and above up (a half away from zero, never to the even leu).
    // Every amount a declaration states in whole lei goes through here.
    Money wholeLei() const { return rounded(0); }

    constexpr Money operator-() const
    {
        if (m_raw == MinRaw)
            overflow();
        return fromRaw(-m_raw);
    }
    constexpr Money operator+(Money o) const
    {
        qint64 r = 0;
        if (__builtin_add_overflow(m_raw, o.m_raw, &r))
            overflow();
        return fromRaw(r);
    }
    constexpr Money operator-(Money o) const
    {
        qint64 r = 0;
        if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
            overflow();
        return fromRaw(r);
    }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    // Product and quotient rounded half away from zero to four decimals.
    Money operator*(Money o) const;
    Money operator/(Money o) const;
    Money operator*(qint64 k) const
    {
        qint64 r = 0;
        if (__builtin_mul_overflow(m_raw, k, &r))
            overflow();
        return fromRaw(r);
    }

    constexpr auto operator<=>(const Money&) const = default;
    constexpr bool isZero() const { return m_raw == 0; }

private:
    static constexpr qint64 MaxRaw = std::numeric_limits<qint64>::max();
    static constexpr qint64 MinRaw = std::numeric_limits<qint64>::min();
    [[noreturn]] static void overflow() { throw std::overflow_error("Money: amount out of range"); }

    qint64 m_raw = 0;
};

} // namespace pv

Q_DECLARE_METATYPE(pv::Money)
