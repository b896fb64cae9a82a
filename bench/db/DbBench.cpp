// Speed of the database layer on both engines:
//  - reading 100,000 rows x 10 columns through Query, against a raw
//    QSqlQuery loop over the same rows on the same connection;
//  - _GetNextId calls per second, on one connection and on two at once.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchDatabases.h"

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

constexpr int Rows = 100000;
const QString ReadSql = QStringLiteral(
    "select Id, Cod, Nume, Suma, Pret, Data, Flag, Cant, Nota, IdRef from B order by Id");

struct Target {
    QString name;
    QString connectionString;
    std::unique_ptr<Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;
std::unique_ptr<pv::bench::BenchDatabases> databases;

void fill(Connection& con)
{
    pv::database::upgradeSchema(con);
    con.executeDirect(QStringLiteral(
        "create table B (Id integer primary key, Cod varchar(20), Nume varchar(100), Suma numeric(18,4), "
        "Pret numeric(18,4), Data timestamp(3), Flag smallint, Cant integer, Nota varchar(200), IdRef integer)"));
    con.beginTrans();
    const QString ins = QStringLiteral("insert into B values (:Id, :Cod, :Nume, :Suma, :Pret, :Data, :Flag, :Cant, :Nota, :IdRef)");
    const QDateTime base(QDate(2025, 1, 1), QTime(8, 0));
    for (int i = 1; i <= Rows; ++i) {
        con.execute(ins, params({{QStringLiteral("Id"), i},
                                 {QStringLiteral("Cod"), QStringLiteral("C%1").arg(i)},
                                 {QStringLiteral("Nume"), QStringLiteral("Articol de stoc numarul %1").arg(i)},
                                 {QStringLiteral("Suma"), QVariant::fromValue(pv::Money::fromRaw(qint64(i) * 12345 % 99999999))},
                                 {QStringLiteral("Pret"), QVariant::fromValue(pv::Money::fromRaw(qint64(i) * 777))},
                                 {QStringLiteral("Data"), base.addSecs(i * 61)},
                                 {QStringLiteral("Flag"), i % 2},
                                 {QStringLiteral("Cant"), i % 1000},
                                 {QStringLiteral("Nota"), i % 3 ? QVariant(QStringLiteral("nota %1").arg(i)) : QVariant()},
                                 {QStringLiteral("IdRef"), i / 10}}));
    }
    con.commitTrans();
}

void readThroughQuery(benchmark::State& state, Target* t)
{
    qint64 checksum = 0;
    for (auto _ : state) {
        Query q(t->con.get());
        q.setSql(ReadSql);
        q.open();
        int rows = 0;
        while (!q.eof()) {
            for (int c = 0; c < 10; ++c)
                benchmark::DoNotOptimize(q.value(c));
            checksum += q.value(0).toLongLong();
            ++rows;
            q.next();
        }
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
    benchmark::DoNotOptimize(checksum);
}

void readRaw(benchmark::State& state, Target* t)
{
    qint64 checksum = 0;
    for (auto _ : state) {
        QSqlQuery q(t->con->database());
        q.setForwardOnly(true);
        if (!q.exec(ReadSql)) {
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
    if (state.threads() > 1) {
        own = std::make_unique<Connection>();
        own->open(t->connectionString);
        con = own.get();
    }
    const ProcedureDef* def = ProcedureRegistry::instance().find(QStringLiteral("_GetNextId"));
    for (auto _ : state) {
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
    fill(*t->con);
    Target* raw = t.get();
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("Read100k/Query/" + n).c_str(), readThroughQuery, raw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Read100k/RawQSqlQuery/" + n).c_str(), readRaw, raw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("GetNextId/" + n).c_str(), nextId, raw)->Threads(1)->Threads(2)->UseRealTime();
    targets.push_back(std::move(t));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    pv::database::install();
    try {
        databases = std::make_unique<pv::bench::BenchDatabases>(QStringLiteral("pv_bench"));
        addTarget(QStringLiteral("SQLite"), databases->sqliteConnectionString());
        if (!databases->postgresConnectionString().isEmpty())
            addTarget(QStringLiteral("PostgreSQL"), databases->postgresConnectionString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_db: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    targets.clear();
    databases.reset();
    return 0;
}
