// The month closing over a year of 1,000,000 note lines (LedgerYearData.h),
// on both engines, against a raw aggregate of the same lines in the same
// run:
//   - the closing of June as the closing sequence runs it
//     (_C_Close_CloseAccountPeriod: the month's balances recomputed from its
//     notes, opening amounts carried from May row by row, the accounts'
//     rows with the synthetic accounts' sums, the month marked closed), in
//     a transaction that is rolled back after each run, so every run closes
//     the same open month;
//   - the raw aggregate: debit and credit sums per account and partner of
//     June's lines, read to the client (LedgerYearRawMonthAggregate).
// May's balances are computed once before the runs (not timed).
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/ledger/LedgerYearData.h"
#include "bench/support/BenchDatabases.h"

#include <QCoreApplication>
#include <memory>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "ledger/database/PeriodProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

using namespace pv;
using namespace pv::db;

namespace {

constexpr int Year = 2025;
constexpr int Month = 6;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;

void fill(Target& t)
{
    Connection& con = *t.con;
    pv::database::upgradeSchema(con);
    pv::bench::LedgerYear y;
    y.year = Year;
    pv::bench::FillLedgerYear(con, y);
    TransactionScope tran(con);
    pv::ledger::RecomputeMonthBalances(con, pv::bench::LedgerYearMonthId(Year, Month - 1),
                                       pv::ledger::BalanceChart::Statutory);
    tran.commit();
}

void closeMonth(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const int id = pv::bench::LedgerYearMonthId(Year, Month);
    for (auto _ : state) {
        TransactionScope tran(con);
        Params p;
        p.set(QStringLiteral("@IdAccountPeriod"), id);
        con.callProcedure(QStringLiteral("_C_Close_CloseAccountPeriod"), p);
        state.PauseTiming();
        if (con.scalar(QStringLiteral("select State from _C_AccountPeriod where IdAccountPeriod = %1").arg(id)).toInt() != 0
            || con.scalar(QStringLiteral("select count(*) from _C_Account_Balance where IdAccountPeriod = %1").arg(id)).toInt() == 0)
            state.SkipWithError("the month was not closed");
        tran.rollback();
        state.ResumeTiming();
    }
}

void rawAggregate(benchmark::State& state, Target* t)
{
    Connection& con = *t->con;
    const QDate day(Year, Month, 1);
    for (auto _ : state) {
        Query q(&con);
        q.setSql(pv::bench::LedgerYearRawMonthAggregate());
        q.params().set(QStringLiteral("Day"), QDateTime(day, QTime(0, 0)));
        q.params().set(QStringLiteral("NextDay"), QDateTime(day.addMonths(1), QTime(0, 0)));
        int rows = 0;
        for (q.open(); !q.eof(); q.next()) {
            benchmark::DoNotOptimize(q.value(2));
            ++rows;
        }
        if (rows == 0)
            state.SkipWithError("no rows");
    }
}

void addTarget(const QString& name, const QString& cs)
{
    Target* raw = pv::bench::OpenBenchTarget(targets, name, cs);
    fill(*raw);
    const std::string n = name.toStdString();
    auto reg = [&](const char* what, void (*fn)(benchmark::State&, Target*)) {
        benchmark::RegisterBenchmark((std::string(what) + "/" + n).c_str(), fn, raw)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    };
    reg("Year1M/CloseMonth", closeMonth);
    reg("Year1M/RawMonthAggregate", rawAggregate);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    pv::database::install();
    pv::database::registerAllSubsystemDatabases();
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_closing"), "bench_ledger_closing",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
