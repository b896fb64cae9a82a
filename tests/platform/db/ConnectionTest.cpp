#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTemporaryDir>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <libpq-fe.h>
#include <unistd.h>

#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/TransactionScope.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;
using pv::Money;

namespace {

class ConnectionTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        connection().executeDirect(QStringLiteral(
            "create table T (Id integer primary key, Nume varchar(100), Suma numeric(18,4), "
            "Data timestamp(3), Flag smallint, Bin %1, Nota text)")
                                       .arg(engine() == Engine::SQLite ? "blob" : "bytea"));
    }
};

TEST_P(ConnectionTest, ValuesRoundTripWithTheirTypes)
{
    Connection& con = connection();
    const QString hostile = QStringLiteral("O'Brien'); drop table T; --");
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 30, 15, 250));
    con.execute(QStringLiteral("insert into T (Id, Nume, Suma, Data, Flag, Bin, Nota) "
                               "values (:Id, :Nume, :Suma, :Data, :Flag, :Bin, :Nota)"),
                params({{"Id", 1},
                        {"Nume", hostile},
                        {"Suma", QVariant::fromValue(*Money::parse(QStringLiteral("123456789.1235")))},
                        {"Data", when},
                        {"Flag", true},
                        {"Bin", QByteArray("\x00\x01\xFF", 3)},
                        {"Nota", QVariant()}}));
    Query q(&con);
    q.setSql(QStringLiteral("select Id, Nume, Suma, Data, Flag, Bin, Nota from T where Nume = :n"));
    q.params().set(QStringLiteral("N"), hostile); // parameter names ignore case
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(QStringLiteral("nume")).toString(), hostile);
    EXPECT_EQ(q.column(2).type, FieldType::Money);
    EXPECT_EQ(q.value(2).value<Money>().toString(), QStringLiteral("123456789.1235"));
    EXPECT_EQ(q.column(3).type, FieldType::DateTime);
    EXPECT_EQ(q.value(3).toDateTime(), when);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toByteArray(), QByteArray("\x00\x01\xFF", 3));
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_FALSE(q.next());
    EXPECT_TRUE(q.eof());
    // A date parameter compares as a date on both engines.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Data >= :d and Data < :e"),
                         params({{"d", QDate(2026, 12, 14)}, {"e", QDate(2026, 12, 15)}}))
                  .toInt(),
              1);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T")).toInt(), 1);
    // Binary values read the same inside a transaction, where statements
    // take another way to the server.
    con.beginTrans();
    EXPECT_EQ(con.scalar(QStringLiteral("select Bin from T where Id = 1")).toByteArray(), QByteArray("\x00\x01\xFF", 3));
    con.rollbackTrans();
}

// Reads outside a transaction run through the driver and take their values
// from libpq's result behind it; a driver whose handle the layer failed to
// recognise would silently send every such read down the slow conversions.
TEST_P(ConnectionTest, TheDriversPostgresResultIsReadDirectly)
{
    Connection& con = connection();
    QSqlQuery q(con.database());
    ASSERT_TRUE(q.exec(QStringLiteral("select 1 as A, 'x' as B")));
    pg_result* res = postgresResult(q);
    if (engine() == Engine::SQLite) {
        EXPECT_EQ(res, nullptr);
        return;
    }
    ASSERT_NE(res, nullptr) << "driver handle type: " << q.result()->handle().typeName();
    EXPECT_EQ(PQntuples(res), 1);
    EXPECT_STREQ(PQgetvalue(res, 0, 1), "x");
}

// Many rows written at once store what a statement of the same values
// stores, and go in whole or not at all, in a transaction as a savepoint.
TEST_P(ConnectionTest, RowsWrittenAtOnceStoreWhatAStatementStores)
{
    Connection& con = connection();
    const QString awkward = QStringLiteral("tab\there\nline\\back'quote\r\u0103\\N");
    const QDateTime when(QDate(2026, 3, 31), QTime(23, 59, 58, 125));
    const QVariantList first{1, awkward, QVariant::fromValue(*Money::parse(QStringLiteral("-0.0005"))), when, true,
                             QByteArray("\x00\t\\", 3), QString()};
    const QVariantList second{2, QVariant(), QVariant::fromValue(*Money::parse(QStringLiteral("12345.5"))),
                              QDate(2026, 1, 2), false, QVariant(), QStringLiteral("\\N")};
    const QStringList columns{QStringLiteral("Id"), QStringLiteral("Nume"), QStringLiteral("Suma"), QStringLiteral("Data"),
                              QStringLiteral("Flag"), QStringLiteral("Bin"), QStringLiteral("Nota")};
    con.insertRows(QStringLiteral("T"), columns, {first, second});
    // The same values through a statement, under other keys.
    for (const QVariantList& row : {first, second}) {
        Params p;
        for (int c = 0; c < columns.size(); ++c)
            p.set(columns[c], c == 0 ? QVariant(row[0].toInt() + 100) : row[c]);
        con.execute(QStringLiteral("insert into T (Id, Nume, Suma, Data, Flag, Bin, Nota) "
                                   "values (:Id, :Nume, :Suma, :Data, :Flag, :Bin, :Nota)"),
                    p);
    }
    const ResultSet rs = con.select(QStringLiteral("select Id, Nume, Suma, Data, Flag, Bin, Nota from T order by Id"));
    ASSERT_EQ(rs.rowCount(), 4);
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        for (int c = 1; c < columns.size(); ++c)
            EXPECT_EQ(rs.rows[r][c], rs.rows[r + 2][c]) << columns[c].toStdString();
    }
    EXPECT_EQ(rs.rows[0][1].toString(), awkward);
    EXPECT_EQ(rs.rows[0][2].value<Money>().toString(), QStringLiteral("-0.0005"));
    EXPECT_EQ(rs.rows[0][3].toDateTime(), when);
    EXPECT_EQ(rs.rows[0][5].toByteArray(), QByteArray("\x00\t\\", 3));
    EXPECT_TRUE(rs.rows[1][1].isNull());
    EXPECT_EQ(rs.rows[1][6].toString(), QStringLiteral("\\N"));

    // A row that breaks the key: none of the rows goes in, and the
    // transaction around it goes on.
    con.beginTrans();
    con.execute(QStringLiteral("insert into T (Id) values (10)"));
    EXPECT_THROW(con.insertRows(QStringLiteral("T"), {QStringLiteral("Id")}, {{20}, {21}, {1}}), DbError);
    con.insertRows(QStringLiteral("T"), {QStringLiteral("Id")}, {{22}});
    con.commitTrans();
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Id between 10 and 99")).toInt(), 2);
    // Outside a transaction as well.
    EXPECT_THROW(con.insertRows(QStringLiteral("T"), {QStringLiteral("Id")}, {{30}, {30}}), DbError);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Id = 30")).toInt(), 0);
    // Rows sent many to a step: every one, in its place, a row shorter than
    // the columns null in the rest; a clash in the first step, a middle one
    // or the rows left over leaves none of them.
    QList<QVariantList> many;
    for (int i = 0; i < 150; ++i)
        many.append(i % 7 == 0 ? QVariantList{1000 + i} : QVariantList{1000 + i, QStringLiteral("r%1").arg(i)});
    con.insertRows(QStringLiteral("T"), {QStringLiteral("Id"), QStringLiteral("Nume")}, many, 64);
    const ResultSet back = con.select(QStringLiteral("select Id, Nume from T where Id >= 1000 order by Id"));
    ASSERT_EQ(back.rowCount(), 150);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(back.rows[i][0].toInt(), 1000 + i);
        if (i % 7 == 0)
            EXPECT_TRUE(back.rows[i][1].isNull()) << i;
        else
            EXPECT_EQ(back.rows[i][1].toString(), QStringLiteral("r%1").arg(i));
    }
    for (int clash : {5, 100, 149}) {
        QList<QVariantList> again;
        for (int i = 0; i < 150; ++i)
            again.append(QVariantList{i == clash ? 1000 : 2000 + i});
        EXPECT_THROW(con.insertRows(QStringLiteral("T"), {QStringLiteral("Id")}, again, 64), DbError) << clash;
        EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Id >= 2000")).toInt(), 0) << clash;
    }
    // Names only: a text in place of a name is refused before it runs.
    EXPECT_THROW(con.insertRows(QStringLiteral("T; drop table T"), {QStringLiteral("Id")}, {{40}}), DbError);
    EXPECT_THROW(con.insertRows(QStringLiteral("T"), {QStringLiteral("Id) values (1); --")}, {{40}}), DbError);
    EXPECT_TRUE(con.tableExists(QStringLiteral("T")));
}

