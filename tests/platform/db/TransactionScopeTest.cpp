#include <gtest/gtest.h>

#include <QThread>
#include <stdexcept>

#include "platform/db/TransactionScope.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

// Collects the warnings the scope logs while it is alive.
class WarningLog {
public:
    WarningLog() { s_lines = &m_lines; m_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList& lines() const { return m_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (s_lines && type == QtWarningMsg)
            s_lines->append(text);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

class TransactionScopeTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        connection().executeDirect(QStringLiteral("create table T (Id integer primary key)"));
    }
    void insert(int id) { connection().execute(QStringLiteral("insert into T (Id) values (:Id)"), params({{"Id", id}})); }
    QList<int> ids()
    {
        QList<int> out;
        for (const auto& row : connection().select(QStringLiteral("select Id from T order by Id")).rows)
            out << row[0].toInt();
        return out;
    }
};

TEST_P(TransactionScopeTest, CommitKeepsAndAnyOtherExitRollsBack)
{
    Connection& con = connection();
    {
        TransactionScope tran(con);
        EXPECT_EQ(tran.level(), 1);
        insert(1);
        tran.commit();
        EXPECT_FALSE(tran.isOpen());
        EXPECT_EQ(con.transLevel(), 0);
    }
    try {
        TransactionScope tran(con);
        insert(2);
        throw std::runtime_error("boom");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom");
        EXPECT_EQ(con.transLevel(), 0); // rolled back while the error left the block
    }
    auto leaveEarly = [&] {
        TransactionScope tran(con);
        insert(3);
        return; // no commit
    };
    leaveEarly();
    EXPECT_EQ(con.transLevel(), 0);
    EXPECT_EQ(ids(), QList<int>{1});
    // A scope that is done refuses to end a second time.
    TransactionScope tran(con);
    tran.commit();
    EXPECT_THROW(tran.commit(), DbError);
    EXPECT_THROW(tran.rollback(), DbError);
}

TEST_P(TransactionScopeTest, NestedScopeIsASavepointOfTheOuterOne)
{
    Connection& con = connection();
    {
        TransactionScope outer(con);
        insert(1);
        try {
            TransactionScope inner(con);
            EXPECT_EQ(inner.level(), 2);
            insert(2);
            throw std::runtime_error("inner failure");
        } catch (const std::runtime_error&) {
        }
        // Only the inner level went; the outer one goes on.
        EXPECT_EQ(con.transLevel(), 1);
        {
            TransactionScope inner(con);
            insert(3);
            inner.commit();
        }
        insert(4);
        outer.commit();
    }
    EXPECT_EQ(ids(), (QList<int>{1, 3, 4}));

    // An inner commit hands its work to the outer level, which may still
    // take it back.
    {
        TransactionScope outer(con);
        TransactionScope inner(con);
        insert(5);
        inner.commit();
        outer.rollback();
    }
    EXPECT_EQ(con.transLevel(), 0);
    EXPECT_EQ(ids(), (QList<int>{1, 3, 4}));
}

// Code inside a scope began a level of its own and an error skipped its
// end: the scope goes back to its own savepoint past that level, and the
// connection is at the level it had before the scope (a transaction left
// open here would keep every later write of the session uncommitted).
TEST_P(TransactionScopeTest, AScopeUndoesLevelsLeftOpenInsideIt)
{
    Connection& con = connection();
    TransactionScope outer(con);
    insert(1);
    try {
        TransactionScope tran(con);
        insert(2);
        con.beginTrans();
        con.beginTrans();
        insert(3);
        throw std::out_of_range("amount out of range");
    } catch (const std::out_of_range&) {
    }
    EXPECT_EQ(con.transLevel(), 1);
    EXPECT_EQ(ids(), QList<int>{1});

    // A commit with an inner level still open is refused; the scope then
    // rolls back all of it.
    {
        TransactionScope tran(con);
        insert(4);
        con.beginTrans();
        insert(5);
        EXPECT_THROW(tran.commit(), DbError);
        EXPECT_TRUE(tran.isOpen());
    }
    EXPECT_EQ(con.transLevel(), 1);
    // A scope whose level somebody else ended leaves the caller's level
    // alone, on commit and on rollback.
    {
        TransactionScope tran(con);
        insert(6);
        con.rollbackTrans();
        EXPECT_THROW(tran.commit(), DbError);
        EXPECT_THROW(tran.rollback(), DbError);
    }
    EXPECT_EQ(con.transLevel(), 1);
    outer.commit();
    EXPECT_EQ(con.transLevel(), 0);
    EXPECT_EQ(ids(), QList<int>{1});
}

// A commit the server refuses (a deferred foreign key checked at the end)
// propagates and leaves the scope to roll the level back, so the connection
// is not left inside a transaction.
TEST_P(TransactionScopeTest, RefusedCommitPropagatesAndTheLevelIsRolledBack)
{
    Connection& con = connection();
    con.executeDirect(QStringLiteral("create table C (Id integer primary key, IdT integer "
                                     "references T (Id) deferrable initially deferred)"));
    try {
        TransactionScope tran(con);
        insert(1);
        con.execute(QStringLiteral("insert into C (Id, IdT) values (1, 99)"));
        tran.commit();
        FAIL() << "the commit accepted a missing parent row";
    } catch (const DbError&) {
    }
    EXPECT_EQ(con.transLevel(), 0);
    EXPECT_TRUE(ids().isEmpty());
    // The connection is usable for the next transaction.
    TransactionScope tran(con);
    insert(2);
    tran.commit();
    EXPECT_EQ(ids(), QList<int>{2});
}

// The rollback of the scope fails; the error that was already propagating is
// the one the caller gets, and the failure is only logged.
TEST_P(TransactionScopeTest, FailedRollbackDoesNotMaskTheFirstError)
{
    struct Breakage {
        const char* name;
        bool postgresOnly;
        std::function<void(pv::test::TestDatabase&, Connection&)> breakIt;
    };
    const Breakage breakages[] = {
        {"connection closed", false, [](pv::test::TestDatabase&, Connection& con) { con.close(); }},
        {"server ended the session", true,
         [](pv::test::TestDatabase& db, Connection& con) {
             auto admin = db.connect();
             const Params pid = params({{"pid", con.sessionNumber()}});
             admin->scalar(QStringLiteral("select pg_terminate_backend(:pid)"), pid);
             // The backend ends a moment after it is told to.
             for (int i = 0; i < 50; ++i) {
                 if (admin->scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"), pid)
                         .toInt()
                     == 0)
                     return;
                 QThread::msleep(100);
             }
             FAIL() << "the backend did not end";
         }},
    };
    for (const Breakage& b : breakages) {
        SCOPED_TRACE(b.name);
        if (b.postgresOnly && engine() != Engine::PostgreSQL)
            continue;
        auto con = database().connect();
        WarningLog log;
        try {
            TransactionScope outer(*con);
            TransactionScope inner(*con);
            con->execute(QStringLiteral("insert into T (Id) values (1)"));
            b.breakIt(database(), *con);
            throw std::invalid_argument("the first error");
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "the first error");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "another error replaced the first one: " << e.what();
        }
        // Both levels tried to roll back and said so.
        EXPECT_EQ(log.lines().filter(QStringLiteral("rollback")).size(), 2) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(ids().isEmpty());
    }

