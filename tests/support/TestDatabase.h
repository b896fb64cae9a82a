#pragma once
// Throwaway company databases for tests, on SQLite and on PostgreSQL.
//
// Database tests are parameterised by engine:
//
//   class MyTest : public pv::test::DbTest {};
//   TEST_P(MyTest, Something) { auto& con = connection(); ... }
//   PV_INSTANTIATE_DB_TEST(MyTest);
//
// Every test gets a fresh database with the current schema of the core and
// of every subsystem (registerAllSubsystemDatabases()). The schema is built
// once per process into a template and copied for each test (a file copy on
// SQLite, CREATE DATABASE ... TEMPLATE on PostgreSQL); so is the demo
// company for fixtures that start from it (demoCompanyPassword()). PostgreSQL is
// reached through PV_TEST_PG (scripts/with-postgres.sh sets it); without it
// the PostgreSQL cases fail, unless PV_TEST_SQLITE_ONLY=1 skips them on
// purpose (never in CI).

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "platform/db/Connection.h"

namespace pv::test {

using pv::db::Engine;

// A fresh, empty database (schema applied unless `withSchema` is false).
class TestDatabase {
public:
    explicit TestDatabase(Engine engine, bool withSchema = true);
    // The schema and the demo company (pv::database::loadDemoCompany with
    // this administrator password), copied from a template made once per
    // process and password.
    TestDatabase(Engine engine, const QString& demoAdminPassword);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Engine engine() const { return m_engine; }
    // A connection string that opens this database (for more connections
    // or other processes).
    QString connectionString() const { return m_connectionString; }
    // A new open connection to it, owned by the caller.
    std::unique_ptr<pv::db::Connection> connect() const;

private:
    void create(bool withSchema, const QString& demoAdminPassword);

    Engine m_engine;
    QString m_connectionString;
    QString m_pgName;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Closes another session and waits until `observer` no longer sees it
// alive: a PostgreSQL backend ends a moment after its client hangs up, so
// a test that checks what a dead session leaves behind must wait for it.
void closeSession(std::unique_ptr<pv::db::Connection>& session, pv::db::Connection& observer);

// The admin connection string of the test server, or empty.
QString postgresAdminConnectionString();
bool sqliteOnly();

class DbTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    Engine engine() const { return GetParam(); }
    pv::db::Connection& connection() { return *m_con; }
    TestDatabase& database() { return *m_db; }
    // Override to get a database without the schema.
    virtual bool withSchema() const { return true; }
    // Override to start from the demo company, its administrator's
    // password this one (the company is loaded once per process and copied
    // for each test: loading it, with its password hash, costs far more
    // than the copy).
    virtual QString demoCompanyPassword() const { return {}; }
    // The demo company ships with the head-office flags ignored (its
    // administrator adds every kind of document) and a full menu of its own
    // for each user at his first login; the tests were written for an
    // installation at the head office whose users start with no menu of
    // their own, and get one, unless they override this to meet the company
    // as shipped.
    virtual bool shippedDemo() const { return false; }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<pv::db::Connection> m_con;
};

std::string engineParamName(const ::testing::TestParamInfo<Engine>& info);

// The engines a database test runs on: both, or SQLite alone when the run asks
// for it (PV_TEST_SQLITE_ONLY=1 with no PostgreSQL given). Leaving PostgreSQL
// out of the instantiation, rather than skipping inside SetUp, keeps a derived
// fixture's own SetUp from running on a connection that was never opened.
std::vector<Engine> testedEngines();

} // namespace pv::test

#define PV_INSTANTIATE_DB_TEST(Suite)                                                           \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                    \
                             ::testing::ValuesIn(pv::test::testedEngines()),              \
                             pv::test::engineParamName)