TEST_P(ConnectionTest, AStatementRunForManyRowsWritesWhatItsOwnRunsWrite)
{
    Connection& con = connection();
    con.executeDirect(QStringLiteral("create table U (Id integer primary key, Nume varchar(100), Suma numeric(18,4), "
                                     "Data timestamp(3), Flag smallint, Nota text)"));
    // A plain insert, one under a condition of its values, one that reads
    // the table it writes (each row must see the rows before it).
    const QStringList statements{
        QStringLiteral("insert into %1 (Id, Nume, Suma, Data, Flag, Nota) values (:Id, :Nume, :Suma, :Data, coalesce(:Flag, 0), :Nota)"),
        QStringLiteral("insert into %1 (Id, Nume, Suma) select :Id + 5000, :Nume, coalesce(:Suma, 0) * 2 "
                       "where :Suma is not null and :Suma <> 0"),
        QStringLiteral("insert into %1 (Id, Nota) select :Id + 9000, :Nota "
                       "where not exists (select 1 from %1 X where X.Id >= 9000 and X.Nota = :Nota)"),
        // Rows that meet in one conflict: each later row wins, or is left out.
        QStringLiteral("insert into %1 (Id, Nota) values (:Id % 50 + 30000, :Nota) on conflict (Id) do update set Nota = excluded.Nota"),
        QStringLiteral("insert into %1 (Id, Nume) select :Id % 7 + 40000, :Nume where :Suma is not null on conflict (Id) do nothing"),
    };
    QList<Params> rows;
    for (int i = 0; i < 2300; ++i) { // more than one step of the batch
        Params p;
        // The first row null where a later one is not: the column still
        // takes the later rows' type.
        const bool first = i == 0;
        p.add({QStringLiteral("Id"), i + 1, FieldType::Integer});
        p.add({QStringLiteral("Nume"), first ? QVariant() : QVariant(QStringLiteral("n'%1 :Id").arg(i)), FieldType::String});
        p.add({QStringLiteral("Suma"), first || i % 3 == 0 ? QVariant() : QVariant::fromValue(Money::fromRaw(qint64(i) * 125 - 50000)),
               FieldType::Money});
        p.add({QStringLiteral("Data"), first ? QVariant() : QVariant(QDateTime(QDate(2026, 1, 1 + i % 28), QTime(i % 24, 5, 6, 7))),
               FieldType::DateTime});
        p.add({QStringLiteral("Flag"), first || i % 2 ? QVariant() : QVariant(1), FieldType::Integer});
        p.add({QStringLiteral("Nota"), QStringLiteral("k%1").arg(i % 40), FieldType::String});
        rows << p;
    }
    con.beginTrans();
    for (const QString& s : statements)
        con.executeEach(s.arg(QStringLiteral("T")), rows);
    for (const QString& s : statements)
        for (const Params& p : rows)
            con.execute(s.arg(QStringLiteral("U")), p);
    con.commitTrans();
    const QString all = QStringLiteral("select Id, Nume, Suma, Data, Flag, Nota from %1 order by Id");
    const ResultSet many = con.select(all.arg(QStringLiteral("T"))), each = con.select(all.arg(QStringLiteral("U")));
    ASSERT_EQ(many.rowCount(), each.rowCount());
    // No amount on every third row and none on row 400; 50 and 7 rows of the conflicts.
    EXPECT_EQ(many.rowCount(), 2300 + 1532 + 40 + 50 + 7);
    for (int r = 0; r < many.rowCount(); ++r)
        for (int c = 0; c < 6; ++c)
            ASSERT_EQ(many.rows[r][c], each.rows[r][c]) << r << " " << c;
    // On PostgreSQL a batch this large went by COPY, through the session's
    // table of its values' types.
    if (con.engine() == Engine::PostgreSQL)
        EXPECT_GT(con.scalar(QStringLiteral("select count(*) from pg_class where relname like 'pv\\_rows\\_%' "
                                            "and relpersistence = 't'")).toInt(), 0);

    // Values given for only some of the parameters, of no declared type
    // (the rest are nulls): written as a run of each row writes them.
    QList<Params> clash;
    for (int i = 0; i < 2100; ++i)
        clash << params({{QStringLiteral("Id"), 20000 + i}, {QStringLiteral("Nota"), QStringLiteral("z")}});
    con.executeEach(statements[0].arg(QStringLiteral("T")), clash);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Id >= 20000 and Nota = 'z' and Flag = 0 "
                                        "and Suma is null")).toInt(), 2100);
    con.execute(QStringLiteral("delete from T where Id between 20000 and 29999"));
    // A row refused in a later step: the call writes nothing, the error is
    // the engine's, the transaction goes on.
    clash[2050].set(QStringLiteral("Id"), 7);
    con.beginTrans();
    EXPECT_THROW(con.executeEach(statements[0].arg(QStringLiteral("T")), clash), DbError);
    con.execute(QStringLiteral("insert into T (Id) values (19999)"));
    con.commitTrans();
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Id between 19999 and 29999")).toInt(), 1);
}

