#include "database/Catalogue.h"

#include "platform/db/Connection.h"

namespace pv {

namespace {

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

} // namespace pv
