// Several users on one company database: a process that opens one more
// connection (a report, an import) while other processes write and close
// keeps every user's saved rows.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

class SharedFileTest : public pv::test::DbTest {
protected:
    // Another user, in a process of its own, runs `statements` and closes.
    void otherUser(const QStringList& statements)
    {
        QProcess worker;
        worker.start(QStringLiteral(PV_SQL_WORKER), QStringList{database().connectionString()} + statements);
        ASSERT_TRUE(worker.waitForFinished(120000));
        ASSERT_EQ(worker.exitCode(), 0) << worker.readAllStandardError().toStdString();
    }
    static QString insert(int id) { return QStringLiteral("insert into LossProbe (Id) values (%1)").arg(id); }
};

// On SQLite every connection of a process shares the process's file locks;
// anything that closed a descriptor of the company file outside SQLite
// released them all, the next user to close took itself for the last one
// and removed the write-ahead log that still held the others' commits.
TEST_P(SharedFileTest, ASecondConnectionWhileOthersWriteAndCloseLosesNoRow)
{
    Connection& fixture = connection();
    fixture.execute(QStringLiteral("create table LossProbe (Id integer primary key)"));
    auto mine = database().connect();
    QSet<int> expected;
    for (int id = 1; id <= 50; ++id) {
        mine->execute(insert(id));
        expected.insert(id);
    }
    for (int round = 0; round < 3; ++round) {
        // A report's connection, opened and closed while this user works on.
        {
            auto report = database().connect();
            EXPECT_EQ(report->scalar(QStringLiteral("select count(*) from LossProbe")).toInt(), expected.size());
        }
        const int theirs = 101 + 10 * round;
        ASSERT_NO_FATAL_FAILURE(otherUser({insert(theirs)}));
        expected.insert(theirs);
        mine->execute(insert(theirs + 1));
        expected.insert(theirs + 1);
        ASSERT_NO_FATAL_FAILURE(otherUser({insert(theirs + 2)}));
        expected.insert(theirs + 2);
        mine->execute(insert(theirs + 3));
        expected.insert(theirs + 3);
    }
    mine.reset();
    fixture.close();
    ASSERT_NO_FATAL_FAILURE(otherUser({insert(999)}));
    expected.insert(999);

    auto reader = database().connect();
    QSet<int> found;
    for (const auto& row : reader->select(QStringLiteral("select Id from LossProbe")).rows)
        found.insert(row[0].toInt());
    EXPECT_EQ(found, expected);
    if (engine() == Engine::SQLite)
        EXPECT_EQ(reader->scalar(QStringLiteral("pragma integrity_check")).toString(), QStringLiteral("ok"));
}

PV_INSTANTIATE_DB_TEST(SharedFileTest);

} // namespace