// Names given as one list are compared as "= :n" compares each: exactly,
// whatever quotes, backslashes or letters they hold.
TEST_P(ConnectionTest, ManyNamesGivenAsOneListFindExactlyTheirRows)
{
    Connection& con = connection();
    const QStringList stored{QStringLiteral("O'Brien'); drop table T; --"), QStringLiteral("a \\\"b\" \\n"),
                             QStringLiteral("Șurub Ø8"), QStringLiteral("Surub"), QStringLiteral("surub "), QStringLiteral("x")};
    for (int i = 0; i < stored.size(); ++i)
        con.execute(QStringLiteral("insert into T (Id, Nume) values (:Id, :Nume)"), params({{"Id", i + 1}, {"Nume", stored[i]}}));
    QStringList asked = stored.mid(0, 4);
    asked << QStringLiteral("SURUB") << QStringLiteral("surub") << QStringLiteral("nimic") << QString();
    for (int i = 0; i < 3000; ++i) // more names than a statement's parameters may be
        asked << QStringLiteral("absent %1").arg(i);
    const ResultSet found = con.select(QStringLiteral("select Id from T where Nume in (%1) order by Id").arg(con.textsOf(QStringLiteral("n"))),
                                       params({{"n", Connection::textList(asked)}}));
    QList<int> ids;
    for (const auto& row : found.rows)
        ids << row[0].toInt();
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(con.select(QStringLiteral("select Id from T where Nume in (%1)").arg(con.textsOf(QStringLiteral("n"))),
                         params({{"n", Connection::textList({})}})).rowCount(), 0);
}

TEST_P(ConnectionTest, ATextReadAgainWhileItsCursorIsOpenLeavesThatCursorWhereItWas)
{
    Connection& con = connection();
    for (int id = 1; id <= 3; ++id)
        con.execute(QStringLiteral("insert into T (Id) values (:Id)"), params({{"Id", id}}));
    const QString sql = QStringLiteral("select Id from T where Id >= :From order by Id");
    // Outside and inside a transaction (on PostgreSQL the second reads its
    // results through libpq); the text as it stands and kept prepared on
    // the server (a dataset's lines read for every document).
    for (bool prepared : {false, true})
        for (bool inTransaction : {false, true}) {
            SCOPED_TRACE(QStringLiteral("prepared %1, in a transaction %2").arg(prepared).arg(inTransaction).toStdString());
            const auto open = [&](int from) {
                return prepared ? con.openPreparedCursor(sql, params({{"From", from}})) : con.openCursor(sql, params({{"From", from}}));
            };
            const auto all = [&](int from) {
                return prepared ? con.selectPrepared(sql, params({{"From", from}})) : con.select(sql, params({{"From", from}}));
            };
            if (inTransaction)
                con.beginTrans();
            auto outer = open(1);
            ASSERT_TRUE(outer->next());
            EXPECT_EQ(outer->value(0).toInt(), 1);
            const ResultSet inner = all(2);
            ASSERT_EQ(inner.rowCount(), 2);
            EXPECT_EQ(inner.rows[0][0].toInt(), 2);
            ASSERT_TRUE(outer->next());
            EXPECT_EQ(outer->value(0).toInt(), 2);
            ASSERT_TRUE(outer->next());
            EXPECT_EQ(outer->value(0).toInt(), 3);
            EXPECT_FALSE(outer->next());
            outer.reset();
            // Once the cursor is gone the text's statement serves again.
            auto again = open(3);
            ASSERT_TRUE(again->next());
            EXPECT_EQ(again->value(0).toInt(), 3);
            EXPECT_FALSE(again->next());
            again.reset();
            if (inTransaction)
                con.commitTrans();
        }
}

// A computed column has no declared type; whatever its first row holds (a
// whole 0, nothing), an amount with decimals further down keeps them, and
// a column of whole numbers only stays whole.
TEST_P(ConnectionTest, AComputedColumnKeepsTheDecimalsOfItsLaterRows)
{
    Connection& con = connection();
    const char* amounts[] = {"50", "1234.5678", "300", "0.0001"};
    for (int id = 1; id <= 4; ++id)
        con.execute(QStringLiteral("insert into T (Id, Suma) values (:Id, :Suma)"),
                    params({{"Id", id}, {"Suma", QVariant::fromValue(*Money::parse(QLatin1String(amounts[id - 1])))}}));
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        if (inTransaction)
            con.beginTrans();
        Query q(&con);
        q.setSql(QStringLiteral(
            "select Id, case when Suma > 100 then Suma else 0 end as Over, "
            "case when Id = 1 then null else Suma end as Later, Id * 2 as Twice, "
            "(select count(*) from T X where X.Id <= T.Id) as Upto from T order by Id"));
        q.open();
        QStringList over, later;
        QList<qint64> twice;
        for (; !q.eof(); q.next()) {
            over << convertValue(q.value(1), FieldType::Money).value<Money>().toString();
            later << (q.value(2).isNull() ? QStringLiteral("-")
                                          : convertValue(q.value(2), FieldType::Money).value<Money>().toString());
            twice << q.value(3).toLongLong();
            EXPECT_EQ(q.value(4).typeId(), QMetaType::LongLong);
        }
        EXPECT_EQ(over, QStringList({"0.0000", "1234.5678", "300.0000", "0.0000"}));
        EXPECT_EQ(later, QStringList({"-", "1234.5678", "300.0000", "0.0001"}));
        EXPECT_EQ(twice, QList<qint64>({2, 4, 6, 8}));
        q.close();
        if (inTransaction)
            con.commitTrans();
    }
}

