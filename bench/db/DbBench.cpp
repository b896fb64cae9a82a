// Speed of the database layer on both engines:
//  - reading 100,000 rows x 10 columns through Query, against a raw
//    QSqlQuery loop over the same rows on the same connection;
//  - _GetNextId calls per second, on one connection and on two at once.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"

using namespace pv::db;

namespace {

using pv::bench::BenchReadSql;
const int Rows = pv::bench::BenchRows;

// The connection string is kept beside the open connection so that nextId can open further
// connections to the same database.
struct Target {
    QString name;
    QString connectionString;
    std::unique_ptr<Connection> con;
};

// Benchmarks hold plain pointers to these targets. Each target is a separate heap object, so the
// pointers survive growth of the vector, but the vector must not be cleared until the benchmarks
// have run.
std::vector<std::unique_ptr<Target>> targets;


void readThroughQuery(benchmark::State& state, Target* t)
{
    pv::bench::benchReadThroughQuery(state, t->con.get());
}

// The floor for readThroughQuery: the same statement on the same connection, with each of the ten
// values fetched and kept from being optimized away.
void readRaw(benchmark::State& state, Target* t)
{
    qint64 checksum = 0;
    for (auto _ : state) {
        QSqlQuery q(t->con->database());
        // Must be set before exec. It tells the driver that rows are read once in order, so it
        // need not keep earlier ones for moving back.
        q.setForwardOnly(true);
        if (!q.exec(BenchReadSql)) {
            state.SkipWithError("query failed");
            break;
        }
        int rows = 0;
        while (q.next()) {
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(q.value(c));
            checksum += q.value(0).toLongLong();
            ++rows;
        }
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
    benchmark::DoNotOptimize(checksum);
}

void nextId(benchmark::State& state, Target* t)
{
    // Each thread has its own connection, as each session would.
    std::unique_ptr<Connection> own;
    Connection* con = t->con.get();
    // With two threads, each opens a connection of its own and the target's stays idle; a single
    // thread uses the target's. Opening happens before the loop, so it is not timed.
    if (state.threads() > 1) {
        own = std::make_unique<Connection>();
        own->open(t->connectionString);
        con = own.get();
    }
    const ProcedureDef* def = ProcedureRegistry::instance().find(QStringLiteral("_GetNextId"));
    for (auto _ : state) {
        // The parameters are built anew for each call, so their cost is part of the measured time.
        Params p = def->makeParams();
        p.set(QStringLiteral("@Nume"), QStringLiteral("Bench"));
        p.set(QStringLiteral("@NextId"), 0);
        con->callProcedure(QStringLiteral("_GetNextId"), p);
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->connectionString = cs;
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    pv::bench::fillBenchTable(*t->con);
    // Taken before the move below, which hands over ownership but leaves the object at the same
    // address.
    Target* raw = t.get();
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("Read100k/Query/" + n).c_str(), readThroughQuery, raw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Read100k/RawQSqlQuery/" + n).c_str(), readRaw, raw)->Unit(benchmark::kMillisecond);
    // Registers two runs, with one thread and with two. Real time is used because a call may spend
    // much of its time waiting on the database, which CPU time would leave out.
    benchmark::RegisterBenchmark(("GetNextId/" + n).c_str(), nextId, raw)->Threads(1)->Threads(2)->UseRealTime();
    targets.push_back(std::move(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench"), "bench_db",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
