// Speed of catalogue report results on both engines:
//  - a report procedure of 100,000 rows run on its worker thread over a
//    connection of its own and shown in the result grid, against a raw read
//    of the same rows (forward-only QSqlQuery, every value);
//  - the formatted spreadsheet export of those rows (the result's look, the
//    header) against the plain xlsx writer of the same values.
// The grid and its floor run five iterations a repetition: left to the
// library, the grid (about half a second) ran once, its first run with the
// worker's fresh connection alone, too few to judge a ratio.
// PostgreSQL runs when PV_TEST_PG is set (scripts/with-postgres.sh).
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"

#include "bench/support/BenchDatabases.h"
#include "bench/support/BenchTable.h"

#include <QApplication>
#include <QEventLoop>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/Procedures.h"
#include "platform/xlsx/XlsxWriter.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "reports/catalogue/ReportExport.h"

using namespace pv::db;

namespace {

const int Rows = pv::bench::BenchRows;

struct Target {
    QString name;
    QString connectionString;
    std::unique_ptr<Connection> con;
    ResultSet rows; // the procedure's result, for the export benchmarks
};

std::vector<std::unique_ptr<Target>> targets;
QTemporaryDir outDir;

// The report's statement: every row of the bench table, with a Color on
// every tenth. The raw read reads the same statement.
QString reportSql()
{
    return QStringLiteral("select B.*, case when B.Id % 10 = 0 then 255 else null end as Color from (")
           + pv::bench::BenchReadSql + QStringLiteral(") B");
}

void registerBenchReport()
{
    ProcedureDef d;
    d.name = QStringLiteral("_rpt__Bench100k");
    d.body = [](ProcCall& call) { call.resultFromQuery(reportSql()); };
    ProcedureRegistry::instance().add(d);
}

void reportIntoGrid(benchmark::State& state, Target* t, bool withGrid)
{
    pv::ReportResultModel model;
    QTableView grid;
    if (withGrid)
        grid.setModel(&model);
    for (auto _ : state) {
        pv::reports::ReportRunThread run(t->connectionString, QStringLiteral("_rpt__Bench100k"), Params());
        QEventLoop loop;
        QObject::connect(&run, &QThread::finished, &loop, &QEventLoop::quit);
        run.start();
        if (!run.isFinished())
            loop.exec();
        run.wait();
        if (!run.error().isEmpty()) {
            state.SkipWithError(run.error().toStdString().c_str());
            break;
        }
        model.setResult(run.result());
        if (model.rowCount() != Rows) {
            state.SkipWithError("wrong row count");
            break;
        }
        // What the grid shows first: the visible rows' texts and looks.
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::DisplayRole));
                benchmark::DoNotOptimize(model.data(model.index(r, c), Qt::BackgroundRole));
            }
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

// The parts of the grid path: the procedure on an open connection, and the
// opening of the worker's connection.
void procedureOnly(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        Params none;
        benchmark::DoNotOptimize(t->con->callProcedure(QStringLiteral("_rpt__Bench100k"), none).rowCount());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void openConnection(benchmark::State& state, Target* t)
{
    for (auto _ : state) {
        Connection con;
        con.open(t->connectionString);
    }
}

void rawRead(benchmark::State& state, Target* t)
{
    for (auto _ : state)
        if (pv::bench::rawRead(*t->con, reportSql()) != Rows) {
            state.SkipWithError("wrong row count");
            break;
        }
    state.SetItemsProcessed(state.iterations() * Rows);
}

QList<pv::reports::ShownColumn> shownColumns(const ResultSet& rs)
{
    QList<pv::reports::ShownColumn> cols;
    for (int c = 0; c < rs.columnCount(); ++c)
        if (!pv::ReportResultModel::isTechnicalColumn(rs.columns[c].name))
            cols.append({c, rs.columns[c].name, 100});
    return cols;
}

void exportFormatted(benchmark::State& state, Target* t)
{
    pv::ReportResultModel model;
    model.setResult(t->rows);
    const auto cols = shownColumns(t->rows);
    const QString file = outDir.filePath(t->name + QStringLiteral("_formatted.xlsx"));
    for (auto _ : state)
        pv::reports::WriteResultWorkbook(file, model, cols, QStringLiteral("Firma demo SRL"));
    state.SetItemsProcessed(state.iterations() * Rows);
}

void exportRaw(benchmark::State& state, Target* t)
{
    const auto cols = shownColumns(t->rows);
    QStringList titles;
    for (const auto& c : cols)
        titles << c.title;
    const QString file = outDir.filePath(t->name + QStringLiteral("_raw.xlsx"));
    for (auto _ : state) {
        // The plain writer's own input: the values, taken from the result.
        QList<QVariantList> rows;
        rows.reserve(t->rows.rowCount());
        for (const auto& r : t->rows.rows) {
            QVariantList v;
            v.reserve(cols.size());
            for (const auto& c : cols)
                v << r.value(c.column);
            rows << v;
        }
        pv::xlsx::WriteTable(file, titles, rows);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void addTarget(const QString& name, const QString& cs)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->connectionString = cs;
    t->con = std::make_unique<Connection>();
    t->con->open(cs, OpenMode::CreateIfMissing);
    pv::bench::fillBenchTable(*t->con);
    Params none;
    t->rows = t->con->callProcedure(QStringLiteral("_rpt__Bench100k"), none);
    Target* raw = t.get();
    const std::string n = name.toStdString();
    benchmark::RegisterBenchmark(("Report100k/Grid/" + n).c_str(), reportIntoGrid, raw, true)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
    benchmark::RegisterBenchmark(("Report100k/WorkerNoView/" + n).c_str(), reportIntoGrid, raw, false)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("Report100k/ProcedureOnly/" + n).c_str(), procedureOnly, raw)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("OpenConnection/" + n).c_str(), openConnection, raw)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("Report100k/RawRead/" + n).c_str(), rawRead, raw)
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
    benchmark::RegisterBenchmark(("Export100k/Formatted/" + n).c_str(), exportFormatted, raw)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(("Export100k/RawXlsx/" + n).c_str(), exportRaw, raw)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    targets.push_back(std::move(t));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerBenchReport();
    return pv::bench::RunOnBenchDatabases(argc, argv, QStringLiteral("pv_bench_rep"), "bench_reports",
                                          [](const QString& engine, const QString& con) { addTarget(engine, con); },
                                          [] { targets.clear(); });
}