// Dates repeated from row to row, then changing, then empty: each row reads
// its own (a text repeated from the row before is converted once). A cursor
// told a computed column's type reads it in that type.
TEST_P(ConnectionTest, EachRowReadsItsOwnDateAndAToldColumnItsType)
{
    Connection& con = connection();
    const QDateTime a(QDate(2026, 1, 5), QTime(0, 0)), b(QDate(2026, 1, 6), QTime(8, 0));
    const QList<QVariant> dates{a, a, b, QVariant(), b, a};
    for (int i = 0; i < dates.size(); ++i)
        con.execute(QStringLiteral("insert into T (Id, Data, Suma) values (:Id, :Data, :Suma)"),
                    params({{"Id", i + 1}, {"Data", dates[i]}, {"Suma", QVariant::fromValue(Money::fromInt(i))}}));
    auto c = con.openCursor(QStringLiteral("select Data, Suma + 0.5 as Half from T order by Id"), Params(),
                            {{QStringLiteral("half"), FieldType::Money}});
    EXPECT_EQ(c->column(1).type, FieldType::Money);
    for (int i = 0; i < dates.size(); ++i) {
        ASSERT_TRUE(c->next()) << i;
        if (dates[i].isNull())
            EXPECT_TRUE(c->value(0).isNull()) << i;
        else
            EXPECT_EQ(c->value(0).toDateTime(), dates[i].toDateTime()) << i;
        EXPECT_EQ(c->value(1).value<Money>().toString(), (Money::fromInt(i) + Money::fromDouble(0.5)).toString()) << i;
    }
    EXPECT_FALSE(c->next());
}

TEST_P(ConnectionTest, NestedTransactionsRollBackToTheirSavepoint)
{
    Connection& con = connection();
    const QString ins = QStringLiteral("insert into T (Id) values (:Id)");
    EXPECT_EQ(con.beginTrans(), 1);
    con.execute(ins, params({{"Id", 1}}));
    EXPECT_EQ(con.beginTrans(), 2);
    con.execute(ins, params({{"Id", 2}}));
    con.rollbackTrans();
    EXPECT_EQ(con.transLevel(), 1);
    EXPECT_EQ(con.beginTrans(), 2);
    con.execute(ins, params({{"Id", 3}}));
    con.commitTrans();
    con.commitTrans();
    EXPECT_EQ(con.transLevel(), 0);
    const ResultSet rs = con.select(QStringLiteral("select Id from T order by Id"));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.rows[0][0].toInt(), 1);
    EXPECT_EQ(rs.rows[1][0].toInt(), 3);

    con.beginTrans();
    con.execute(ins, params({{"Id", 4}}));
    con.rollbackTrans();
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T")).toInt(), 2);
    EXPECT_THROW(con.commitTrans(), DbError);
}

TEST_P(ConnectionTest, FailingStatementLeavesTheTransactionUsable)
{
    Connection& con = connection();
    const QString ins = QStringLiteral("insert into T (Id) values (:Id)");
    con.beginTrans();
    con.execute(ins, params({{"Id", 1}}));
    try {
        con.execute(ins, params({{"Id", 1}}));
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty()); // the server's text
    }
    EXPECT_THROW(con.execute(QStringLiteral("select * from NoSuchTable")), DbError);
    // The caller retries with another value inside the same transaction.
    con.execute(ins, params({{"Id", 2}}));
    con.commitTrans();
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T")).toInt(), 2);

    con.beginTrans();
    con.execute(ins, params({{"Id", 3}}));
    EXPECT_THROW(con.execute(ins, params({{"Id", 3}})), DbError);
    con.rollbackTrans();
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T")).toInt(), 2);
}

TEST_P(ConnectionTest, PreparedTextsRunLikePlainOnesAndOutliveFailuresAndSchemaChanges)
{
    Connection& con = connection();
    const QString ins = QStringLiteral("insert into T (Id, Nume, Suma, Data, Flag, Nota) "
                                       "values (:Id, :Nume, :Suma, :Data, :Flag, :Nota)");
    const QDateTime when(QDate(2025, 3, 10), QTime(8, 30));
    TransactionScope tran(con);
    // Values of every kind, given out of the statement's order (and more than
    // a few, so that they are looked up by name).
    for (int id : {1, 2}) {
        Params p;
        p.add({QStringLiteral("Nota"), QVariant()});
        p.add({QStringLiteral("Flag"), id});
        p.add({QStringLiteral("Data"), when});
        p.add({QStringLiteral("Suma"), QVariant::fromValue(Money::fromDouble(12.5 * id))});
        p.add({QStringLiteral("Nume"), QStringLiteral("O'Brien %1").arg(id)});
        p.add({QStringLiteral("Id"), id});
        EXPECT_EQ(con.executePrepared(ins, p), 1);
    }
    const QString pair = QStringLiteral("select Id, Nume, Suma, Data, Nota from T where Id = :Id or Id = :Id + 1 "
                                        "order by Id");
    const ResultSet rs = con.selectPrepared(pair, params({{"Id", 1}}));
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.rows[1][1].toString(), QStringLiteral("O'Brien 2"));
    EXPECT_EQ(rs.rows[1][2].value<Money>(), Money::fromInt(25));
    EXPECT_EQ(rs.rows[0][3].toDateTime(), when);
    EXPECT_TRUE(rs.rows[0][4].isNull());
    // A run that fails, and a text the server refuses, leave the
    // transaction usable and the kept statement runnable.
    EXPECT_THROW(con.executePrepared(ins, params({{"Id", 1}})), DbError);
    EXPECT_THROW(con.selectPrepared(QStringLiteral("select * from NoSuchTable where Id = :Id"), params({{"Id", 1}})),
                 DbError);
    con.executePrepared(ins, params({{"Id", 3}, {"Nume", QStringLiteral("c")}}));
    tran.commit();
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T")).toInt(), 3);

    // A view changed under a kept statement gives its new columns.
    con.executeDirect(QStringLiteral("create view VT as select Id, Nume from T"));
    const QString byView = QStringLiteral("select * from VT where Id = :Id");
    EXPECT_EQ(con.selectPrepared(byView, params({{"Id", 3}})).columnCount(), 2);
    con.executeDirect(QStringLiteral("drop view VT"));
    con.executeDirect(QStringLiteral("create view VT as select Id, Nume, Suma from T"));
    const ResultSet changed = con.selectPrepared(byView, params({{"Id", 3}}));
    ASSERT_EQ(changed.columnCount(), 3);
    EXPECT_EQ(changed.columns[2].name.toLower(), QStringLiteral("suma"));
    EXPECT_EQ(changed.rows[0][1].toString(), QStringLiteral("c"));
}

