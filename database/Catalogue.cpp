#include "database/Catalogue.h"

#include <QRegularExpression>

#include "platform/db/Connection.h"

namespace pv {

namespace {

// Keeps the order of the rows, and relies on each query selecting the wanted name first.
QStringList FirstColumn(const db::ResultSet& rows)
{
    QStringList out;
    for (const auto& row : rows.rows)
        out << row.value(0).toString();
    return out;
}

} // namespace

QStringList CatalogueTables(db::Connection& con)
{
    // Names beginning with "sqlite" are left out because SQLite reserves its internal tables'
    // names there.
    if (con.engine() == db::Engine::SQLite)
        return FirstColumn(con.select(QStringLiteral("select name from sqlite_master where type in ('table', 'view') "
                                                     "and name not like 'sqlite%' order by name")));
    return FirstColumn(con.select(QStringLiteral("select table_name from information_schema.tables "
                                                 "where table_schema = current_schema() order by table_name")));
}

QStringList CatalogueColumns(db::Connection& con, const QString& table)
{
    if (con.engine() == db::Engine::SQLite) {
        // The name comes from the catalogue itself, never from the caller.
        const QVariant name =
            con.scalar(QStringLiteral("select name from sqlite_master where type in ('table', 'view') "
                                      "and lower(name) = lower(:t)"),
                db::params({{QStringLiteral("t"), table}}));
        if (name.isNull())
            return {};
        QStringList cols = FirstColumn(con.select(
            QStringLiteral("select name from pragma_table_info(:t)"), db::params({{QStringLiteral("t"), name}})));
        cols.sort(Qt::CaseInsensitive);
        return cols;
    }
    return FirstColumn(
        con.select(QStringLiteral("select column_name from information_schema.columns "
                                  "where table_schema = current_schema() and lower(table_name) = lower(:t) "
                                  "order by column_name"),
            db::params({{QStringLiteral("t"), table}})));
}

// Keys are in lower case, so callers must look columns up that way. On SQLite only tables are
// considered, not views as in CatalogueColumns.
QHash<QString, int> CatalogueTextSizes(db::Connection& con, const QString& table)
{
    QHash<QString, int> out;
    if (con.engine() == db::Engine::SQLite) {
        const QVariant name =
            con.scalar(QStringLiteral("select name from sqlite_master where type = 'table' and lower(name) = lower(:t)"),
                       db::params({{QStringLiteral("t"), table}}));
        if (name.isNull())
            return out;
        // The type as the script declared it: "varchar(75)", "character varying (75)", "char(3)".
        static const QRegularExpression sized(
            QStringLiteral("^\\s*n?(?:var)?char(?:acter)?(?:\\s+varying)?\\s*\\(\\s*([0-9]+)\\s*\\)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        for (const auto& row : con.select(QStringLiteral("select name, type from pragma_table_info(:t)"),
                                          db::params({{QStringLiteral("t"), name}}))
                                   .rows) {
            // "varchar(75)" is entered as 75; "text" or "numeric(10, 2)" does not match and gets
            // no entry, which means no declared text length.
            const QRegularExpressionMatch m = sized.match(row.value(1).toString());
            if (m.hasMatch())
                out.insert(row.value(0).toString().toLower(), m.captured(1).toInt());
        }
        return out;
    }
    // Columns without a maximum length are filtered out in the query, so they are missing from the
    // hash just as unmatched types are on SQLite.
    for (const auto& row : con.select(QStringLiteral("select column_name, character_maximum_length from information_schema.columns "
                                                     "where table_schema = current_schema() and lower(table_name) = lower(:t) "
                                                     "and character_maximum_length is not null"),
                                      db::params({{QStringLiteral("t"), table}}))
                               .rows)
        out.insert(row.value(0).toString().toLower(), row.value(1).toInt());
    return out;
}

} // namespace pv
