// A company database that kept its stock as one row per location, product,
// batch and date, upgraded on both engines: every row with stock becomes an
// entry with the same quantity, at the row's price, in the company's space;
// rows with nothing on hand and the reservations of before are gone.
#include <gtest/gtest.h>

#include <QMap>

#include "database/Schema.h"
#include "database/SubsystemDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "tests/support/TestDatabase.h"

using namespace pv;

namespace {

// The one test builds the old schema by hand-picking scripts, fills it with raw inserts, upgrades
// the same connection with the full script list, and compares what it reads back with an
// expectation computed from the same row array.
class StockUpgradeTest : public pv::test::DbTest {
protected:
    // The test creates its schema itself, the old one first, so the fixture must not start from a
    // finished one.
    bool withSchema() const override { return false; }
};

// A value may arrive as Money or as something that has to be parsed from its text. Text that does
// not parse becomes -999999, which matches no expected amount, so the comparison fails instead of
// the helper.
Money money(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::parse(v.toString()).value_or(Money::fromInt(-999999));
}

TEST_P(StockUpgradeTest, OldStockRowsBecomeEntriesWithTheirQuantitiesAndPrices)
{
    auto& con = connection();
    // The core and the documents as they were before stock entries.
    QList<database::SubsystemDatabase> now;
    for (const auto& side : database::subsystemDatabases())
        if (side.name == QLatin1String("core") || side.name == QLatin1String("documents"))
            now << side;
    // Guards the name matching above: if either subsystem were not found, the upgrade would run on
    // less than the test means to cover.
    ASSERT_EQ(now.size(), 2);
    QList<database::SubsystemDatabase> before = now;
    // Only the copy is narrowed to scripts below version 10; the untouched list serves the second
    // upgrade.
    for (auto& side : before)
        if (side.name == QLatin1String("documents")) {
            // The original callable is copied first because the new lambda replaces it in the same
            // member and still has to call it.
            const auto all = side.scripts;
            side.scripts = [all] {
                QList<database::SchemaScript> out;
                for (const auto& s : all())
                    if (s.version < 10)
                        out << s;
                return out;
            };
        }
    database::upgradeSchema(con, before);
    // Shows that the starting point really lacks the entry table, so entries found later can only
    // come from the second upgrade.
    ASSERT_FALSE(con.tableExists(QStringLiteral("_ElemTranzactie")));

    // This setting is where the 2 comes from in the expected "S2" and in the IdSpatiu condition of
    // the last query.
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('HostIdSpatiu', '2')"));
    struct Row {
        int id, gestiune, produs;
        const char* lot;
        QDate bbd;
        const char* cant;
        const char* pret; // null: no price
    };
    // The rows cover a full row, one with no lot, date or price, the same product and lot in a
    // second location, a zero quantity and a negative one. Only ids 1, 2 and 3 should survive.
    const Row old[] = {
        {1, 1, 10, "A", QDate(2026, 5, 31), "10", "2.5"},
        {2, 1, 10, "", QDate(), "4.25", nullptr},
        {3, 2, 10, "A", QDate(2026, 5, 31), "1.125", "3.3333"},
        {7, 2, 11, "B", QDate(2027, 1, 1), "0", "3"},
        {8, 1, 11, "C", QDate(), "-2", "1"},
    };
    // Quantities and prices are bound as Money, not as floating point, so 3.3333 goes in exactly.
    // An invalid date or a missing price is bound as null.
    for (const Row& r : old)
        con.execute(QStringLiteral("insert into _Stoc (IdStoc, IdGestiune, IdProdus, Lot, BBD, Cant, Pret) "
                                   "values (:id, :g, :p, :lot, :bbd, :cant, :pret)"),
                    db::params({{QStringLiteral("id"), r.id},
                                {QStringLiteral("g"), r.gestiune},
                                {QStringLiteral("p"), r.produs},
                                {QStringLiteral("lot"), QString::fromLatin1(r.lot)},
                                {QStringLiteral("bbd"), r.bbd.isValid() ? QVariant(QDateTime(r.bbd, QTime(0, 0))) : QVariant()},
                                {QStringLiteral("cant"), QVariant::fromValue(*Money::parse(QLatin1String(r.cant)))},
                                {QStringLiteral("pret"), r.pret ? QVariant::fromValue(*Money::parse(QLatin1String(r.pret)))
                                                                : QVariant()}}));
    // The reservation points at row 1, which does become an entry, so its removal cannot be
    // explained by its stock row being dropped.
    con.execute(QStringLiteral("insert into _ELEMSTOCREZERVAT (IdRezervare, IDSPATIU, IDELEMDocument, IdDocument, IdStoc, "
                               "Cant, SessionId) values (1, 2, 50, 5, 1, 3, 'gone')"));

    EXPECT_GE(database::upgradeSchema(con, now), 1);

    // The test's own expectation from the rows: one entry per row with
    // stock, its own origin and first entry, id -IdStoc, in space 2.
    QStringList expected;
    Money expectedValue;
    // What is on hand per product and location, as SQLite keeps it.
    QMap<QPair<int, int>, QPair<Money, Money>> onHand;
    for (const Row& r : old) {
        const Money q = *Money::parse(QLatin1String(r.cant));
        // Drops ids 7 and 8, with quantities 0 and -2.
        if (q <= Money())
            continue;
        // A missing price counts as zero: row 2 adds 4.25 to the quantity on hand and nothing to
        // the value.
        const Money cost = r.pret ? *Money::parse(QLatin1String(r.pret)) : Money();
        onHand[{r.produs, r.gestiune}].first += q;
        onHand[{r.produs, r.gestiune}].second += q * cost;
        // %1 occurs three times, so the negated id is also the origin and the first entry: row 1
        // begins "-1 S2 G1 P10 'A' 2026-05-31" and ends "O-1 F-1". An invalid date gives empty
        // text here and on the reading side.
        expected << QStringLiteral("%1 S2 G%2 P%3 '%4' %5 %6 @%7 O%1 F%1")
                        .arg(-r.id)
                        .arg(r.gestiune)
                        .arg(r.produs)
                        .arg(QLatin1String(r.lot), r.bbd.toString(Qt::ISODate), q.toString(4), cost.toString(4));
        expectedValue += q * cost;
    }
    QStringList entries;
    Money value;
    // Descending order of the negative ids gives -1, -2, -3, the order of the array, so the two
    // lists can be compared directly.
    for (const auto& r : con.select(QStringLiteral("select ET.IdElemTran, ET.IdSpatiu, ET.IdGestiune, ET.IdProdus, ET.Lot, "
                                                   "ET.BBD, ES.CantUV, ET.Cost, ET.IdElemTranOrig, ET.IdElemTranPrim, "
                                                   "ET.Sens, ET.CostV from _ElemTranzactie ET inner join _ElemStoc ES "
                                                   "on ES.IdSpatiu = ET.IdSpatiu and ES.IdElemTran = ET.IdElemTran "
                                                   "order by ET.IdElemTran desc"))
                             .rows) {
        // The first call fills %1 to %9 and the separate one fills %10, the placeholder that is
        // left.
        entries << QStringLiteral("%1 S%2 G%3 P%4 '%5' %6 %7 @%8 O%9 F%10")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                            r[5].toDate().toString(Qt::ISODate), money(r[6]).toString(4), money(r[7]).toString(4),
                            r[8].toString())
                       .arg(r[9].toString());
        EXPECT_EQ(r[10].toInt(), 1);
        EXPECT_EQ(money(r[11]), money(r[6]) * money(r[7])) << "the entry's value";
        value += money(r[6]) * money(r[7]);
    }
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(value, expectedValue);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT")).toInt(), 0);
    // The totals table is checked on SQLite only, where its amounts are read as raw Money
    // integers. Product 10 in location 1 combines rows 1 and 2: quantity 14.25, value 25. Rows
    // with both amounts zero are left out of the query, since an extra key would make the maps
    // differ.
    if (con.engine() == db::Engine::SQLite) {
        QMap<QPair<int, int>, QPair<Money, Money>> kept;
        for (const auto& r : con.select(QStringLiteral("select IdProdus, IdGestiune, Cant, Valoare from _StocGestiune "
                                                       "where IdSpatiu = 2 and (Cant <> 0 or Valoare <> 0)"))
                                 .rows)
            kept[{r[0].toInt(), r[1].toInt()}] = {Money::fromRaw(r[2].toLongLong()), Money::fromRaw(r[3].toLongLong())};
        EXPECT_EQ(kept, onHand);
    }
}

} // namespace

// A TEST_P body runs only for the parameters it is instantiated with.
PV_INSTANTIATE_DB_TEST(StockUpgradeTest);
