#pragma once
// The databases a benchmark runs on: an SQLite file in a temporary folder
// and, when PV_TEST_PG names a server (scripts/with-postgres.sh sets it), a
// PostgreSQL database made for the run and dropped at its end.

#include <QString>
#include <QTemporaryDir>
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

} // namespace pv::bench
