// Id and document-number counters, alone and under concurrency.
#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <thread>

#include "database/Schema.h"
#include "database/procedures/Procedures.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

class CountersTest : public pv::test::DbTest {
protected:
    // Called the way the program's data module calls it.
    qint64 next(Connection& con, const QString& proc, const QString& name)
    {
        StoredProc sp(&con);
        sp.setProcedureName(proc);
        sp.paramByName(QStringLiteral("@Nume")).setValue(name);
        sp.paramByName(QStringLiteral("@NextId")).setValue(0);
        sp.execProc();
        return sp.paramByName(QStringLiteral("@NextId")).value.toLongLong();
    }

    // Two sessions take `count` values at once from `proc`: on SQLite two
    // processes on one file, on PostgreSQL two threads with a connection
    // each. Session k names its counter names[k] (a "%1" in it names a new
    // counter for each call). The values come back per session.
    void takeAtOnce(const QString& proc, const QString names[2], int count, QList<qint64> got[2])
    {
        if (engine() == Engine::SQLite) {
            QProcess workers[2];
            for (int k = 0; k < 2; ++k)
                workers[k].start(QStringLiteral(PV_COUNTER_WORKER),
                                 {database().connectionString(), names[k], QString::number(count), proc});
            for (int k = 0; k < 2; ++k) {
                ASSERT_TRUE(workers[k].waitForFinished(300000));
                ASSERT_EQ(workers[k].exitCode(), 0) << workers[k].readAllStandardError().toStdString();
                for (const QByteArray& line : workers[k].readAllStandardOutput().split('\n'))
                    if (!line.trimmed().isEmpty())
                        got[k] << line.trimmed().toLongLong();
            }
            return;
        }
        std::string errors[2];
        auto work = [&](int k) {
            try {
                auto con = database().connect();
                for (int i = 0; i < count; ++i)
                    got[k] << next(*con, proc, names[k].contains(QLatin1String("%1")) ? names[k].arg(i) : names[k]);
            } catch (const std::exception& e) {
                errors[k] = e.what();
            }
        };
        std::thread t0(work, 0), t1(work, 1);
        t0.join();
        t1.join();
        ASSERT_EQ(errors[0], "");
        ASSERT_EQ(errors[1], "");
    }
};

TEST_P(CountersTest, CountersRunFromOneAndApart)
{
    Connection& con = connection();
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Document")), 1);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Document")), 2);
    // Counter names are compared without regard to case.
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("DOCUMENT")), 3);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ElemDocument")), 1);
    // Document-number counters are separate from id counters of the same name.
    EXPECT_EQ(next(con, QStringLiteral("_GetNextNrDoc"), QStringLiteral("Document")), 1);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextNrDoc"), QStringLiteral("Document")), 2);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Document")), 4);

    // Through "exec" as resources write it, with an output parameter.
    Params p = params({{QStringLiteral("x"), 0}});
    con.execute(QStringLiteral("exec _GetNextId @Nume = 'Document', @NextId = :x"), p);
    EXPECT_EQ(con.scalar(QStringLiteral("select Valoare from _Counter where Nume = 'Document'")).toInt(), 5);
    // One row per counter, kept under the first caller's spelling.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _Counter where lower(Nume) = 'document'")).toInt(), 1);

    // A counter without a name is an error, not a counter named "".
    EXPECT_THROW(next(con, QStringLiteral("_GetNextId"), QStringLiteral("  ")), DbError);
}

TEST_P(CountersTest, SeveralCountersStepTogetherEachByItsCount)
{
    Connection& con = connection();
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Document")), 1);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ElemDocument")), 1);
    // Outside a transaction and inside one; a name in another case, and a
    // counter without a row yet.
    EXPECT_EQ(pv::database::procedures::takeIdsOfCounters(
                  con, {{QStringLiteral("Document"), 1}, {QStringLiteral("ELEMDOCUMENT"), 3}}),
              (QList<qint64>{2, 2}));
    {
        TransactionScope tran(con);
        EXPECT_EQ(pv::database::procedures::takeIdsOfCounters(
                      con, {{QStringLiteral("elemdocument"), 2}, {QStringLiteral("ContorNou"), 4}}),
                  (QList<qint64>{5, 1}));
        tran.commit();
    }
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ElemDocument")), 7);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ContorNou")), 5);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Document")), 3);
    // A name asked twice would lose one of its shares.
    EXPECT_THROW(pv::database::procedures::takeIdsOfCounters(
                     con, {{QStringLiteral("Document"), 1}, {QStringLiteral("DOCUMENT"), 1}}),
                 DbError);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Document")), 4);
}

// A run of ids taken at once is the run's first id; the counter goes on
// after the run, single ids and runs interleave without overlap, and a run
// of a counter without a row yet starts as a single id would.
TEST_P(CountersTest, ARunOfIdsStepsTheCounterByItsLength)
{
    Connection& con = connection();
    auto run = [&](const QString& name, int count) {
        StoredProc sp(&con);
        sp.setProcedureName(QStringLiteral("_GetNextIds"));
        sp.paramByName(QStringLiteral("@Nume")).setValue(name);
        sp.paramByName(QStringLiteral("@NextId")).setValue(0);
        sp.paramByName(QStringLiteral("@Count")).setValue(count);
        sp.execProc();
        return sp.paramByName(QStringLiteral("@NextId")).value.toLongLong();
    };
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ElemDocument")), 1);
    EXPECT_EQ(run(QStringLiteral("ElemDocument"), 4), 2);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ELEMDOCUMENT")), 6);
    EXPECT_EQ(run(QStringLiteral("elemdocument"), 64), 7);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ElemDocument")), 71);
    con.executeDirect(QStringLiteral("create table Cutie (IdCutie integer primary key)"));
    con.execute(QStringLiteral("insert into Cutie values (41)"));
    EXPECT_EQ(run(QStringLiteral("Cutie"), 3), 42);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Cutie")), 45);
    EXPECT_THROW(run(QStringLiteral("Cutie"), 0), DbError);
}

