// A sum of a million amounts stays exact to the fourth decimal.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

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

class GroupSumsTest : public pv::test::DbTest {};

// group_sums: the groups of a few keys with their exact sums, keys compared
// as GROUP BY compares them (19 and 19.0 one group, '19' another), a text
// key written back whole, an all-null sum null.
TEST_P(GroupSumsTest, SumsEachGroupExactly)
{
    Connection& con = connection();
    if (con.engine() != Engine::SQLite)
        GTEST_SKIP() << "an SQLite aggregate; PostgreSQL groups by hashing on its own";
    con.executeDirect(QStringLiteral("create table G (K1 integer, K2 text, Rate, A numeric(18,4), B numeric(18,4))"));
    con.executeDirect(QStringLiteral(
        "insert into G values (1, 'TVA19', 19, 0.1, 1), (1, 'TVA19', 19.0, 0.2, null), (2, 'TI\"9\\', 9, 100.0001, null), "
        "(1, 'TVA19', '19', 5, 5), (1, null, null, null, null), (2, 'TI\"9\\', 9, 0.0009, null), (1, 'TVA19', 19, 0.7, 2.5)"));
    const QString json = con.scalar(QStringLiteral("select group_sums(3, K1, K2, Rate, A, B) from G")).toString();
    const QJsonArray groups = QJsonDocument::fromJson(json.toUtf8()).array();
    const QStringList expected = {
        QStringLiteral("[1,\"TVA19\",19,\"1\",\"3.5\"]"),
        QStringLiteral("[2,\"TI\\\"9\\\\\",9,\"100.001\",null]"),
        QStringLiteral("[1,\"TVA19\",\"19\",\"5\",\"5\"]"),
        QStringLiteral("[1,null,null,null,null]"),
    };
    ASSERT_EQ(groups.size(), expected.size()) << json.toStdString();
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(QString::fromUtf8(QJsonDocument(groups[i].toArray()).toJson(QJsonDocument::Compact)), expected[i]);
    EXPECT_EQ(con.scalar(QStringLiteral("select group_sums(1, K1, A) from G where K1 = 3")).toString(), QStringLiteral("[]"));
    EXPECT_THROW(con.scalar(QStringLiteral("select group_sums(9, K1, A) from G")), DbError);
    EXPECT_THROW(con.scalar(QStringLiteral("select group_sums(case when K1 = 1 then 1 else 2 end, K1, K2, A) from G")), DbError);
}

PV_INSTANTIATE_DB_TEST(GroupSumsTest);

} // namespace
