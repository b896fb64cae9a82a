#include <gtest/gtest.h>

#include "platform/db/Money.h"

using pv::Money;

TEST(Money, ParsesAndPrintsExactly)
{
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
    for (const Case& c : cases) {
        auto m = Money::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->raw(), c.raw) << c.in;
        EXPECT_EQ(m->toString(), QString::fromUtf8(c.out)) << c.in;
    }
    for (const char* bad : {"", "abc", "1.2.3", "--1", "1e99", "922337203685477.5808"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, DoublesRoundAsWritten)
{
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_EQ(Money::fromDouble(1.00005).raw(), 10001);
    EXPECT_EQ(Money::fromDouble(-19.99).raw(), -199900);
}

TEST(Money, ArithmeticRoundsToFourDecimals)
{
    const Money price = *Money::parse(QStringLiteral("3.3333"));
    const Money qty = *Money::parse(QStringLiteral("3"));
    EXPECT_EQ((price * qty).toString(), QStringLiteral("9.9999"));
    EXPECT_EQ((Money::fromInt(10) / qty).toString(), QStringLiteral("3.3333"));
    EXPECT_EQ((Money::fromInt(20) / qty).toString(), QStringLiteral("6.6667"));
    EXPECT_EQ(Money::fromRaw(12345).toString(2), QStringLiteral("1.23"));
    EXPECT_EQ(Money::fromRaw(12350).toString(2), QStringLiteral("1.24"));
    EXPECT_EQ(Money::fromRaw(-12350).toString(2), QStringLiteral("-1.24"));
    EXPECT_THROW(Money::fromInt(1) / Money(), std::domain_error);
}
