// The program's hash of rows it writes equals the engine's digest of the
// same rows as stored, value kind by value kind and column affinity by
// column affinity; what it cannot tell is left to the engine.
#include <gtest/gtest.h>

#include <QDateTime>

#include "database/procedures/RowsDigest.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;
using pv::database::procedures::RowsDigest;
using pv::database::procedures::StoredRowsHash;
using pv::database::procedures::TableDigest;

namespace {

class RowsDigestTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        connection().executeDirect(QStringLiteral(
            "create table H (K integer not null, Id integer not null, N smallint, Amount numeric(15,2), "
            "Whole numeric(13,0), Name varchar(20), Note text, At timestamp(3), Unwritten numeric(15,0), "
            "primary key (K, Id))"));
    }
    // The engine's digest of table H's rows of key k, with `known` parts.
    QString digest(int k, const QHash<QString, TableDigest>& known = {})
    {
        return RowsDigest(connection(), {QStringLiteral("H")}, QStringLiteral("K = :k"),
                          params({{QStringLiteral("k"), k}}), known);
    }
};

const QStringList columns{QStringLiteral("K"),      QStringLiteral("Id"),   QStringLiteral("N"),
                          QStringLiteral("Amount"), QStringLiteral("Whole"), QStringLiteral("Name"),
                          QStringLiteral("Note"),   QStringLiteral("At")};

TEST_P(RowsDigestTest, TheRowsHashedAsWrittenGiveTheEnginesDigest)
{
    Connection& con = connection();
    const auto money = [](qint64 raw) { return QVariant::fromValue(pv::Money::fromRaw(raw)); };
    // Every kind a fill writes, into columns of every affinity: amounts with
    // and without decimals (of both signs, below a unit, large), texts that
    // read as numbers in a numeric column and as texts in a text one, a
    // number into a text column, dates, nulls and empty texts.
    QList<QVariantList> rows{
        {1, 1, 0, money(12'5000), money(7'0000), QStringLiteral("Pop"), QStringLiteral("12.50"),
         QDateTime(QDate(2025, 3, 1), QTime(0, 0))},
        {1, 2, true, money(-2500), money(-3'0000), QStringLiteral(""), 42, QDate(2024, 1, 1)},
        {1, 3, QVariant(), money(1), QStringLiteral("00123"), QStringLiteral("P4"), QString(), QVariant()},
        {1, 4, qint64(7), money(123456789'8912), QStringLiteral("-17"), QStringLiteral("\u0103\u00ee"),
         QStringLiteral("a b"), QDateTime(QDate(2025, 3, 31), QTime(23, 59, 59, 250))},
        {1, 5, 1, QStringLiteral("0.1"), QStringLiteral("17"), QStringLiteral("7"), money(3'3300), QVariant()},
    };
    if (con.engine() == Engine::SQLite) // which keeps a text that is no number as it is
        rows.append({1, 6, 1, QStringLiteral("12abc"), QStringLiteral("2025-03-01 10:00"), 1, 2, QStringLiteral("x")});
    // Many amounts with decimals: each is stored as the REAL SQLite parses
    // from its text, or rounded to the column's scale by PostgreSQL.
    quint64 x = 88172645463325252ULL;
    for (int id = 7; id < 2007; ++id) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        const qint64 raw = qint64(x % 20'000'000'000'000ULL) - 10'000'000'000'000LL;
        rows.append({1, id, id % 3, money(raw), money(raw - raw % 10000), QStringLiteral("N%1").arg(id),
                     QVariant(), QVariant()});
    }
    con.insertRows(QStringLiteral("H"), columns, rows);

    StoredRowsHash hash(con, QStringLiteral("H"), columns);
    for (const QVariantList& r : rows)
        hash.add(r);
    ASSERT_TRUE(hash.usable());
    EXPECT_EQ(hash.digest().rows, rows.size());
    const QString engine = digest(1);
    EXPECT_EQ(digest(1, {{QStringLiteral("H"), hash.digest()}}), engine);
    // A value changed by the column's least step in the table: the
    // engine's digest no longer matches the program's.
    con.executeDirect(QStringLiteral("update H set Amount = Amount + 0.01 where K = 1 and Id = 100"));
    EXPECT_NE(digest(1), engine);
}

TEST_P(RowsDigestTest, WhatItCannotTellIsLeftToTheEngine)
{
    Connection& con = connection();
    // A text that may read as a number in forms it does not follow, and an
    // unwritten column with a default.
    for (const QVariant& v : {QVariant(QStringLiteral("1e5")), QVariant(QStringLiteral(" 5")),
                              QVariant(QStringLiteral("+5")), QVariant(QStringLiteral("5.")),
                              QVariant(QStringLiteral("2025-03-01"))}) {
        StoredRowsHash hash(con, QStringLiteral("H"), columns);
        hash.add({2, 1, 0, v, 1, QStringLiteral("x"), QVariant(), QVariant()});
        EXPECT_FALSE(hash.usable()) << v.toString().toStdString();
    }
    con.executeDirect(QStringLiteral("create table HD (K integer not null primary key, F smallint default 1)"));
    EXPECT_FALSE(StoredRowsHash(con, QStringLiteral("HD"), {QStringLiteral("K")}).usable());
    EXPECT_TRUE(StoredRowsHash(con, QStringLiteral("HD"), {QStringLiteral("K"), QStringLiteral("F")}).usable());
    // A text longer than its column, which the server would refuse.
    if (con.engine() == Engine::PostgreSQL) {
        StoredRowsHash hash(con, QStringLiteral("H"), columns);
        hash.add({2, 1, 0, 1, 1, QString(21, QLatin1Char('x')), QVariant(), QVariant()});
        EXPECT_FALSE(hash.usable());
    }
}

PV_INSTANTIATE_DB_TEST(RowsDigestTest);

} // namespace
