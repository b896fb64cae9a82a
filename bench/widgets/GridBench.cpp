// The data grid over 100,000 rows x 10 columns on both engines: opening the
// dataset alone against opening it with a grid bound and shown (first paint
// included), and scrolling the shown grid a page at a time. The grid reads
// rows without moving the cursor and makes no widget per row, so opening
// with the grid should cost little more than opening the dataset.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchTable.h"

#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <memory>

#include "database/DatabaseSide.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBGrid.h"

using namespace pv;
using namespace pv::db;
using namespace pv::ds;

namespace {

const int Rows = pv::bench::BenchRows;

struct Target {
    QString name;
    std::unique_ptr<Connection> con;
    std::unique_ptr<Query> query;
    std::unique_ptr<Provider> provider;
};

std::vector<std::unique_ptr<Target>> targets;

void openDataSet(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        DataSet ds;
        ds.setProvider(t->provider.get());
        ds.open();
        if (ds.recordCount() != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// The grid is bound before the open, as on a form, and painted once.
void openWithGrid(benchmark::State& state, Target* t)
{
    wdg::DBGrid grid;
    grid.resize(1000, 700);
    grid.show();
    for (auto _ : state) {
        DataSet ds;
        ds.setProvider(t->provider.get());
        wdg::DataSource source(&ds);
        grid.setDataSource(&source);
        ds.open();
        benchmark::DoNotOptimize(grid.viewport()->grab()); // paints the visible rows
        if (grid.model()->rowCount() != Rows)
            state.SkipWithError("wrong row count");
        grid.setDataSource(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// One page down per step, painted, with the current row following.
void scrollGrid(benchmark::State& state, Target* t)
{
    DataSet ds;
    ds.setProvider(t->provider.get());
    ds.open();
    wdg::DataSource source(&ds);
    wdg::DBGrid grid;
    grid.setAlternateRowColors(true);
    grid.setDataSource(&source);
    grid.resize(1000, 700);
    grid.show();
    QScrollBar* sb = grid.verticalScrollBar();
    long long pages = 0;
    for (auto _ : state) {
        int v = sb->value() + sb->pageStep();
        if (v > sb->maximum())
            v = 0;
        sb->setValue(v);
        grid.setCurrentIndex(grid.model()->index(grid.rowAt(1), 0));
        benchmark::DoNotOptimize(grid.viewport()->grab()); // paints the visible rows
        ++pages;
    }
    state.counters["pages"] = double(pages);
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    pv::bench::fillBenchTable(*t->con);
    t->query = std::make_unique<Query>(t->con.get());
    t->query->setSql(pv::bench::BenchReadSql);
    t->provider = std::make_unique<Provider>();
    t->provider->setQuery(t->query.get());
    Target* raw = t.get();
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("Open100k/DataSet/" + n).c_str(), openDataSet, raw)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Open100k/DataSetWithGrid/" + n).c_str(), openWithGrid, raw)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Scroll100k/PageDown/" + n).c_str(), scrollGrid, raw)
        ->Unit(benchmark::kMicrosecond);
    targets.push_back(std::move(t));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_widgets"), "bench_widgets",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
