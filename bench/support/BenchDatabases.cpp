/*
 * Creates the databases of a run, hands their connection strings to the caller's callback and
 * drops them at the end. An empty m_database or m_postgres means that no server was given, and
 * both the destructor and RunOnBenchDatabases go by that. The two helpers at the end bring an
 * engine to a steady state between the filling and the timed work.
 */
#include "bench/support/BenchDatabases.h"

#include <QCoreApplication>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "database/DatabaseSide.h"
#include "platform/db/Connection.h"

namespace pv::bench {

using pv::db::Connection;
using pv::db::ConnectionString;

BenchDatabases::BenchDatabases(const QString& prefix) : m_dir(std::make_unique<QTemporaryDir>())
{
    m_admin = qEnvironmentVariable("PV_TEST_PG");
    if (m_admin.isEmpty()) {
        std::printf("Note: PV_TEST_PG is not set; the PostgreSQL cases are skipped "
                    "(run through scripts/with-postgres.sh).\n");
        return;
    }
    // The process id keeps two runs on one server apart: prefix pv_bench_stock in process 4711
    // gives pv_bench_stock_4711.
    m_database = QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
    Connection admin;
    admin.open(m_admin);
    admin.executeDirect(QStringLiteral("create database %1").arg(m_database));
    const ConnectionString cs(m_admin);
    // Server and credentials come from the admin string; only the catalogue changes to the new
    // database.
    m_postgres = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
                     .arg(cs.dataSource(), m_database, cs.userId(), cs.password());
}

BenchDatabases::~BenchDatabases()
{
    if (m_database.isEmpty())
        return;
    // A destructor must not throw, so a failed drop is swallowed. The force option ends sessions
    // still connected, which would otherwise make the server refuse the drop.
    try {
        Connection admin;
        admin.open(m_admin);
        admin.executeDirect(QStringLiteral("drop database if exists %1 with (force)").arg(m_database));
    } catch (...) {
    }
}

QString BenchDatabases::sqliteConnectionString() const
{
    return QStringLiteral("Provider=SQLite;Data Source=") + m_dir->filePath(QStringLiteral("bench.db"));
}

int RunOnBenchDatabases(int& argc, char** argv, const QString& prefix, const char* program,
                        const std::function<void(const QString& engine, const QString& connectionString)>& addTarget,
                        const std::function<void()>& cleanUp)
{
    benchmark::Initialize(&argc, argv);
    pv::database::install();
    std::unique_ptr<BenchDatabases> databases;
    try {
        databases = std::make_unique<BenchDatabases>(prefix);
        addTarget(QStringLiteral("SQLite"), databases->sqliteConnectionString());
        if (!databases->postgresConnectionString().isEmpty())
            addTarget(QStringLiteral("PostgreSQL"), databases->postgresConnectionString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Callers close their connections here, while the databases still exist; returning then
    // destroys `databases`, which removes the SQLite folder and drops the PostgreSQL database.
    if (cleanUp)
        cleanUp();
    return 0;
}

void plannerStatistics(pv::db::Connection& con)
{
    if (con.engine() == pv::db::Engine::PostgreSQL)
        con.executeDirect(QStringLiteral("analyze"));
}

void settleWrites(pv::db::Connection& con, std::initializer_list<const char*> tables)
{
    if (con.engine() == pv::db::Engine::SQLite) {
        con.executeDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
        return;
    }
    // PostgreSQL refuses vacuum inside a transaction block, so call this with no transaction open
    // on the connection.
    for (const char* table : tables)
        con.executeDirect(QStringLiteral("vacuum analyze %1").arg(QLatin1String(table)));
}

} // namespace pv::bench