// A procedure with every kind of parameter, registered for this test.
void registerTestProcedure()
{
    ProcedureDef def;
    def.name = QStringLiteral("_TestProc");
    def.params = {{QStringLiteral("@A"), FieldType::Integer, ParamDirection::Input, 0, QVariant()},
                  {QStringLiteral("@B"), FieldType::String, ParamDirection::Input, 0, QStringLiteral("dflt")},
                  {QStringLiteral("@Sum"), FieldType::Integer, ParamDirection::InputOutput, 0, QVariant()}};
    def.body = [](ProcCall& call) {
        const qint64 a = call.inInt(QStringLiteral("@A"));
        call.connection().execute(QStringLiteral("insert into T (Id, Nume) values (:Id, :Nume)"),
                                  params({{"Id", a}, {"Nume", call.in(QStringLiteral("@B"))}}));
        call.setOut(QStringLiteral("@Sum"), a + call.inInt(QStringLiteral("@Sum")));
        call.setReturnValue(7);
        call.resultFromQuery(QStringLiteral("select Id, Nume from T where Id = :Id"), params({{"Id", a}}));
        if (a < 0)
            throw DbError(QStringLiteral("negative"));
    };
    ProcedureRegistry::instance().add(def);
}

TEST_P(ConnectionTest, ExecRunsTheRegisteredProcedure)
{
    registerTestProcedure();
    Connection& con = connection();
    // Positional arguments, with the default of the one left out.
    Query q(&con);
    q.setSql(QStringLiteral("exec _TestProc :X"));
    q.params().set(QStringLiteral("X"), 5);
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.value(QStringLiteral("Nume")).toString(), QStringLiteral("dflt"));
    // Named arguments in any order; a literal with a quote.
    con.execute(QStringLiteral("EXEC dbo._TestProc @B = 'a''b', @A = 6"));
    EXPECT_EQ(con.scalar(QStringLiteral("select Nume from T where Id = 6")).toString(), QStringLiteral("a'b"));

    StoredProc sp(&con);
    sp.setProcedureName(QStringLiteral("_testproc"));
    ASSERT_EQ(sp.params().size(), 4);
    EXPECT_EQ(sp.params()[0].direction, ParamDirection::ReturnValue);
    sp.params().set(QStringLiteral("@A"), 10);
    sp.params().set(QStringLiteral("@Sum"), 32);
    sp.execProc();
    EXPECT_EQ(sp.params().value(QStringLiteral("@Sum")).toInt(), 42);
    EXPECT_EQ(sp.params().value(QStringLiteral("@RETURN_VALUE")).toInt(), 7);

    // A failing procedure outside a transaction leaves nothing behind.
    sp.params().set(QStringLiteral("@A"), -1);
    EXPECT_THROW(sp.execProc(), DbError);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Id = -1")).toInt(), 0);
    // Inside a transaction it undoes only its own work.
    con.beginTrans();
    con.execute(QStringLiteral("insert into T (Id) values (100)"));
    EXPECT_THROW(sp.execProc(), DbError);
    con.commitTrans();
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Id in (100, -1)")).toInt(), 1);

    EXPECT_THROW(con.execute(QStringLiteral("exec _NoSuchProc 1")), DbError);
    EXPECT_THROW(con.execute(QStringLiteral("exec _TestProc @Zzz = 1")), DbError);
}

// Called as a part of the caller's transaction, a procedure has no savepoint
// of its own: a failure leaves its work to the caller, who rolls back whole;
// outside a transaction it is atomic on its own all the same.
TEST_P(ConnectionTest, AProcedureInTheCallersTransactionLeavesAFailureToTheCaller)
{
    registerTestProcedure();
    Connection& con = connection();
    auto call = [&](int a) {
        Params p = params({{"@A", a}});
        return ProcedureRegistry::instance().callInCallersTransaction(con, QStringLiteral("_TestProc"), p);
    };
    auto count = [&](const char* ids) {
        return con.scalar(QStringLiteral("select count(*) from T where Id in (%1)").arg(QLatin1String(ids))).toInt();
    };
    EXPECT_THROW(call(-1), DbError);
    EXPECT_EQ(con.transLevel(), 0);
    EXPECT_EQ(count("-1"), 0);

    con.beginTrans();
    EXPECT_THROW(call(-2), DbError);
    EXPECT_EQ(con.transLevel(), 1);
    EXPECT_EQ(count("-2"), 1); // no savepoint of its own undid it
    con.rollbackTrans();
    EXPECT_EQ(count("-2"), 0);

    con.beginTrans();
    const ResultSet rs = call(40);
    con.commitTrans();
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.rows[0][0].toInt(), 40);
    EXPECT_EQ(count("40"), 1);
}

