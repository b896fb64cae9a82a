/*
 * Runs one prepared statement many times directly on the engine, as a floor for paths that go
 * through the program's own layers. The constructor prepares the text on the connection's native
 * handle, each run binds a fresh set of values and touches every row returned, and the destructor
 * releases the statement. Either m_pg or m_st is set, and that decides the branch taken. The
 * connection must outlive the object, since the handle is borrowed from it.
 */
#include "bench/support/EngineStatement.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <stdexcept>

#include "bench/support/BenchTable.h"
#include "platform/db/Money.h"

namespace pv::bench {

namespace {

// Shared by all statements of the process, because PostgreSQL refuses to prepare a second
// statement under a name already used in the session.
int statementCount = 0;

// The text form of a value for both engines. Dates are spelled out because QVariant's own text
// puts a T between date and time, and booleans become 1 or 0 instead of true or false.
QByteArray textOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? "1" : "0";
    if (v.canConvert<pv::Money>() && v.typeId() == QMetaType::fromType<pv::Money>().id())
        return v.value<pv::Money>().toString().toUtf8();
    return v.toString().toUtf8();
}

} // namespace

// The text uses PostgreSQL's places on both engines. For SQLite, "values ($2, $1)" becomes "values
// (?2, ?1)", so the second value still goes to $2.
EngineStatement::EngineStatement(pv::db::Connection& con, const char* sql)
{
    const QVariant h = con.database().driver()->handle();
    if (con.engine() == pv::db::Engine::PostgreSQL) {
        m_pg = *static_cast<PGconn* const*>(h.constData());
        m_name = "pv_bench_engine_" + QByteArray::number(++statementCount);
        // No parameter types are given, so the server infers them from the statement and reads
        // each text value accordingly.
        PGresult* r = PQprepare(m_pg, m_name.constData(), sql, 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(m_pg));
        return;
    }
    m_lite = *static_cast<sqlite3* const*>(h.constData());
    // SQLite reads $1 as a name numbered in the order of appearance: ?1 is
    // the place itself.
    const QByteArray text = QString::fromUtf8(sql).replace(QRegularExpression(QStringLiteral("\\$(\\d+)")), QStringLiteral("?\\1")).toUtf8();
    if (sqlite3_prepare_v2(m_lite, text.constData(), int(text.size()), &m_st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_lite));
}

EngineStatement::~EngineStatement()
{
    if (m_st)
        sqlite3_finalize(m_st);
    if (m_pg) {
        // A prepared statement otherwise lasts as long as the session, and the connection goes on
        // being used after this object.
        const QByteArray deallocate = QByteArray("deallocate ") + m_name;
        PGresult* r = PQexec(m_pg, deallocate.constData());
        PQclear(r);
    }
}

qint64 EngineStatement::run(std::initializer_list<QVariant> values) { return run(std::vector<QVariant>(values)); }

// The first value goes to $1, the second to $2 and so on. Returns the rows read, 0 for a statement
// that gives none.
qint64 EngineStatement::run(const std::vector<QVariant>& values)
{
    qint64 rows = 0;
    if (m_pg) {
        // Sized once and never grown: `pointers` refers into these texts, which must stay in place
        // until the statement has run. A pointer left null sends an SQL NULL.
        std::vector<QByteArray> texts(values.size());
        std::vector<const char*> pointers(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i].isNull())
                continue;
            texts[i] = textOf(values[i]);
            pointers[i] = texts[i].constData();
        }
        PGresult* r = PQexecPrepared(m_pg, m_name.constData(), int(values.size()), pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        // Both outcomes are accepted, as the statement may be a plain write or one that returns
        // rows.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            PQclear(r);
            throw std::runtime_error(PQerrorMessage(m_pg));
        }
        for (int i = 0, n = PQntuples(r); i < n; ++i) {
            touchPostgresRow(r, i);
            ++rows;
        }
        PQclear(r);
        return rows;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        const int place = int(i) + 1;
        // Nulls are sorted out first, whatever their type. Money and dates reach the default case
        // and are bound as text.
        switch (v.isNull() ? QMetaType::UnknownType : QMetaType::Type(v.typeId())) {
        case QMetaType::UnknownType:
            sqlite3_bind_null(m_st, place);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(m_st, place, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(m_st, place, v.toDouble());
            break;
        default: {
            const QByteArray text = textOf(v);
            // SQLITE_TRANSIENT makes SQLite copy the text, which is destroyed at the end of this
            // case.
            sqlite3_bind_text(m_st, place, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        }
    }
    int rc;
    while ((rc = sqlite3_step(m_st)) == SQLITE_ROW) {
        touchSqliteRow(m_st);
        ++rows;
    }
    // Reset before the outcome is checked, so that the statement can run again even after a
    // failure and does not keep a read open. Clearing the bindings keeps one run's values out of
    // the next.
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(m_lite));
    return rows;
}

// For statements without a result: on PostgreSQL one that returns rows counts as a failure.
void engineCommand(pv::db::Connection& con, const char* sql)
{
    const QVariant h = con.database().driver()->handle();
    if (con.engine() == pv::db::Engine::PostgreSQL) {
        PGconn* pg = *static_cast<PGconn* const*>(h.constData());
        PGresult* r = PQexec(pg, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw std::runtime_error(PQerrorMessage(pg));
        return;
    }
    sqlite3* lite = *static_cast<sqlite3* const*>(h.constData());
    char* error = nullptr;
    if (sqlite3_exec(lite, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before it is freed, as SQLite allocated it and the exception needs
        // its own text.
        const std::string text = error ? error : "sqlite3_exec failed";
        sqlite3_free(error);
        throw std::runtime_error(text);
    }
}

} // namespace pv::bench
