#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <atomic>
#include <mutex>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Schema.h"

namespace pv::test {

using pv::db::Connection;
using pv::db::ConnectionString;

namespace {

std::atomic<int> counter{0};
std::mutex templateMutex;
QString sqliteTemplateFile;   // schema applied once per process
QString postgresTemplateName; // likewise on the server
QTemporaryDir* templateDir = nullptr;

QString withCatalog(const QString& admin, const QString& catalog)
{
    ConnectionString cs(admin);
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(cs.dataSource(), catalog, cs.userId(), cs.password());
}

void adminExecute(const QString& sql)
{
    Connection admin;
    admin.open(postgresAdminConnectionString());
    admin.executeDirect(sql);
}

QString ensureSqliteTemplate()
{
    std::lock_guard<std::mutex> lock(templateMutex);
    if (!sqliteTemplateFile.isEmpty())
        return sqliteTemplateFile;
    if (!templateDir)
        templateDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pv-test-tpl-XXXXXX"));
    const QString file = templateDir->filePath(QStringLiteral("template.db"));
    {
        Connection con;
        con.open(QStringLiteral("Provider=SQLite;Data Source=") + file, pv::db::OpenMode::CreateIfMissing);
        pv::database::upgradeSchema(con);
        con.executeDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
    }
    sqliteTemplateFile = file;
    return file;
}

QString ensurePostgresTemplate()
{
    std::lock_guard<std::mutex> lock(templateMutex);
    if (!postgresTemplateName.isEmpty())
        return postgresTemplateName;
    const QString name = QStringLiteral("pv_tpl_%1").arg(QCoreApplication::applicationPid());
    adminExecute(QStringLiteral("drop database if exists %1").arg(name));
    adminExecute(QStringLiteral("create database %1").arg(name));
    {
        Connection con;
        con.open(withCatalog(postgresAdminConnectionString(), name));
        pv::database::upgradeSchema(con);
    }
    postgresTemplateName = name;
    // Dropped when the process ends.
    std::atexit([] {
        try {
            adminExecute(QStringLiteral("drop database if exists %1").arg(postgresTemplateName));
        } catch (...) {
        }
    });
    return name;
}

} // namespace

QString postgresAdminConnectionString()
{
    return qEnvironmentVariable("PV_TEST_PG");
}

bool sqliteOnly()
{
    return qEnvironmentVariable("PV_TEST_SQLITE_ONLY") == QLatin1String("1")
        && qEnvironmentVariable("CI") != QLatin1String("true");
}

TestDatabase::TestDatabase(Engine engine, bool withSchema) : m_engine(engine)
{
    pv::database::install();
    pv::database::registerAllSubsystemDatabases();
    const int n = counter.fetch_add(1);
    if (engine == Engine::SQLite) {
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pv-test-XXXXXX"));
        const QString file = m_dir->filePath(QStringLiteral("company.db"));
        if (withSchema) {
            QFile::copy(ensureSqliteTemplate(), file);
        } else {
            Connection c;
            c.open(QStringLiteral("Provider=SQLite;Data Source=") + file, pv::db::OpenMode::CreateIfMissing);
        }
        m_connectionString = QStringLiteral("Provider=SQLite;Data Source=") + file;
        return;
    }
    const QString admin = postgresAdminConnectionString();
    if (admin.isEmpty())
        throw std::runtime_error("PV_TEST_PG is not set: run the tests through scripts/test.sh");
    m_pgName = QStringLiteral("pv_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(n);
    adminExecute(QStringLiteral("drop database if exists %1").arg(m_pgName));
    if (withSchema)
        adminExecute(QStringLiteral("create database %1 template %2").arg(m_pgName, ensurePostgresTemplate()));
    else
        adminExecute(QStringLiteral("create database %1").arg(m_pgName));
    m_connectionString = withCatalog(admin, m_pgName);
}

TestDatabase::~TestDatabase()
{
    if (!m_pgName.isEmpty()) {
        try {
            adminExecute(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgName));
        } catch (...) {
        }
    }
}

std::unique_ptr<Connection> TestDatabase::connect() const
{
    auto c = std::make_unique<Connection>();
    c->open(m_connectionString);
    return c;
}

void DbTest::SetUp()
{
    if (GetParam() == Engine::PostgreSQL && postgresAdminConnectionString().isEmpty()) {
        if (sqliteOnly())
            GTEST_SKIP() << "PostgreSQL skipped (PV_TEST_SQLITE_ONLY=1)";
        FAIL() << "PV_TEST_PG is not set: run the tests through scripts/test.sh";
    }
    m_db = std::make_unique<TestDatabase>(GetParam(), withSchema());
    m_con = m_db->connect();
}

void DbTest::TearDown()
{
    m_con.reset();
    m_db.reset();
}

std::string engineParamName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

void closeSession(std::unique_ptr<Connection>& session, Connection& observer)
{
    if (!session)
        return;
    const QString id = session->sessionId();
    session.reset();
    for (int i = 0; i < 100 && observer.isSessionAlive(id); ++i)
        QThread::msleep(50);
    ASSERT_FALSE(observer.isSessionAlive(id)) << "the closed session still looks alive";
}

} // namespace pv::test