// Values taken in their stored form: a text or a date repeated from the row
// before (converted once) and one that differs only in its length or its
// last character read as stored, amounts exact, and on SQLite a whole number
// beyond an amount's range an error that names its column.
TEST_P(ConnectionTest, StoredValuesOfRepeatedTextsAndAmountsReadAsStored)
{
    Connection& con = connection();
    const QList<QVariant> names{QStringLiteral("Produs 1"), QStringLiteral("Produs 1"), QStringLiteral("Produs 2"),
                                QStringLiteral("Produs 1"), QString(""), QVariant(), QStringLiteral("Produs 10"),
                                QStringLiteral("Produs 1"), QStringLiteral("ăâș"), QStringLiteral("ăâș")};
    const QDateTime a(QDate(2030, 1, 31), QTime(0, 0)), b(QDate(2030, 1, 31), QTime(0, 0, 1));
    const QList<QVariant> dates{a, a, b, QVariant(), a, a, b, b, a, QVariant()};
    for (int i = 0; i < names.size(); ++i)
        con.execute(QStringLiteral("insert into T (Id, Nume, Suma, Data) values (:Id, :Nume, :Suma, :Data)"),
                    params({{"Id", i + 1}, {"Nume", names[i]}, {"Suma", QVariant::fromValue(Money::fromInt(i * 1000))},
                            {"Data", dates[i]}}));
    auto c = con.openCursor(QStringLiteral("select Nume, Suma, Data from T order by Id"));
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(c->next());
        StoredValue name, sum, date;
        c->takeStored(0, name);
        c->takeStored(1, sum);
        c->takeStored(2, date);
        if (dates[i].isNull())
            EXPECT_TRUE(date.kind == StoredValue::Kind::Null
                        || (date.kind == StoredValue::Kind::Variant && date.variant.isNull()));
        else if (date.kind == StoredValue::Kind::DayTime) // SQLite's date texts as day and time
            EXPECT_EQ(date.i, dates[i].toDate().toJulianDay() * 86400000 + dates[i].toTime().msecsSinceStartOfDay());
        else
            EXPECT_EQ(date.variant.toDateTime(), dates[i].toDateTime());
        if (names[i].isNull()) {
            EXPECT_EQ(name.kind, StoredValue::Kind::Null);
        } else {
            ASSERT_EQ(name.kind, StoredValue::Kind::Text);
            EXPECT_EQ(name.text, names[i].toString());
        }
        ASSERT_EQ(sum.kind, StoredValue::Kind::Int);
        EXPECT_EQ(sum.i, Money::fromInt(i * 1000).raw());
    }
    EXPECT_FALSE(c->next());
    if (engine() == Engine::SQLite) {
        con.execute(QStringLiteral("update T set Suma = 1000000000000000 where Id = 1"));
        auto big = con.openCursor(QStringLiteral("select Suma from T where Id = 1"));
        ASSERT_TRUE(big->next());
        StoredValue v;
        try {
            big->takeStored(0, v);
            FAIL() << "an amount out of range was read";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("Suma"))) << e.message().toStdString();
        }
    }
}

// A whole row taken at once, through a column whose texts first change on
// every row (the cursor stops keeping the last one) and then repeat, next to
// one that repeats throughout, a date, an amount and bytes: every value as
// stored, row after row.
TEST_P(ConnectionTest, RowsTakenWholeReadEveryTextAsStoredWhenTextsSeldomRepeat)
{
    Connection& con = connection();
    QList<QVariantList> rows;
    QStringList expected;
    for (int i = 1; i <= 300; ++i) {
        const QString name = i <= 200 ? QStringLiteral("Partener %1").arg(i) : QStringLiteral("Partener %1").arg(i / 50);
        expected << name;
        rows << QVariantList{i, name, QStringLiteral("Banca"), QVariant::fromValue(Money::fromInt(i)),
                             QDateTime(QDate(2030, 1, 1 + i % 28), QTime(0, 0)), QByteArray(1, char(i))};
    }
    TransactionScope tran(con);
    con.insertRows(QStringLiteral("T"),
                   {QStringLiteral("Id"), QStringLiteral("Nume"), QStringLiteral("Nota"), QStringLiteral("Suma"),
                    QStringLiteral("Data"), QStringLiteral("Bin")},
                   rows, 50);
    tran.commit();
    auto c = con.openCursor(QStringLiteral("select Nume, Nota, Suma, Data, Bin from T order by Id"));
    std::vector<StoredValue> row(5);
    for (int i = 1; i <= 300; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(c->next());
        c->takeStoredRow(row.data());
        ASSERT_EQ(row[0].kind, StoredValue::Kind::Text);
        EXPECT_EQ(row[0].text, expected[i - 1]);
        ASSERT_EQ(row[1].kind, StoredValue::Kind::Text);
        EXPECT_EQ(row[1].text, QStringLiteral("Banca"));
        ASSERT_EQ(row[2].kind, StoredValue::Kind::Int);
        EXPECT_EQ(row[2].i, Money::fromInt(i).raw());
        const QDate day(2030, 1, 1 + i % 28);
        if (row[3].kind == StoredValue::Kind::DayTime)
            EXPECT_EQ(row[3].i, day.toJulianDay() * 86400000);
        else
            EXPECT_EQ(row[3].variant.toDateTime(), QDateTime(day, QTime(0, 0)));
        ASSERT_EQ(row[4].kind, StoredValue::Kind::Variant);
        EXPECT_EQ(row[4].variant.toByteArray(), QByteArray(1, char(i)));
    }
    EXPECT_FALSE(c->next());
}

