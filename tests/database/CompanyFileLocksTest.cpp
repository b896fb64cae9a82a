// The company file's locks on SQLite, with real files and real processes.
// Anything in a process that opens and closes the company file through a
// descriptor of its own drops every SQLite lock the process holds on it;
// another user's close then removes the write-ahead log, and what the
// process writes afterwards goes into the removed log. The connection
// finds its locks gone before it writes, and opens the file again.
// SQLite-file tests by nature: PostgreSQL has no such locks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <memory>
#include <unistd.h>

#include "database/DatabaseSide.h"
#include "platform/db/Connection.h"
#include "platform/db/FileLocks.h"
#include "platform/db/TransactionScope.h"

using namespace pv::db;

namespace {

// Collects the warnings the process logs while it lives.
class LoggedWarnings {
public:
    LoggedWarnings() { m_previous = qInstallMessageHandler(&LoggedWarnings::collect); }
    ~LoggedWarnings() { qInstallMessageHandler(m_previous); }
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler m_previous = nullptr;
};

class CompanyFileLocksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pv::database::install();
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("company.db"));
        Connection maker;
        maker.open(connectionString(), OpenMode::CreateIfMissing);
        maker.execute(QStringLiteral("create table LossProbe (Id integer primary key)"));
    }
    QString connectionString() const { return QStringLiteral("Provider=SQLite;Data Source=") + m_file; }
    static QString insert(int id) { return QStringLiteral("insert into LossProbe (Id) values (%1)").arg(id); }
    // This process's locks on the company file and its index.
    int myLocks() const
    {
        const qint64 pid = QCoreApplication::applicationPid();
        return processLockCount(m_file, pid) + processLockCount(m_file + QStringLiteral("-shm"), pid);
    }
    // What a careless file dialog does.
    void touchTheFile() const
    {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        f.read(16);
    }
    QSet<int> rows() const
    {
        Connection reader;
        reader.open(connectionString());
        QSet<int> found;
        for (const auto& row : reader.select(QStringLiteral("select Id from LossProbe")).rows)
            found.insert(row[0].toInt());
        return found;
    }
    // Another user, in a process of its own, runs `steps` and closes.
    void otherUser(const QStringList& steps) const
    {
        QProcess worker;
        worker.start(QStringLiteral(PV_SQL_WORKER), QStringList{connectionString()} + steps);
        ASSERT_TRUE(worker.waitForFinished(120000));
        ASSERT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
    }

    QTemporaryDir m_dir;
    QString m_file;
};

// The road with real processes: the program loses its locks (a
// dialog read the file), another user writes and closes, which removes
// the log; the program then confirms a document and ends abruptly. The
// document is there.
TEST_F(CompanyFileLocksTest, AProgramThatLostItsLocksWritesNothingIntoARemovedLog)
{
    QProcess program;
    program.start(QStringLiteral(PV_SQL_WORKER), {connectionString(), insert(1), QStringLiteral("!drop-locks"),
                                                  QStringLiteral("!wait"), insert(2), QStringLiteral("!wait"),
                                                  QStringLiteral("!abort")});
    ASSERT_TRUE(program.waitForReadyRead(60000)) << program.readAllStandardError().toStdString();
    ASSERT_EQ(program.readLine().trimmed(), "waiting");
    // The road works: the program holds no lock on the company file.
    EXPECT_EQ(processLockCount(m_file, program.processId()), 0);

    ASSERT_NO_FATAL_FAILURE(otherUser({insert(3)}));

    program.write("\n");
    ASSERT_TRUE(program.waitForReadyRead(60000)) << program.readAllStandardError().toStdString();
    ASSERT_EQ(program.readLine().trimmed(), "waiting");
    // It opened the file again before writing: its locks are back.
    EXPECT_GT(processLockCount(m_file, program.processId()), 0);
    program.write("\n");
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString log = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("were gone before a statement outside a transaction"))) << log.toStdString();

    EXPECT_EQ(rows(), (QSet<int>{1, 2, 3}));
}

