// The chart of accounts on the demo company, both engines: the seeded
// statutory chart and its IFRS twin, the tree the database keeps (parents,
// levels, analytics flags), and the chart screen's rules.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class ChartTest : public pv::test::ScreenTest {
protected:
    // "parent symbol|level|has analytics" of the account of that symbol.
    QString node(const QString& table, const QString& symbol)
    {
        const auto r = programConnection().select(
            QStringLiteral("select coalesce(P.Symbol, ''), A.Level, A.HasAnalitics from %1 A "
                           "left join %1 P on P.IdAccount = A.IdParent where A.Symbol = :s")
                .arg(table),
            pv::db::params({{QStringLiteral("s"), symbol}}));
        if (r.rows.isEmpty())
            return QStringLiteral("missing");
        return QStringLiteral("%1|%2|%3").arg(r.rows[0][0].toString()).arg(r.rows[0][1].toInt()).arg(
            r.rows[0][2].toInt());
    }
    qint64 nextId(const QString& counter)
    {
        pv::db::Params p;
        p.set(QStringLiteral("@Nume"), counter);
        p.set(QStringLiteral("@NextId"), QVariant());
        programConnection().callProcedure(QStringLiteral("_GetNextId"), p);
        return p.value(QStringLiteral("@NextId")).toLongLong();
    }
};

} // namespace

TEST_P(ChartTest, TheDemoCompanyHasTheStatutoryChartAndItsIfrsTwin)
{
    struct Case {
        const char* symbol;
        const char* node;
    };
    const Case cases[] = {
        {"1", "|1|1"},          {"101", "1|2|1"},       {"1012", "101|3|0"},   {"121", "1|2|0"},
        {"401", "4|2|1"},       {"401.00001", "401|3|0"}, {"411", "4|2|1"},    {"4426", "442|3|0"},
        {"512", "5|2|1"},       {"5121", "512|3|1"},    {"5121.01", "5121|4|0"}, {"5311", "531|3|0"},
        {"607", "6|2|0"},       {"707", "7|2|0"},       {"8035", "803|3|0"},
    };
    for (const char* table : {"_C_Account", "_C_AccountIFRS"})
        for (const Case& c : cases)
            EXPECT_EQ(node(QString::fromLatin1(table), QString::fromLatin1(c.symbol)), QString::fromLatin1(c.node))
                << table << " " << c.symbol;

    // Every class from 1 to 8 is a top account with a name accountants know.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account where IdParent is null")).toInt(), 8);
    EXPECT_EQ(scalar(QStringLiteral("select Name from _C_Account where Symbol = '4427'")).toString(),
              QStringLiteral("TVA colectata"));
    // The two charts share the key space of the counter "Account", and a new
    // account's key collides with neither.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account")).toInt(),
              scalar(QStringLiteral("select count(*) from _C_AccountIFRS")).toInt());
    const qint64 maxId = scalar(QStringLiteral("select max(IdAccount) from _C_AccountAll")).toLongLong();
    EXPECT_GT(nextId(QStringLiteral("Account")), maxId);
    // Every account is classified, and the chart list reads both systems.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_Account where IdClassification is null")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct IdAccountSystem) from _C_AccountAll")).toInt(), 2);
}

PV_INSTANTIATE_DB_TEST(ChartTest);