// A procedure's rows are read by the caller after the procedure's own
// transaction ended (on PostgreSQL straight from the query's result): they
// stay the caller's while the same procedure runs again, in a transaction or
// not, and amounts come back exactly whatever text the server gives.
TEST_P(ConnectionTest, AProceduresRowsStayTheCallersWhileItRunsAgain)
{
    registerTestProcedure();
    Connection& con = connection();
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        const int id = inTransaction ? 30 : 20;
        if (inTransaction)
            con.beginTrans();
        Query first(&con);
        first.setSql(QStringLiteral("exec _TestProc :X, 'primul'"));
        first.params().set(QStringLiteral("X"), id);
        first.open();
        con.execute(QStringLiteral("exec _TestProc @A = %1, @B = 'al doilea'").arg(id + 1));
        Params third = params({{"@A", id + 2}});
        const ResultSet again = con.callProcedure(QStringLiteral("_TestProc"), third);
        ASSERT_FALSE(first.eof());
        EXPECT_EQ(first.value(QStringLiteral("Id")).toInt(), id);
        EXPECT_EQ(first.value(QStringLiteral("Nume")).toString(), QStringLiteral("primul"));
        first.next();
        EXPECT_TRUE(first.eof());
        ASSERT_EQ(again.rowCount(), 1);
        EXPECT_EQ(again.rows[0][0].toInt(), id + 2);
        if (inTransaction)
            con.commitTrans();
    }
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T where Id between 20 and 32")).toInt(), 6);
    if (engine() == Engine::PostgreSQL) {
        // numeric's own text read in place, and the forms it does not cover.
        struct Case {
            const char* text;
            const char* type;
            qint64 raw;
        };
        for (const Case& c : {Case{"-12.5", "numeric(18,4)", -125000}, Case{"0.0001", "numeric(18,4)", 1},
                              Case{"7", "numeric", 70000}, Case{"1.234567", "numeric(30,10)", 12346},
                              Case{"-1.23455", "numeric(30,10)", -12346}, Case{"1e3", "numeric(30,10)", 10000000}}) {
            SCOPED_TRACE(c.text);
            const QVariant v = con.scalar(
                QStringLiteral("select cast('%1' as %2)").arg(QLatin1String(c.text), QLatin1String(c.type)));
            EXPECT_EQ(v.value<Money>().raw(), c.raw);
        }
    }
}

TEST_P(ConnectionTest, SessionsAreAliveWhileConnected)
{
    Connection& con = connection();
    EXPECT_FALSE(con.sessionId().isEmpty());
    QString otherId;
    {
        auto other = database().connect();
        otherId = other->sessionId();
        EXPECT_NE(otherId, con.sessionId());
        EXPECT_TRUE(con.isSessionAlive(otherId));
        // PostgreSQL forgets a backend a moment after it ends.
        pv::test::closeSession(other, con);
    }
    EXPECT_TRUE(con.isSessionAlive(con.sessionId()));
    EXPECT_FALSE(con.isSessionAlive(QStringLiteral("sqlite:nobody:1:2:3")));
}

TEST_P(ConnectionTest, SessionNumberIsTheSessionsShortNumber)
{
    Connection& con = connection();
    const qint64 n = con.sessionNumber();
    EXPECT_GT(n, 0);
    // The number inside the session identity, as it was read from it before.
    const QStringList parts = con.sessionId().split(QLatin1Char(':'));
    ASSERT_GE(parts.size(), 3);
    EXPECT_EQ(parts[engine() == Engine::PostgreSQL ? 1 : 2].toLongLong(), n);
    auto other = database().connect();
    if (engine() == Engine::PostgreSQL) {
        EXPECT_EQ(con.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong(), n);
        EXPECT_NE(other->sessionNumber(), n); // each connection is its own backend
    } else {
        // SQLite: the process that holds the file's session locks; another
        // program process has another number.
        EXPECT_EQ(n, QCoreApplication::applicationPid());
        EXPECT_EQ(other->sessionNumber(), n);
    }
    other->close();
    EXPECT_EQ(other->sessionNumber(), 0);
}

TEST_P(ConnectionTest, EmptyCommandIsAnError)
{
    Command c(&connection());
    c.setSql(QStringLiteral("  \r\n"));
    EXPECT_THROW(c.execute(), DbError);
}

// A connection that breaks under its user fails with the one text the
// program's error hook answers with a reconnect; failures of a live
// connection keep their own text.
TEST_P(ConnectionTest, ALostConnectionFailsWithConnectionFailure)
{
    Connection& con = connection();
    con.execute(QStringLiteral("insert into T (Id, Nume) values (1, 'a')"));
    auto expectOrdinary = [&](const std::function<void()>& step) {
        try {
            step();
            ADD_FAILURE() << "the statement did not fail";
        } catch (const ConnectionLostError& e) {
            ADD_FAILURE() << "a live connection reported as lost: " << e.reason().toStdString();
        } catch (const DbError& e) {
            EXPECT_NE(e.message(), ConnectionLostError::connectionLostText());
        }
    };
    expectOrdinary([&] { con.execute(QStringLiteral("insert into T (Id, Nume) values (1, 'dublura')")); });
    expectOrdinary([&] { con.scalar(QStringLiteral("select NuExista from T")); });
    con.beginTrans();
    expectOrdinary([&] { con.execute(QStringLiteral("insert into T (Id, Nume) values (1, 'dublura')")); });
    con.rollbackTrans();
    EXPECT_FALSE(con.isConnectionLost());

    const QString file = con.databaseFile();
    if (engine() == Engine::PostgreSQL) {
        // The server ends the session, as an administrator or a restart would.
        auto admin = database().connect();
        EXPECT_TRUE(admin->scalar(QStringLiteral("select pg_terminate_backend(cast(:pid as integer), 10000)"),
                                  params({{QStringLiteral("pid"), con.sessionNumber()}}))
                        .toBool());
    } else {
        // The company file is taken away and another put in its place.
        ASSERT_TRUE(QFile::rename(file, file + QStringLiteral(".moved")));
        ASSERT_TRUE(QFile::copy(file + QStringLiteral(".moved"), file));
    }
    // The server's end of a session shows at the client's next statement.
    if (engine() == Engine::SQLite)
        EXPECT_TRUE(con.isConnectionLost());
    const auto expectLost = [&](const std::function<void()>& step) {
        try {
            step();
            ADD_FAILURE() << "the lost connection was not reported";
        } catch (const ConnectionLostError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Connection failure"));
            EXPECT_FALSE(e.reason().isEmpty());
        }
    };
    expectLost([&] { con.scalar(QStringLiteral("select count(*) from T")); });
    EXPECT_TRUE(con.isConnectionLost());
    expectLost([&] {
        con.beginTrans();
        con.execute(QStringLiteral("insert into T (Id, Nume) values (2, 'b')"));
        con.commitTrans();
    });
    EXPECT_EQ(con.transLevel(), 0);

    // Opened again, the connection works.
    const QString cs = database().connectionString();
    con.close();
    con.open(cs);
    EXPECT_FALSE(con.isConnectionLost());
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from T")).toInt(), 1);
}

