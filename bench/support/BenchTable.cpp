/*
 * Fills the shared table B and reads it at three depths: through the program's Query, through a
 * QSqlQuery, and through libpq or SQLite directly. The readers take every value of each row and
 * hand it to DoNotOptimize, so that the compiler cannot drop the work being timed. They return the
 * number of rows read, which callers compare with the expected count. The two touch functions
 * handle one row of an engine's result and also serve EngineStatement.
 */
#include "bench/support/BenchTable.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>

#include "database/Schema.h"
#include "platform/db/Query.h"
#include "platform/db/TransactionScope.h"

namespace pv::bench {

using pv::db::Command;
using pv::db::Connection;
using pv::db::Query;
using pv::db::TransactionScope;

// readThroughQuery counts on exactly ten columns with Id first; change its loop together with this
// list.
const QString BenchReadSql = QStringLiteral(
    "select Id, Cod, Nume, Suma, Pret, Data, Flag, Cant, Nota, IdRef from B order by Id");

// Needs a database without a table B, as the create statement fails on an existing one. The insert
// names no columns, so its parameters must stay in the order of the create statement.
void fillBenchTable(Connection& con)
{
    pv::database::upgradeSchema(con);
    con.executeDirect(QStringLiteral(
        "create table B (Id integer primary key, Cod varchar(20), Nume varchar(100), Suma numeric(18,4), "
        "Pret numeric(18,4), Data timestamp(3), Flag smallint, Cant integer, Nota varchar(200), IdRef integer)"));
    // One transaction around all the inserts, so that the fill does not pay for a commit per row.
    TransactionScope tran(con);
    Command ins(&con);
    ins.setSql(QStringLiteral("insert into B values (:Id, :Cod, :Nume, :Suma, :Pret, :Data, :Flag, :Cant, :Nota, :IdRef)"));
    const QDateTime base(QDate(2025, 1, 1), QTime(8, 0));
    // 7919 is prime and shares no factor with 100,000 or 2,000, so k takes each value from 1 to
    // BenchRows once and the primary key never repeats. With 100,000 rows, i = 1 gives 7920, i = 2
    // gives 15839 and i = 13 wraps round to 2948.
    for (int i = 1; i <= BenchRows; ++i) {
        // Shuffled, so that the data is not sorted by any column.
        const qint64 k = (qint64(i) * 7919) % BenchRows + 1;
        ins.paramByName(QStringLiteral("Id")).value = k;
        ins.paramByName(QStringLiteral("Cod")).value = QStringLiteral("C%1").arg(k);
        ins.paramByName(QStringLiteral("Nume")).value = QStringLiteral("Articol de stoc numarul %1").arg(k);
        // The remainder keeps the raw amount below 99,999,999: k = 8101 gives 100,006,845, which
        // wraps to 6,846.
        ins.paramByName(QStringLiteral("Suma")).value = QVariant::fromValue(pv::Money::fromRaw(k * 12345 % 99999999));
        ins.paramByName(QStringLiteral("Pret")).value = QVariant::fromValue(pv::Money::fromRaw(k * 777));
        ins.paramByName(QStringLiteral("Data")).value = base.addSecs(k * 61);
        ins.paramByName(QStringLiteral("Flag")).value = int(k % 2);
        ins.paramByName(QStringLiteral("Cant")).value = int(k % 1000);
        // Every third k stores a null, so that the reads also meet missing values.
        ins.paramByName(QStringLiteral("Nota")).value = k % 3 ? QVariant(QStringLiteral("nota %1").arg(k)) : QVariant();
        ins.paramByName(QStringLiteral("IdRef")).value = int(k / 10);
        ins.execute();
    }
    tran.commit();
}

// The Ids are added to `checksum` without resetting it, so a caller may carry one sum over many
// passes; a full pass over 100,000 rows adds 5,000,050,000.
int readThroughQuery(Connection& con, qint64& checksum)
{
    Query q(&con);
    q.setSql(BenchReadSql);
    q.open();
    int rows = 0;
    while (!q.eof()) {
        for (int c = 0; c < 10; ++c)
            benchmark::DoNotOptimize(q.value(c));
        checksum += q.value(0).toLongLong();
        ++rows;
        q.next();
    }
    return rows;
}

qint64 rawRead(Connection& con, const QString& sql)
{
    QSqlQuery q(con.database());
    // Must be set before exec; it lets the driver avoid caching rows for moving backwards, which
    // would add to the measured cost.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw std::runtime_error("raw read failed: " + q.lastError().text().toStdString());
    const int columns = q.record().count();
    qint64 rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++rows;
    }
    return rows;
}

void touchPostgresRow(const void* result, int row)
{
    const PGresult* r = static_cast<const PGresult*>(result);
    const int columns = PQnfields(r);
    for (int c = 0; c < columns; ++c) {
        benchmark::DoNotOptimize(PQgetvalue(r, row, c));
        benchmark::DoNotOptimize(PQgetlength(r, row, c));
    }
}

void touchSqliteRow(void* statement)
{
    sqlite3_stmt* st = static_cast<sqlite3_stmt*>(statement);
    const int columns = sqlite3_column_count(st);
    for (int c = 0; c < columns; ++c) {
        // The type is asked before any value is taken, because a converting column call can change
        // what SQLite reports for it.
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
            break;
        case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(st, c));
            break;
        case SQLITE_NULL:
            break;
        default:
            // Text first, then bytes: the length then belongs to the UTF-8 form just produced.
            // Blobs come this way too.
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
        }
    }
}

// PostgreSQL delivers the whole result to the client before the first row is touched, while SQLite
// computes each row as it is stepped to.
qint64 engineRead(Connection& con, const char* sql)
{
    const QVariant h = con.database().driver()->handle();
    qint64 rows = 0;
    if (con.engine() == pv::db::Engine::PostgreSQL) {
        // The driver's QVariant holds the connection pointer itself, so constData() points to that
        // pointer and is dereferenced once. The connection stays the driver's and is not closed
        // here.
        PGconn* pg = *static_cast<PGconn* const*>(h.constData());
        PGresult* r = PQexec(pg, sql);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            // The result is freed before throwing; the message belongs to the connection and
            // outlives it.
            PQclear(r);
            throw std::runtime_error(PQerrorMessage(pg));
        }
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i) {
            touchPostgresRow(r, i);
            ++rows;
        }
        PQclear(r);
        return rows;
    }
    sqlite3* lite = *static_cast<sqlite3* const*>(h.constData());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(lite, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(lite));
    while (sqlite3_step(st) == SQLITE_ROW) {
        touchSqliteRow(st);
        ++rows;
    }
    sqlite3_finalize(st);
    return rows;
}

void benchReadThroughQuery(benchmark::State& state, Connection* con)
{
    qint64 checksum = 0;
    for (auto _ : state)
        if (readThroughQuery(*con, checksum) != BenchRows)
            state.SkipWithError("wrong row count");
    state.SetItemsProcessed(state.iterations() * BenchRows);
    benchmark::DoNotOptimize(checksum);
}

} // namespace pv::bench
