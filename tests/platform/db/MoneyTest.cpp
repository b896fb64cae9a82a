/*
 * Checks that Money keeps amounts as a whole number of ten-thousandths in a qint64 and never
 * silently wraps. Text, doubles and whole units go in, and the tests compare the raw count or the
 * printed text that comes out. Input that can't be held gives an empty optional from parse and the
 * try functions, while fromDouble, fromInt and the arithmetic throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/db/Money.h"

using pv::Money;

TEST(Money, ParsesAndPrintsExactly)
{
    // The raw value is the amount times 10000, so "1234.5678" must give 12345678. The printed text
    // has four decimals even when the input has fewer, more or an exponent.
    struct Case { const char* in; qint64 raw; const char* out; };
    const Case cases[] = {
        {"1234.5678", 12345678, "1234.5678"},
        {"-0.0001", -1, "-0.0001"},
        {"1 234,5", 12345000, "1234.5000"},
        {".5", 5000, "0.5000"},
        {"2.00005", 20001, "2.0001"},     // half away from zero
        {"-2.00005", -20001, "-2.0001"},
        {"1e3", 10000000, "1000.0000"},
        {"922337203685477.5807", 9223372036854775807LL, "922337203685477.5807"},
    };
    // The ASSERT ends the test on an empty result, because the lines after it dereference the
    // optional.
    for (const Case& c : cases) {
        auto m = Money::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->raw(), c.raw) << c.in;
        EXPECT_EQ(m->toString(), QString::fromUtf8(c.out)) << c.in;
    }
    // The last text is one ten-thousandth above the largest qint64 count, 9223372036854775807,
    // which the table above still accepts.
    for (const char* bad : {"", "abc", "1.2.3", "--1", "1e99", "922337203685477.5808"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, DoublesRoundAsWritten)
{
    // The sum is slightly more than 0.3 in binary, yet must land on exactly 3000.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Money::fromDouble(1.00005).raw(), 10001);
    EXPECT_EQ(Money::fromDouble(-19.99).raw(), -199900);
}

TEST(Money, ArithmeticRoundsToFourDecimals)
{
    const Money price = *Money::parse(QStringLiteral("3.3333"));
    const Money qty = *Money::parse(QStringLiteral("3"));
    EXPECT_EQ((price * qty).toString(), QStringLiteral("9.9999"));
    // 10 / 3 is 33333.33 ten-thousandths and goes down to 33333; 20 / 3 is 66666.67 and goes up to
    // 66667.
    EXPECT_EQ((Money::fromInt(10) / qty).toString(), QStringLiteral("3.3333"));
    EXPECT_EQ((Money::fromInt(20) / qty).toString(), QStringLiteral("6.6667"));
    EXPECT_EQ(Money::fromRaw(12345).toString(2), QStringLiteral("1.23"));
    // 1.2350 is a tie at two decimals and moves away from zero, as its negative does below.
    EXPECT_EQ(Money::fromRaw(12350).toString(2), QStringLiteral("1.24"));
    EXPECT_EQ(Money::fromRaw(-12350).toString(2), QStringLiteral("-1.24"));
    EXPECT_THROW(Money::fromInt(1) / Money(), std::domain_error);
}

TEST(Money, NeverWrapsBeyondItsRange)
{
    // The texts with 0x0665 and 0xFF15 hold Unicode digits outside ASCII, which must not count as
    // digits. The negative tie would round to -9223372036854775808, which a qint64 can hold, but
    // it is refused like the positive one.
    for (const QString& bad : {QStringLiteral("99999999999999999999999.99999"),
                               QStringLiteral("922337203685477.58075"), // rounds up past the range
                               QStringLiteral("-922337203685477.58075"), QString(QChar(0x0665)),
                               QString(QChar(0xFF15)),
                               QString(QStringLiteral("1") + QChar(0x0665) + QStringLiteral(".5")),
                               QString(QStringLiteral("0.") + QChar(0x0665))})
        EXPECT_FALSE(Money::parse(bad).has_value()) << bad.toStdString();

    EXPECT_EQ(Money::tryFromDouble(9e14)->raw(), 9000000000000000000LL);
    EXPECT_EQ(Money::tryFromInt(-922337203685477)->raw(), -9223372036854770000LL);
    // 9.3e14 is the near miss: it needs a raw count of 9.3e18, and the limit is about 9.22e18.
    for (double d : {1e15, -1e15, 9.3e14, 1e300, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(Money::tryFromDouble(d).has_value()) << d;
    EXPECT_THROW(Money::fromDouble(1e300), std::out_of_range);
    EXPECT_EQ(Money::fromDouble(std::nan("")), Money()); // not a number stays zero, as before
    for (qint64 units : {qint64(922337203685478), qint64(-922337203685478), std::numeric_limits<qint64>::max()}) {
        EXPECT_FALSE(Money::tryFromInt(units).has_value()) << units;
        EXPECT_THROW(Money::fromInt(units), std::out_of_range) << units;
    }

    const Money max = Money::fromRaw(std::numeric_limits<qint64>::max());
    const Money min = Money::fromRaw(std::numeric_limits<qint64>::min());
    // Lambdas delay each operation until it runs inside EXPECT_THROW. Dividing by raw 5000, which
    // is 0.5, doubles the maximum, and rounding the maximum to whole units goes up to
    // 922337203685478, whose raw count no longer fits.
    const std::function<Money()> overflowing[] = {
        [&] { return max + Money::fromRaw(1); },
        [&] { return min - Money::fromRaw(1); },
        [&] { return -min; },
        [&] { return max * Money::fromInt(2); },
        [&] { return max * qint64(2); },
        [&] { return Money::fromInt(100000000) * Money::fromInt(100000000); },
        [&] { return max / Money::fromRaw(5000); },
        [&] { return max.rounded(0); },
        [&] { Money m = max; m += Money::fromRaw(1); return m; },
    };
    for (std::size_t i = 0; i < std::size(overflowing); ++i)
        EXPECT_THROW(overflowing[i](), std::overflow_error) << i;
    // The extremes still print, rounded beyond the range if need be.
    EXPECT_EQ(max.toString(0), QStringLiteral("922337203685478"));
    // The minimum has no positive counterpart in qint64, so printing can't depend on negating it
    // there.
    EXPECT_EQ(min.toString(2), QStringLiteral("-922337203685477.58"));
    EXPECT_EQ(min.toString(), QStringLiteral("-922337203685477.5808"));
}
