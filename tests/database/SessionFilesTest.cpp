// SQLite sessions are lock files beside the database; a process killed with
// -9 cannot remove its own. The next process that opens the database does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

QStringList sessionFiles(const QString& dbFile)
{
    return QDir(dbFile + QStringLiteral(".sessions")).entryList(QDir::Files | QDir::Hidden);
}

TEST(SqliteSessions, FilesOfKilledProcessesGoWhenTheDatabaseIsOpened)
{
    pv::test::TestDatabase db(Engine::SQLite);
    const QString file = QFileInfo(ConnectionString(db.connectionString()).dataSource()).absoluteFilePath();

    // A live session of this process, which must survive the tidying.
    auto live = db.connect();
    const QStringList before = sessionFiles(file);
    ASSERT_EQ(before.size(), 1);

    // A worker, killed while connected.
    {
        QProcess worker;
        worker.start(QStringLiteral(PV_COUNTER_WORKER),
                     {db.connectionString(), QStringLiteral("_Killed"), QStringLiteral("100000000")});
        ASSERT_TRUE(worker.waitForStarted(30000));
        ASSERT_TRUE(worker.waitForReadyRead(60000)) << worker.readAllStandardError().toStdString();
        worker.kill(); // SIGKILL: no chance to tidy anything
        ASSERT_TRUE(worker.waitForFinished(30000));
    }
    QStringList dead = sessionFiles(file);
    ASSERT_EQ(dead.size(), 2);
    dead.removeAll(before.first());

    Connection next;
    next.open(db.connectionString());
    const QStringList after = sessionFiles(file);
    EXPECT_EQ(after.size(), 2); // the live one and the new one
    EXPECT_TRUE(after.contains(before.first()));
    for (const QString& f : dead)
        EXPECT_FALSE(after.contains(f)) << f.toStdString();
    EXPECT_TRUE(next.isSessionAlive(live->sessionId()));
    EXPECT_TRUE(live->isSessionAlive(next.sessionId()));
}

} // namespace