// Opening a company file removes the session files nobody holds (a process
// that was killed), and leaves those whose session still holds its lock.
TEST(ConnectionSessions, OpeningSweepsOnlyTheFilesOfEndedSessions)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("firma.db"));
    const QString cs = QStringLiteral("Provider=SQLite;Data Source=") + file;
    Connection first;
    first.open(cs, OpenMode::CreateIfMissing);
    const QString sessions = file + QStringLiteral(".sessions");
    const QString ended = sessions + QStringLiteral("/sqlite_gone_1_2_3");
    const QString living = sessions + QStringLiteral("/sqlite_living_1_2_3");
    {
        QFile f(ended);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const int fd = ::open(QFile::encodeName(living).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    Connection second;
    second.open(cs);
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_TRUE(QFileInfo::exists(living));
    EXPECT_TRUE(second.isSessionAlive(first.sessionId()));
    EXPECT_TRUE(first.isSessionAlive(second.sessionId()));
    ::close(fd);
    second.close();
    first.close();
}

TEST(ConnectionLost, ARemovedCompanyFileIsALostConnection)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("firma.db"));
    Connection con;
    con.open(QStringLiteral("Provider=SQLite;Data Source=") + file, OpenMode::CreateIfMissing);
    con.execute(QStringLiteral("create table T (Id integer primary key)"));
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_TRUE(con.isConnectionLost());
    EXPECT_THROW(con.beginTrans(), ConnectionLostError);
    EXPECT_THROW(con.execute(QStringLiteral("insert into T (Id) values (1)")), ConnectionLostError);
    con.close();
    EXPECT_THROW(con.open(QStringLiteral("Provider=SQLite;Data Source=") + file), ConnectionError);

    // A database in memory has no file to lose.
    Connection memory;
    memory.open(QStringLiteral("Provider=SQLite;Data Source=:memory:"), OpenMode::CreateIfMissing);
    EXPECT_FALSE(memory.isConnectionLost());
    EXPECT_NO_THROW(memory.beginTrans());
    memory.rollbackTrans();
}

// A statement the server estimates as expensive is planned without machine
// code compilation: compiling cost seconds for reads that run in
// milliseconds.
TEST_P(ConnectionTest, AnExpensiveEstimateIsNotCompiledOnTheServer)
{
    if (engine() != Engine::PostgreSQL)
        GTEST_SKIP() << "only the PostgreSQL server compiles statements";
    Connection& con = connection();
    const ResultSet plan = con.select(QStringLiteral(
        "explain select sum(cast(a as bigint) * b) from generate_series(1, 1000000) a cross join generate_series(1, 1000) b"));
    ASSERT_FALSE(plan.isEmpty());
    QStringList lines;
    for (const auto& row : plan.rows)
        lines.append(row[0].toString());
    const QString text = lines.join(QLatin1Char('\n'));
    // The estimate is far past the server's default threshold of 100,000.
    const qsizetype cost = text.indexOf(QStringLiteral(".."));
    ASSERT_GT(cost, 0) << qPrintable(text);
    EXPECT_GT(text.mid(cost + 2, text.indexOf(QLatin1Char(' '), cost) - cost - 2).toDouble(), 100000.0) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("JIT"))) << qPrintable(text);
}

PV_INSTANTIATE_DB_TEST(ConnectionTest);

TEST(ConnectionOpen, ClearErrorsWithoutSecrets)
{
    Connection con;
    try {
        con.open(QStringLiteral("Provider=SQLite;Data Source=/nonexistent/dir/x.db"));
        FAIL();
    } catch (const ConnectionError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/dir/x.db")));
    }
    try {
        con.open(QStringLiteral("Provider=PostgreSQL;Data Source=127.0.0.1,1;Initial Catalog=x;User ID=u;Password=TopSecret"));
        FAIL();
    } catch (const ConnectionError& e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("TopSecret")));
        EXPECT_TRUE(e.message().contains(QStringLiteral("127.0.0.1")));
    }
    EXPECT_THROW(con.open(QStringLiteral("Provider=Oracle;Data Source=x")), DbError);
    EXPECT_FALSE(con.isOpen());
}

// A file that is not an SQLite database is refused before SQLite writes to
// it: an empty file would otherwise become an empty database, silently.
TEST(ConnectionOpen, RefusesAnEmptyFileOrOneThatIsNotADatabase)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"empty.db", QByteArray(), QStringLiteral("0 bytes")},
        {"notes.db", QByteArray("Provider=SQLite;Data Source=x.db\n"), QStringLiteral("not an SQLite database")},
        {"short.db", QByteArray("SQLite"), QStringLiteral("not an SQLite database")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        Connection con;
        try {
            con.open(QStringLiteral("Provider=SQLite;Data Source=") + file);
            ADD_FAILURE() << "opened";
        } catch (const ConnectionError& e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
        }
        EXPECT_FALSE(con.isOpen());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".sessions")));
    }
    // Creating a database may start from an empty file.
    Connection created;
    created.open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("empty.db")),
                 OpenMode::CreateIfMissing);
    created.executeDirect(QStringLiteral("create table X (Id integer)"));
    created.close();
    Connection reopened;
    reopened.open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("empty.db")));
    EXPECT_TRUE(reopened.tableExists(QStringLiteral("X")));
}

} // namespace

namespace {

class RepeatedParamTest : public pv::test::DbTest {};

TEST_P(RepeatedParamTest, ANameUsedTwiceIsOneParameter)
{
    Connection& con = connection();
    con.executeDirect(QStringLiteral("create table C (Id integer primary key, V integer)"));
    const QString sql = QStringLiteral("insert into C (Id, V) values (:Id, :First) on conflict (Id) do update "
                                       "set V = case when C.V + 1 < :Minim then :Minim else C.V + 1 end returning V");
    auto p = params({{"Id", 1}, {"First", 5}, {"Minim", 10}});
    EXPECT_EQ(con.scalar(sql, p).toInt(), 5);
    EXPECT_EQ(con.scalar(sql, p).toInt(), 10);
    EXPECT_EQ(con.scalar(sql, p).toInt(), 11);
    EXPECT_EQ(con.scalar(QStringLiteral("select :a + :b + :a"), params({{"a", 1}, {"b", 10}})).toInt(), 12);
}

PV_INSTANTIATE_DB_TEST(RepeatedParamTest);

} // namespace
