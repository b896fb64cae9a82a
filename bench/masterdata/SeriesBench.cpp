// Generating a range of 20,000 pre-printed delivery-note numbers as the
// screen does it (a worker with its own connection, one statement per
// batch, one transaction), on both engines; the range is emptied between
// runs. The target: well within a second or two.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/ProgramBench.h"

#include <memory>
#include <vector>

#include "database/Schema.h"
#include "masterdata/MasterDataClasses.h"
#include "masterdata/series/SeriesGeneration.h"
#include "platform/db/Connection.h"

using namespace pv;

namespace {

const int Numbers = pv::bench::Sized(20000, 100);

struct Target {
    QString connectionString;
    std::unique_ptr<db::Connection> con;
};

std::vector<std::unique_ptr<Target>> targets;

void generate(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        state.PauseTiming();
        t->con->execute(QStringLiteral("delete from _SerieAviz"));
        state.ResumeTiming();
        TSeriesGeneration worker(t->connectionString, QStringLiteral("_GenerateSeriiAviz"),
            {{QStringLiteral("@IdSpatiu"), 1}, {QStringLiteral("@Prefix"), QStringLiteral("AV")},
                {QStringLiteral("@Sufix"), QString()}, {QStringLiteral("@IdPunctPrintare"), QVariant()}},
            1, Numbers);
        worker.start();
        worker.wait();
        if (!worker.Error().isEmpty() || worker.Made() != Numbers)
            state.SkipWithError(worker.Error().isEmpty() ? "numbers missing" : qPrintable(worker.Error()));
    }
    state.SetItemsProcessed(state.iterations() * Numbers);
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->con = std::make_unique<db::Connection>();
    t->con->open(cs, db::OpenMode::CreateIfMissing);
    pv::database::upgradeSchema(*t->con);
    t->connectionString = t->con->connectionString().text();
    Target* raw = t.get();
    targets.push_back(std::move(t));
    benchmark::RegisterBenchmark(("Series20k/Generate/" + name.toStdString()).c_str(), generate, raw)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    return pv::bench::RunProgramBench(
        argc, argv, [] { RegisterMasterDataClasses(); }, QStringLiteral("pv_bench_series"), "bench_masterdata_series",
        [](const QString& engine, const QString& con) { addTarget(engine, con); }, [] { targets.clear(); });
}
