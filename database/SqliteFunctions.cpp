// Server functions on SQLite connections, written in C++ and registered on
// every connection as it opens. Their PostgreSQL twins live in
// database/postgres/; a test holds the two to the same results.
#include <QDateTime>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

#include "database/DatabaseSide.h"
#include "platform/db/DbTypes.h"

namespace pv::database {

namespace {

sqlite3* handleOf(pv::db::Connection& con)
{
    const QVariant h = con.database().driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(h.constData());
    throw pv::db::DbError(QStringLiteral("The SQLite handle of the connection is not available"));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), b.size(), SQLITE_TRANSIENT);
}

void fnGetDate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, pv::db::formatStorageDateTime(QDateTime::currentDateTime()));
}

} // namespace

void registerSqliteFunctions(pv::db::Connection& con)
{
    sqlite3* db = handleOf(con);
    sqlite3_create_function_v2(db, "getdate", 0, SQLITE_UTF8, nullptr, fnGetDate, nullptr, nullptr, nullptr);
}

} // namespace pv::database