    // Without an error on its way out the destructor still never throws.
    auto con = database().connect();
    WarningLog log;
    EXPECT_NO_THROW({
        TransactionScope tran(*con);
        con->close();
    });
    EXPECT_EQ(log.lines().filter(QStringLiteral("rollback")).size(), 1);
}

// Another owner of the transactions (the program's data module) plugs its
// own actions in; a rollback that throws something not derived from
// std::exception is swallowed too.
TEST(TransactionScopeActions, OwnActionsAndForeignRollbackErrors)
{
    struct Scope : TransactionScope {
        explicit Scope(QStringList& calls)
            : TransactionScope(Actions{[&calls] { calls << "begin"; return 7; }, [&calls] { calls << "commit"; },
                                       [&calls] {
                                           calls << "rollback";
                                           throw 42;
                                       }})
        {
        }
    };
    QStringList calls;
    WarningLog log;
    try {
        Scope s(calls);
        EXPECT_EQ(s.level(), 7);
        throw std::logic_error("first");
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(calls, (QStringList{"begin", "rollback"}));
    EXPECT_EQ(log.lines().size(), 1);
    {
        Scope s(calls);
        s.commit();
    }
    EXPECT_EQ(calls, (QStringList{"begin", "rollback", "begin", "commit"}));
    // An explicit rollback reports its own failure: nothing else is on its way.
    Scope s(calls);
    EXPECT_ANY_THROW(s.rollback());
    EXPECT_FALSE(s.isOpen());
}

// Inside a read-only block nothing is written, whatever the text tries,
// outside a transaction or inside one; reads see the transaction's own
// work, and the connection writes again afterwards (the transaction's work
// before and after the block is kept).
TEST_P(TransactionScopeTest, AReadOnlyBlockWritesNothingAndLeavesTheConnectionAsItWas)
{
    Connection& con = connection();
    const auto writes = [&](const QString& sql) {
        try {
            con.execute(sql);
            return true;
        } catch (const DbError&) {
            return false;
        }
    };
    {
        const ReadOnlyScope readOnly(con);
        EXPECT_FALSE(writes(QStringLiteral("insert into T (Id) values (1)")));
        EXPECT_FALSE(writes(QStringLiteral("create table U (Id integer)")));
        {
            const ReadOnlyScope inner(con);
            EXPECT_FALSE(writes(QStringLiteral("delete from T")));
        }
        EXPECT_FALSE(writes(QStringLiteral("insert into T (Id) values (1)")));
        EXPECT_EQ(ids(), QList<int>{});
    }
    EXPECT_EQ(con.transLevel(), 0);
    insert(1);
    {
        TransactionScope tran(con);
        insert(2);
        {
            const ReadOnlyScope readOnly(con);
            EXPECT_EQ(ids(), (QList<int>{1, 2}));
            EXPECT_FALSE(writes(QStringLiteral("insert into T (Id) values (3)")));
            EXPECT_FALSE(writes(QStringLiteral("drop table T")));
        }
        insert(4);
        tran.commit();
    }
    EXPECT_EQ(ids(), (QList<int>{1, 2, 4}));
}

// On PostgreSQL a read-only block runs under the company's reader role
// with a statement timeout, whatever a text it runs calls: another
// session cannot be ended or signalled from it, nor a file of the server
// read; the role and the timeout end with the block. On SQLite no file can
// be attached inside it.
TEST_P(TransactionScopeTest, AReadOnlyBlockReachesNoOtherSessionAndNoFile)
{
    Connection& con = connection();
    auto other = database().connect();
    const auto fails = [&](const QString& sql) {
        try {
            con.select(sql);
            return false;
        } catch (const DbError&) {
            return true;
        }
    };
    if (con.engine() == Engine::SQLite) {
        const ReadOnlyScope readOnly(con);
        EXPECT_TRUE(fails(QStringLiteral("attach database ':memory:' as x")));
        EXPECT_TRUE(fails(QStringLiteral("pragma journal_mode = delete")));
        EXPECT_EQ(ids(), QList<int>{});
        return;
    }
    const QString login = con.scalar(QStringLiteral("select current_user")).toString();
    const qint64 otherPid = other->sessionNumber();
    {
        const ReadOnlyScope readOnly(con);
        EXPECT_TRUE(con.scalar(QStringLiteral("select current_user")).toString().startsWith(QStringLiteral("pv_ro_")));
        EXPECT_EQ(con.scalar(QStringLiteral("show statement_timeout")).toString(), QStringLiteral("2min"));
        EXPECT_EQ(ids(), QList<int>{}); // the company's tables are read
        EXPECT_TRUE(fails(QStringLiteral("select pg_terminate_backend(%1)").arg(otherPid)));
        EXPECT_TRUE(fails(QStringLiteral("select pg_cancel_backend(%1)").arg(otherPid)));
        EXPECT_TRUE(fails(QStringLiteral("select pg_read_file('/etc/hostname')")));
        EXPECT_TRUE(fails(QStringLiteral("select count(*) from pg_authid")));
    }
    EXPECT_EQ(con.scalar(QStringLiteral("select current_user")).toString(), login);
    EXPECT_NE(con.scalar(QStringLiteral("show statement_timeout")).toString(), QStringLiteral("2min"));
    EXPECT_EQ(other->scalar(QStringLiteral("select 1")).toInt(), 1);
    EXPECT_TRUE(con.isSessionAlive(other->sessionId()));
}

PV_INSTANTIATE_DB_TEST(TransactionScopeTest);

} // namespace