TEST_P(CountersTest, NewIdCounterStartsAboveTheIdsOfItsTable)
{
    Connection& con = connection();
    con.executeDirect(QStringLiteral("create table Partener (IdPartener integer primary key, Nume varchar(20))"));
    con.execute(QStringLiteral("insert into Partener values (7, 'a'), (41, 'b')"));
    con.executeDirect(QStringLiteral("create table Nota (Cod varchar(10) primary key)"));
    con.execute(QStringLiteral("insert into Nota values ('x')"));
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("partener")), 42);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Partener")), 43);
    // A first column that is not an integer gives no start.
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Nota")), 1);
    // A key that starts with the location: the counter counts the column
    // named after it, not the location.
    con.executeDirect(QStringLiteral("create table _Etajera (IdSpatiu integer, IdEtajera integer, primary key (IdSpatiu, IdEtajera))"));
    con.execute(QStringLiteral("insert into _Etajera values (1, 30), (2, 4)"));
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Etajera")), 31);
    // A subsystem's table: its key is named without the prefix.
    con.executeDirect(QStringLiteral("create table _XY_Raft (IdSpatiu integer, IdRaft integer, primary key (IdSpatiu, IdRaft))"));
    con.execute(QStringLiteral("insert into _XY_Raft values (1, 500), (3, 9)"));
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("_XY_Raft")), 501);
    // Only seeded negative keys: the counter starts at 1, not at 0.
    con.executeDirect(QStringLiteral("create table Semnat (IdSemnat integer primary key)"));
    con.execute(QStringLiteral("insert into Semnat values (-2), (-1)"));
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Semnat")), 1);
    // A name that is not a plain identifier is only a name.
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("Partener; drop table Partener")), 1);
    EXPECT_TRUE(con.tableExists(QStringLiteral("Partener")));
}

TEST_P(CountersTest, DictionaryElementsOfTheScriptsDoNotOutrunTheirCounter)
{
    // The schema's scripts add dictionary elements with keys of their own;
    // the one counter of the elements continues above every one of them.
    Connection& con = connection();
    const qint64 max = con.scalar(QStringLiteral("select max(IdElemDic) from _ElemDictionar")).toLongLong();
    ASSERT_GT(max, 0);
    EXPECT_GT(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ElemDic")), max);
    // And after rows added later, once the counters are brought up again.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic) values (:Id, 'x', 1)"),
                params({{QStringLiteral("Id"), max + 1000}}));
    pv::database::keepCountersAboveTheirRows(con);
    EXPECT_EQ(next(con, QStringLiteral("_GetNextId"), QStringLiteral("ElemDic")), max + 1001);
}

TEST_P(CountersTest, TwoConnectionsTakeDistinctIds)
{
    constexpr int perConnection = 10000;
    const QString names[2] = {QStringLiteral("Concurent"), QStringLiteral("Concurent")};
    QList<qint64> got[2];
    ASSERT_NO_FATAL_FAILURE(takeAtOnce(QStringLiteral("_GetNextId"), names, perConnection, got));
    const QList<qint64> ids = got[0] + got[1];
    ASSERT_EQ(ids.size(), 2 * perConnection);
    const QSet<qint64> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), 2 * perConnection);
    EXPECT_EQ(*std::min_element(ids.begin(), ids.end()), 1);
    EXPECT_EQ(*std::max_element(ids.begin(), ids.end()), 2 * perConnection);
}

// The first calls of a counter, at once from two connections that spell its
// name in different case: one counter, distinct values, one row. Every call
// takes a new counter, so that each is a first call.
TEST_P(CountersTest, FirstCallsInDifferentCaseMakeOneCounter)
{
    constexpr int counters = 400;
    const QString spellings[2] = {QStringLiteral("Mixt%1"), QStringLiteral("MIXT%1")};
    for (const QString proc : {QStringLiteral("_GetNextId"), QStringLiteral("_GetNextNrDoc")}) {
        SCOPED_TRACE(proc.toStdString());
        QList<qint64> got[2];
        ASSERT_NO_FATAL_FAILURE(takeAtOnce(proc, spellings, counters, got));
        ASSERT_EQ(got[0].size(), counters);
        ASSERT_EQ(got[1].size(), counters);
        int duplicates = 0;
        for (int i = 0; i < counters; ++i)
            if (QSet<qint64>{got[0][i], got[1][i]} != QSet<qint64>{1, 2})
                ++duplicates;
        EXPECT_EQ(duplicates, 0);
        const QString table = proc == QLatin1String("_GetNextId") ? QStringLiteral("_Counter") : QStringLiteral("_CounterNrDoc");
        EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from %1 where lower(Nume) like 'mixt%'").arg(table)).toInt(),
                  counters);
        EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from %1 where lower(Nume) like 'mixt%' and Valoare <> 2")
                                          .arg(table))
                      .toInt(),
                  0);
    }
    // A row written under another spelling outside the procedure is the same
    // counter too: the key is the name in lower case.
    Connection& con = connection();
    EXPECT_THROW(con.execute(QStringLiteral("insert into _Counter (Nume, Valoare) values ('mixt0', 9)")), DbError);
    EXPECT_THROW(con.execute(QStringLiteral("insert into _CounterNrDoc (Nume, Valoare) values ('mixt0', 9)")), DbError);
}

PV_INSTANTIATE_DB_TEST(CountersTest);

} // namespace
