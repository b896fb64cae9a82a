#pragma once
// The databases a benchmark runs on: an SQLite file in a temporary folder
// and, when PV_TEST_PG names a server (scripts/with-postgres.sh sets it), a
// PostgreSQL database made for the run and dropped at its end.

#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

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

} // namespace pv::bench
