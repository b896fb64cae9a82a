// A sum of a million amounts stays exact to the fourth decimal.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

class MoneySumTest : public pv::test::DbTest {};

TEST_P(MoneySumTest, MillionAmountsSumExactly)
{
    Connection& con = connection();
    constexpr qint64 rows = 1000000;
    // Amounts of both signs below 10^9 with four decimals, spread so that a
    // plain double sum loses the last decimal.
    constexpr qint64 mul = 982451653, mod = 19999999999981, shift = 9999999999990;
    con.executeDirect(QStringLiteral("create table M (Id integer primary key, Suma numeric(18,4))"));
    con.executeDirect(QStringLiteral("with recursive g(n) as (select 1 union all select n + 1 from g where n < ")
                      + QString::number(rows)
                      + QStringLiteral(") insert into M (Id, Suma) select n, ((cast(n as bigint) * ") + QString::number(mul)
                      + QStringLiteral(") % ") + QString::number(mod) + QStringLiteral(" - ") + QString::number(shift)
                      + QStringLiteral(") / 10000.0 from g"));
    __int128 expected = 0;
    for (qint64 n = 1; n <= rows; ++n)
        expected += (n * mul) % mod - shift;
    ASSERT_EQ(con.scalar(QStringLiteral("select count(*) from M")).toLongLong(), rows);

    double naive = 0;
    for (qint64 n = 1; n <= rows; ++n)
        naive += double((n * mul) % mod - shift) / 10000.0;
    // The case is only worth having when a double sum would be wrong.
    ASSERT_NE(pv::Money::fromDouble(naive).raw(), qint64(expected));

    for (const char* fn : {"sum", "total"}) {
        SCOPED_TRACE(fn);
        const QVariant v = con.scalar(QStringLiteral("select %1(Suma) from M").arg(QLatin1String(fn)));
        EXPECT_EQ(convertValue(v, FieldType::Money).value<pv::Money>().raw(), qint64(expected))
            << v.toString().toStdString();
    }
}

PV_INSTANTIATE_DB_TEST(MoneySumTest);

} // namespace
