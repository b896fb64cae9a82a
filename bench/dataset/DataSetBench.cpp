// The in-memory dataset against the database layer on both engines:
// opening 100,000 rows x 10 columns into a dataset (provider read into the
// column store) against reading the same rows through pv::db::Query; locate
// on an unsorted dataset (linear scan, allocations counted); a stable sort
// by two fields; and the resident memory of the open dataset, printed before
// the timed runs. PostgreSQL runs when PV_TEST_PG is set
// (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchTable.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <unistd.h>

#include "database/DatabaseSide.h"
#include "database/Schema.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Query.h"

// Every allocation of the process is counted, so that a benchmark can show
// how many a loop made.
static std::atomic<long long> g_allocations{0};

void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace pv;
using namespace pv::db;
using namespace pv::ds;

namespace {

using pv::bench::BenchReadSql;
const int Rows = pv::bench::BenchRows;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    std::unique_ptr<Query> query;
    std::unique_ptr<Provider> provider;
};

std::vector<std::unique_ptr<Target>> targets;
std::unique_ptr<pv::bench::BenchDatabases> databases;
std::unique_ptr<DataSet> shared; // the 100k dataset for locate and sort


void readThroughQuery(benchmark::State& state, Target* t)
{
    pv::bench::benchReadThroughQuery(state, t->con.get());
}

void openDataSet(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        DataSet ds;
        ds.setProvider(t->provider.get());
        ds.open();
        if (ds.recordCount() != Rows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(ds.fieldByName(QStringLiteral("Id"))->asInteger());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Locate of a key near the end of the unsorted rows: a full linear scan.
void locateString(benchmark::State& state)
{
    DataSet& ds = *shared;
    const QString key = ds.value(Rows - 2, ds.fieldByName(QStringLiteral("Nume"))).toString();
    long long allocs = 0;
    for (auto _ : state) {
        ds.first();
        const long long before = g_allocations.load();
        const bool found = ds.locate(QStringLiteral("Nume"), key, LocateOption::CaseInsensitive);
        allocs += g_allocations.load() - before;
        if (!found || ds.recNo() != Rows - 1)
            state.SkipWithError("not found");
    }
    state.counters["allocs_per_locate"] = double(allocs) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * Rows);
}

void locateTwoFields(benchmark::State& state)
{
    DataSet& ds = *shared;
    const QVariantList key{ds.value(Rows - 2, ds.fieldByName(QStringLiteral("Cant"))),
                           ds.value(Rows - 2, ds.fieldByName(QStringLiteral("Suma")))};
    long long allocs = 0;
    for (auto _ : state) {
        ds.first();
        const long long before = g_allocations.load();
        const bool found = ds.locate(QStringLiteral("Cant;Suma"), key);
        allocs += g_allocations.load() - before;
        if (!found)
            state.SkipWithError("not found");
    }
    state.counters["allocs_per_locate"] = double(allocs) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * Rows);
}

// Sort by a repeating integer and a string, descending on the second; each
// iteration alternates between two orders so that every one really sorts.
void sortTwoFields(benchmark::State& state)
{
    DataSet& ds = *shared;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        ds.setSortKeys({{flip ? QStringLiteral("Cant") : QStringLiteral("Flag"), false},
                        {QStringLiteral("Nume"), true}});
    }
    ds.setSortKeys({});
    state.SetItemsProcessed(state.iterations() * Rows);
}

long residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * sysconf(_SC_PAGESIZE) : -1;
}

Target* addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    pv::bench::fillBenchTable(*t->con);
    t->query = std::make_unique<Query>(t->con.get());
    t->query->setSql(BenchReadSql);
    t->provider = std::make_unique<Provider>();
    t->provider->setQuery(t->query.get());
    Target* raw = t.get();
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("Open100k/RawQuery/" + n).c_str(), readThroughQuery, raw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Open100k/DataSet/" + n).c_str(), openDataSet, raw)
        ->Unit(benchmark::kMillisecond);
    targets.push_back(std::move(t));
    return raw;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    pv::database::install();
    try {
        databases = std::make_unique<pv::bench::BenchDatabases>(QStringLiteral("pv_bench_dataset"));
        Target* sqlite = addTarget(QStringLiteral("SQLite"),
                                   databases->sqliteConnectionString());
        // Memory of the open dataset, measured before anything else holds
        // rows: the process as a whole, and what opening the dataset added.
        const long before = residentBytes();
        shared = std::make_unique<DataSet>();
        shared->setProvider(sqlite->provider.get());
        shared->open();
        const long after = residentBytes();
        std::printf("Memory: 100,000 rows x 10 columns open in a dataset: process resident %.1f MB, "
                    "added by the dataset %.1f MB\n",
                    double(after) / 1048576.0, double(after - before) / 1048576.0);

        if (!databases->postgresConnectionString().isEmpty())
            addTarget(QStringLiteral("PostgreSQL"), databases->postgresConnectionString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_dataset: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("Locate100k/Nume", locateString)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Locate100k/Cant;Suma", locateTwoFields)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Sort100k/TwoFields", sortTwoFields)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    targets.clear();
    databases.reset();
    return 0;
}
