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

// The column sets a row of the table must keep unique: its primary key and
// every unique index or constraint, as the catalogue spells the columns. An
// index over an expression is left out (its columns cannot be compared).
QList<QStringList> uniqueKeys(Connection& con, const QString& table)
{
    QList<QStringList> out;
    auto add = [&out](const QStringList& key) {
        if (!key.isEmpty() && !out.contains(key))
            out << key;
    };
    ResultSet rows;
    if (con.engine() == Engine::SQLite) {
        QStringList pk;
        for (const auto& r : con.select(QStringLiteral("select name from pragma_table_info(:t) where pk > 0 order by pk"),
                                        params({{QStringLiteral("t"), table}}))
                                 .rows)
            pk << r[0].toString();
        add(pk);
        rows = con.select(QStringLiteral("select l.name, i.name from pragma_index_list(:t) l, pragma_index_info(l.name) i "
                                         "where l.\"unique\" = 1 order by l.name, i.seqno"),
                          params({{QStringLiteral("t"), table}}));
    } else {
        rows = con.select(QStringLiteral("select ic.relname, a.attname from pg_index x "
                                         "inner join pg_class t on t.oid = x.indrelid "
                                         "inner join pg_class ic on ic.oid = x.indexrelid "
                                         "inner join pg_namespace ns on ns.oid = t.relnamespace "
                                         "cross join generate_series(0, x.indnkeyatts - 1) as g(i) "
                                         "left join pg_attribute a on a.attrelid = t.oid and a.attnum = x.indkey[g.i] "
                                         "where x.indisunique and ns.nspname = current_schema() and t.relname = :t "
                                         "order by ic.relname, g.i"),
                          params({{QStringLiteral("t"), table}}));
    }
    QString index;
    QStringList key;
    bool expression = false;
    for (const auto& r : rows.rows) {
        if (r[0].toString() != index) {
            if (!expression)
                add(key);
            index = r[0].toString();
            key.clear();
            expression = false;
        }
        if (r[1].isNull())
            expression = true;
        else
            key << r[1].toString();
    }
    if (!expression)
        add(key);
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
        // A row the destination already has under the same key or unique
        // index (its own posting account of a kind, its category in a
        // hierarchy, a lot number it holds) wins; the source's twin goes.
        for (const QStringList& key : uniqueKeys(con, table)) {
            if (!key.contains(col))
                continue;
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