// In one process: locks lost outside a transaction are taken again before
// the next write transaction; lost inside one, its commit is refused (the
// scope rolls it back) and the next one writes.
TEST_F(CompanyFileLocksTest, LostLocksAreTakenAgainBeforeAWriteAndRefuseACommit)
{
    LoggedWarnings warnings;
    Connection con;
    con.open(connectionString());
    const int held = myLocks();
    ASSERT_GT(held, 0);

    ASSERT_NO_FATAL_FAILURE(touchTheFile());
    ASSERT_LT(myLocks(), held);
    {
        TransactionScope tran(con);
        con.execute(insert(1));
        tran.commit();
    }
    EXPECT_EQ(myLocks(), held);
    EXPECT_TRUE(LoggedWarnings::lines().join(u'\n').contains(QStringLiteral("were gone before a write transaction")));

    {
        TransactionScope tran(con);
        con.execute(insert(2));
        ASSERT_NO_FATAL_FAILURE(touchTheFile());
        EXPECT_THROW(tran.commit(), ConnectionLostError);
    }
    EXPECT_EQ(con.transLevel(), 0);
    con.execute(insert(3));
    EXPECT_EQ(myLocks(), held);
    // Another user's close with this process's locks back removes nothing.
    ASSERT_NO_FATAL_FAILURE(otherUser({insert(4)}));
    con.execute(insert(5));
    EXPECT_EQ(rows(), (QSet<int>{1, 3, 4, 5}));
}

// Two connections of the process share SQLite's locks, and a reopen of one
// takes none anew while the other holds them: the write is refused until
// the other has closed.
TEST_F(CompanyFileLocksTest, AWriteBesideAnotherConnectionOfTheProcessIsRefusedUntilItCloses)
{
    Connection con;
    con.open(connectionString());
    auto report = std::make_unique<Connection>();
    report->open(connectionString());
    ASSERT_NO_FATAL_FAILURE(touchTheFile());
    EXPECT_THROW(con.execute(insert(1)), ConnectionLostError);
    report.reset();
    con.execute(insert(2));
    EXPECT_GT(myLocks(), 0);
    EXPECT_EQ(rows(), (QSet<int>{2}));
}

// Nothing the user picks may be the company file or a companion of it,
// under any of its names; a file beside it may.
TEST_F(CompanyFileLocksTest, TheCompanyFileAndItsCompanionsAreKnownUnderEveryName)
{
    Connection con;
    con.open(connectionString());
    ASSERT_TRUE(QFile::link(m_file, m_dir.filePath(QStringLiteral("link.db"))));
    ASSERT_EQ(::link(QFile::encodeName(m_file).constData(), QFile::encodeName(m_dir.filePath("hard.db")).constData()), 0);
    const QString sub = m_dir.filePath(QStringLiteral("sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    struct Case {
        QString path;
        bool refused;
    };
    const Case cases[] = {
        {m_file, true},
        {m_file + QStringLiteral("-wal"), true},
        {m_file + QStringLiteral("-shm"), true},
        {m_file + QStringLiteral("-journal"), true},
        {m_file + QStringLiteral(".sessions"), true},
        {sub + QStringLiteral("/../company.db"), true},
        {m_dir.filePath(QStringLiteral("link.db")), true},
        {m_dir.filePath(QStringLiteral("hard.db")), true},
        {m_dir.filePath(QStringLiteral("company.db.pdf")), false},
        {m_dir.filePath(QStringLiteral("Balanta.pdf")), false},
        {sub + QStringLiteral("/company.db"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isOpenDatabaseFile(c.path), c.refused) << c.path.toStdString();
        EXPECT_EQ(openDatabaseFileRefusal(c.path).isEmpty(), !c.refused) << c.path.toStdString();
    }
    con.close();
    EXPECT_FALSE(isOpenDatabaseFile(m_file));
}

} // namespace
