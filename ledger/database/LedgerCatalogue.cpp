#include "ledger/database/LedgerCatalogue.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

#include "platform/db/Connection.h"

namespace pv::ledger {

using pv::db::Connection;
using pv::db::Engine;

bool isPlainIdentifier(const QString& name)
{
    // The first character class needs one character, so an empty name fails; "a1" passes and "1a"
    // does not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return name.size() <= 128 && re.match(name).hasMatch();
}

namespace {

// Catalogue answers per session: a view's name and columns change only with
// the schema, and the catalogue of PostgreSQL is slow to ask.
QMutex cacheMutex;
// Built on first use. The reference is to shared data, so hold cacheMutex for as long as it or an
// iterator from it is in use.
QHash<QString, QString>& foundViews()
{
    static QHash<QString, QString> cache;
    return cache;
}

// No match comes back as an empty string, which findView takes as "not found".
QString findViewUncached(Connection& con, const QString& name, bool tablesToo)
{
    const auto p = pv::db::params({{QStringLiteral("n"), name}});
    if (con.engine() == Engine::SQLite)
        return con
            .scalar(tablesToo ? QStringLiteral("select name from sqlite_master where type in ('view', 'table') "
                                               "and lower(name) = lower(:n)")
                              : QStringLiteral("select name from sqlite_master where type = 'view' "
                                               "and lower(name) = lower(:n)"),
                    p)
            .toString();
    return con
        .scalar(tablesToo ? QStringLiteral("select table_name from information_schema.tables where "
                                           "table_schema = current_schema() and lower(table_name) = lower(:n)")
                          : QStringLiteral("select table_name from information_schema.views where "
                                           "table_schema = current_schema() and lower(table_name) = lower(:n)"),
                p)
        .toString();
}

} // namespace

QString findView(Connection& con, const QString& name, bool tablesToo)
{
    if (!isPlainIdentifier(name))
        return QString();
    // The "/t/" or "/v/" part keeps a table found with `tablesToo` from answering a later
    // views-only lookup.
    const QString key = con.sessionId() + (tablesToo ? QStringLiteral("/t/") : QStringLiteral("/v/")) + name.toLower();
    {
        QMutexLocker lock(&cacheMutex);
        auto it = foundViews().constFind(key);
        if (it != foundViews().constEnd())
            return *it;
    }
    // Runs without the lock, so a slow query blocks no other lookup. Two threads may both ask for
    // the same name; the later insert replaces the earlier one.
    const QString found = findViewUncached(con, name, tablesToo);
    // Misses are not kept, so a view created later in the session is found on the next call.
    if (!found.isEmpty()) {
        QMutexLocker lock(&cacheMutex);
        foundViews().insert(key, found);
    }
    return found;
}

// instr and strpos search for the text literally, so '%' and '_' in `part` are ordinary
// characters, unlike in a LIKE.
QStringList viewsContaining(Connection& con, const QString& part)
{
    const auto p = pv::db::params({{QStringLiteral("p"), part.toLower()}});
    const auto rs = con.engine() == Engine::SQLite
                        ? con.select(QStringLiteral("select name from sqlite_master where type = 'view' "
                                                    "and instr(lower(name), :p) > 0 order by name"),
                                     p)
                        : con.select(QStringLiteral("select table_name from information_schema.views where "
                                                    "table_schema = current_schema() and strpos(lower(table_name), :p) > 0 "
                                                    "order by table_name"),
                                     p);
    QStringList names;
    for (const auto& r : rs.rows)
        names << r[0].toString();
    return names;
}

QStringList viewColumns(Connection& con, const QString& view)
{
    static QMutex mutex;
    static QHash<QString, QStringList> cache;
    const QString key = con.sessionId() + QLatin1Char('/') + view.toLower();
    {
        QMutexLocker lock(&mutex);
        auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
    }
    const auto p = pv::db::params({{QStringLiteral("t"), view}});
    const auto rs = con.engine() == Engine::SQLite
                        ? con.select(QStringLiteral("select name from pragma_table_info(:t) order by cid"), p)
                        : con.select(QStringLiteral("select column_name from information_schema.columns where "
                                                    "table_schema = current_schema() and lower(table_name) = lower(:t) "
                                                    "order by ordinal_position"),
                                     p);
    QStringList cols;
    for (const auto& r : rs.rows)
        cols << r[0].toString();
    // An empty list means the view was not found, and is asked again next time.
    if (!cols.isEmpty()) {
        QMutexLocker lock(&mutex);
        cache.insert(key, cols);
    }
    return cols;
}

} // namespace pv::ledger
