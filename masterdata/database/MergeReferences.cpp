#include "masterdata/database/MergeReferences.h"

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::masterdata {

using namespace pv::db;

namespace {

QString quoted(QString id)
{
    return QLatin1Char('"') + id.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The primary-key columns of a table, as the catalogue spells them.
QStringList primaryKey(Connection& con, const QString& table)
{
    QStringList out;
    ResultSet rows;
    if (con.engine() == Engine::SQLite)
        rows = con.select(QStringLiteral("select name from pragma_table_info(:t) where pk > 0 order by pk"),
            params({{QStringLiteral("t"), table}}));
    else
        rows =
            con.select(QStringLiteral("select k.column_name from information_schema.table_constraints c "
                                      "inner join information_schema.key_column_usage k "
                                      "on k.constraint_name = c.constraint_name and k.table_schema = c.table_schema "
                                      "and k.table_name = c.table_name "
                                      "where c.constraint_type = 'PRIMARY KEY' and c.table_schema = current_schema() "
                                      "and c.table_name = :t order by k.ordinal_position"),
                params({{QStringLiteral("t"), table}}));
    for (const auto& r : rows.rows)
        out << r[0].toString();
    return out;
}

// The column of the table with this name, as the catalogue spells it.
QString spelledColumn(Connection& con, const QString& table, const QString& column)
{
    const Params p = params({{QStringLiteral("t"), table}, {QStringLiteral("c"), column.toLower()}});
    if (con.engine() == Engine::SQLite)
        return con.scalar(QStringLiteral("select name from pragma_table_info(:t) where lower(name) = :c"), p)
            .toString();
    return con
        .scalar(QStringLiteral("select column_name from information_schema.columns where table_schema = "
                               "current_schema() and table_name = :t and lower(column_name) = :c"),
            p)
        .toString();
}

} // namespace

QStringList tablesWithColumn(Connection& con, const QString& column, const QString& masterTable)
{
    const Params p = params({{QStringLiteral("c"), column.toLower()}, {QStringLiteral("m"), masterTable.toLower()}});
    ResultSet rows;
    if (con.engine() == Engine::SQLite)
        rows = con.select(QStringLiteral("select m.name from sqlite_master m, pragma_table_info(m.name) c "
                                         "where m.type = 'table' and lower(c.name) = :c and lower(c.type) like '%int%' "
                                         "and lower(m.name) <> :m order by m.name"),
            p);
    else
        rows = con.select(QStringLiteral("select c.table_name from information_schema.columns c "
                                         "inner join information_schema.tables t on t.table_schema = c.table_schema "
                                         "and t.table_name = c.table_name and t.table_type = 'BASE TABLE' "
                                         "where c.table_schema = current_schema() and lower(c.column_name) = :c "
                                         "and c.data_type in ('integer', 'bigint', 'smallint') "
                                         "and lower(c.table_name) <> :m order by c.table_name"),
            p);
    QStringList out;
    for (const auto& r : rows.rows)
        out << r[0].toString();
    return out;
}

void moveKeyReferences(Connection& con, const QString& column, const QString& masterTable, const QVariant& source,
    const QVariant& destination)
{
    const Params p = params({{QStringLiteral("s"), source}, {QStringLiteral("d"), destination}});
    // Every name below comes from the catalogue, quoted: nothing of the
    // caller's becomes SQL.
    for (const QString& table : tablesWithColumn(con, column, masterTable)) {
        const QString col = spelledColumn(con, table, column);
        const QStringList key = primaryKey(con, table);
        if (key.contains(col)) {
            QStringList same;
            for (const QString& k : key)
                if (k != col)
                    same << QStringLiteral("D.%1 = %2.%1").arg(quoted(k), quoted(table));
            const QString twin =
                QStringLiteral("exists (select 1 from %1 D where D.%2 = :d%3)")
                    .arg(quoted(table), quoted(col),
                        same.isEmpty() ? QString() : QStringLiteral(" and ") + same.join(QStringLiteral(" and ")));
            con.execute(QStringLiteral("delete from %1 where %2 = :s and %3").arg(quoted(table), quoted(col), twin), p);
        }
        con.execute(QStringLiteral("update %1 set %2 = :d where %2 = :s").arg(quoted(table), quoted(col)), p);
    }
}

} // namespace pv::masterdata
