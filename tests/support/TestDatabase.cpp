
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Demo.h"
#include "database/Schema.h"

namespace pv::test {

using pv::db::Connection;
using pv::db::ConnectionString;

namespace {

std::atomic<int> counter{0};
// How a database is copied from its template. PostgreSQL 15's default
// (WAL_LOG) reads every page of the template through the buffer pool and
// writes it to the write-ahead log; copying the files costs the test cluster
// (fsync off, scripts/with-postgres.sh) less: with that cluster's settings,
// 52 s of server CPU against 60 s for 92 of the ledger's tests.
constexpr const char* copyStrategy = "strategy file_copy";
std::mutex templateMutex;
// The templates made by this process, by the demo administrator's password
// ("" for the schema alone): a file on SQLite, a database on the server.
QHash<QString, QString> sqliteTemplates;
QHash<QString, QString> postgresTemplates;
QTemporaryDir* templateDir = nullptr;

QString withCatalog(const QString& admin, const QString& catalog)
{
    ConnectionString cs(admin);
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
        .arg(cs.dataSource(), catalog, cs.userId(), cs.password());
}

// One connection to the server's maintenance database serves every create
// and drop of the process: opening a PostgreSQL connection costs more than
// the statements it would run. Closed (after the templates are dropped)
// when the process ends.
std::mutex adminMutex;
Connection* adminConnection = nullptr;

void dropTemplatesAndDisconnect();

void adminExecuteLocked(const QString& sql)
{
    if (!adminConnection || !adminConnection->isOpen()) {
        const bool first = !adminConnection;
        delete adminConnection;
        adminConnection = new Connection;
        try {
            adminConnection->open(postgresAdminConnectionString());
        } catch (...) {
            delete adminConnection;
            adminConnection = nullptr;
            throw;
        }
        if (first)
            std::atexit(dropTemplatesAndDisconnect);
    }
    try {
        adminConnection->executeDirect(sql);
    } catch (...) {
        // After an error (a broken link, say) the next statement starts on
        // a new connection.
        adminConnection->close();
        throw;
    }
}

void adminExecute(const QString& sql)
{
    std::lock_guard<std::mutex> lock(adminMutex);
    adminExecuteLocked(sql);
}

void dropTemplatesAndDisconnect()
{
    std::lock_guard<std::mutex> lock(adminMutex);
    for (const QString& t : std::as_const(postgresTemplates)) {
        try {
            adminExecuteLocked(QStringLiteral("drop database if exists %1").arg(t));
        } catch (...) {
        }
    }
    delete adminConnection;
    adminConnection = nullptr;
}

QString sqliteTemplateLocked(const QString& demoPassword)
{
    if (const auto it = sqliteTemplates.constFind(demoPassword); it != sqliteTemplates.cend())
        return *it;
    if (!templateDir) {
        templateDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pv-test-tpl-XXXXXX"));
        // The templates live as long as the program; without this every run left its
        // folder behind and a day of test runs filled the disk.
        std::atexit([] {
            delete templateDir;
            templateDir = nullptr;
        });
    }
    // The demo company goes onto a copy of the schema's template.
    const QString source = demoPassword.isEmpty() ? QString() : sqliteTemplateLocked(QString());
    const QString file = templateDir->filePath(QStringLiteral("template%1.db").arg(sqliteTemplates.size()));
    if (!source.isEmpty() && !QFile::copy(source, file))
        throw std::runtime_error("the template of the demo company cannot be written");
    {
        Connection con;
        con.open(QStringLiteral("Provider=SQLite;Data Source=") + file, pv::db::OpenMode::CreateIfMissing);
        if (demoPassword.isEmpty())
            pv::database::upgradeSchema(con);
        else
            pv::database::loadDemoCompany(con, demoPassword);
        con.executeDirect(QStringLiteral("pragma wal_checkpoint(truncate)"));
    }
    sqliteTemplates.insert(demoPassword, file);
    return file;
}

QString ensureSqliteTemplate(const QString& demoPassword)
{
    std::lock_guard<std::mutex> lock(templateMutex);
    return sqliteTemplateLocked(demoPassword);
}

QString postgresTemplateLocked(const QString& demoPassword)
{
    if (const auto it = postgresTemplates.constFind(demoPassword); it != postgresTemplates.cend())
        return *it;
    const QString source = demoPassword.isEmpty() ? QString() : postgresTemplateLocked(QString());
    const QString name =
        QStringLiteral("pv_tpl_%1_%2").arg(QCoreApplication::applicationPid()).arg(postgresTemplates.size());
    // Dropped when the process ends (dropTemplatesAndDisconnect).
    adminExecute(QStringLiteral("drop database if exists %1").arg(name));
    if (source.isEmpty())
        adminExecute(QStringLiteral("create database %1").arg(name));
    else
        adminExecute(QStringLiteral("create database %1 template %2 %3").arg(name, source, QLatin1String(copyStrategy)));
    postgresTemplates.insert(demoPassword, name);
    {
        Connection con;
        con.open(withCatalog(postgresAdminConnectionString(), name));
        if (demoPassword.isEmpty())
            pv::database::upgradeSchema(con);
        else
            pv::database::loadDemoCompany(con, demoPassword);
    }
    return name;
}

QString ensurePostgresTemplate(const QString& demoPassword)
{
    std::lock_guard<std::mutex> lock(templateMutex);
    return postgresTemplateLocked(demoPassword);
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
    create(withSchema, QString());
}

TestDatabase::TestDatabase(Engine engine, const QString& demoAdminPassword) : m_engine(engine)
{
    if (demoAdminPassword.isEmpty())
        throw std::invalid_argument("the demo company needs an administrator password");
    create(true, demoAdminPassword);
}

void TestDatabase::create(bool withSchema, const QString& demoAdminPassword)
{
    pv::database::install();
    // A test's SQLite files are thrown away with the test: nothing is gained
    // by waiting for the disk at each checkpoint of the write-ahead log
    // (what a crash of the process leaves is the same either way; only a
    // crash of the machine could lose writes).
    static std::once_flag noSync;
    std::call_once(noSync, [] {
        Connection::addOpenHook([](Connection& con) {
            if (con.engine() == Engine::SQLite)
                con.executeDirect(QStringLiteral("pragma synchronous = off"));
        });
    });
    pv::database::registerAllSubsystemDatabases();
    const int n = counter.fetch_add(1);
    if (m_engine == Engine::SQLite) {
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pv-test-XXXXXX"));
        const QString file = m_dir->filePath(QStringLiteral("company.db"));
        if (withSchema) {
            QFile::copy(ensureSqliteTemplate(demoAdminPassword), file);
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
        adminExecute(
            QStringLiteral("create database %1 template %2 %3")
                .arg(m_pgName, ensurePostgresTemplate(demoAdminPassword), QLatin1String(copyStrategy)));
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

std::vector<Engine> testedEngines()
{
    if (sqliteOnly() && postgresAdminConnectionString().isEmpty())
        return {Engine::SQLite};
    return {Engine::SQLite, Engine::PostgreSQL};
}

void DbTest::SetUp()
{
    if (GetParam() == Engine::PostgreSQL && postgresAdminConnectionString().isEmpty()) {
        if (sqliteOnly())
            GTEST_SKIP() << "PostgreSQL skipped (PV_TEST_SQLITE_ONLY=1)";
        FAIL() << "PV_TEST_PG is not set: run the tests through scripts/test.sh";
    }
    const QString demo = demoCompanyPassword();
    m_db = demo.isEmpty() ? std::make_unique<TestDatabase>(GetParam(), withSchema())
                          : std::make_unique<TestDatabase>(GetParam(), demo);
    m_con = m_db->connect();
    if (!demo.isEmpty() && !shippedDemo()) {
        m_con->execute(QStringLiteral("update _Initializari set Valoare = '1' where Nume = 'IsHeadOffice'"));
        m_con->execute(QStringLiteral("delete from _Initializari where Nume = 'MeniuPersonalComplet'"));
        m_con->execute(QStringLiteral("delete from _CustomMenu"));
    }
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
