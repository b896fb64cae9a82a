#pragma once
// The databases a benchmark runs on: an SQLite file in a temporary folder
// and, when PV_TEST_PG names a server (scripts/with-postgres.sh sets it), a
// PostgreSQL database made for the run and dropped at its end.

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace pv::bench {

class BenchDatabases {
public:
    // `prefix` names the PostgreSQL database (prefix + process id).
    explicit BenchDatabases(const QString& prefix);
    ~BenchDatabases();

    QString sqliteConnectionString() const;
    // Empty when no server is given (a note says so on standard output).
    QString postgresConnectionString() const { return m_postgres; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_admin, m_database, m_postgres;
};

// The body of a benchmark program's main, after the caller made its
// application object: makes the databases, lets `addTarget` prepare each
// engine ("SQLite", then "PostgreSQL" when a server is given), runs the
// registered benchmarks, then `cleanUp` before the databases are dropped.
// A failure while preparing is printed with `program` and gives 1.
int RunOnBenchDatabases(int& argc, char** argv, const QString& prefix, const char* program,
                        const std::function<void(const QString& engine, const QString& connectionString)>& addTarget,
                        const std::function<void()>& cleanUp);

// PostgreSQL: the planner's statistics of a company database in use (the
// server's autovacuum keeps them), not those of tables filled a moment ago.
void plannerStatistics(pv::db::Connection& con);

// Between repetitions, outside the timing: SQLite's write-ahead log
// checkpointed and emptied, the dead rows of `tables` vacuumed on PostgreSQL,
// so that a timed commit does not pay for writing back, or a timed statement
// for skipping, what the setup or an earlier repetition left behind. The
// timed work still writes, commits and checkpoints its own rows.
void settleWrites(pv::db::Connection& con, std::initializer_list<const char*> tables);

// Opens (making it when missing) the bench database of one engine as a new
// target of `targets`; a benchmark program's Target has `name` and `con`.
template <class Target>
Target* OpenBenchTarget(std::vector<std::unique_ptr<Target>>& targets, const QString& name,
                        const QString& connectionString)
{
    auto t = std::make_unique<Target>();
    t->name = name;
    t->con = std::make_unique<pv::db::Connection>();
    t->con->open(connectionString, pv::db::OpenMode::CreateIfMissing);
    Target* raw = t.get();
    targets.push_back(std::move(t));
    return raw;
}

// What registers a benchmark of `target` as "<path>/<engine>", timed in
// milliseconds; it gives the registered benchmark back for more settings.
template <class Target>
auto BenchRegistrar(Target* target, const QString& engine)
{
    const std::string suffix = "/" + engine.toStdString();
    return [target, suffix](const char* path, void (*fn)(benchmark::State&, Target*)) {
        return benchmark::RegisterBenchmark((std::string(path) + suffix).c_str(), fn, target)
            ->Unit(benchmark::kMillisecond);
    };
}

} // namespace pv::bench
