/*
 * Points the declared references to one master row at another, building the SQL for each column
 * from names read back out of the database catalogue. moveMasterReferences runs the merge steps,
 * then for each reference finds the spelling and the table's unique keys, clears the source rows
 * that would collide and re-points the rest. The catalogue queries come in a SQLite and a
 * PostgreSQL form that must give rows of the same shape. The work belongs in one transaction,
 * after lockMasterRows, because a failure part-way leaves earlier columns already moved.
 */
#include "masterdata/database/MergeReferences.h"

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::masterdata {

using namespace pv::db;
using pv::database::MasterKind;
using pv::database::MasterReference;
using pv::database::MergeStep;

namespace {

QString quoted(QString id)
{
    // A quote inside the name is doubled, so a"b becomes "a""b" and remains a single identifier.
    return QLatin1Char('"') + id.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The column sets a row of the table must keep unique: its primary key and
// every unique index or constraint, as the catalogue spells the columns. An
// index over an expression is left out (its columns cannot be compared).
QList<QStringList> uniqueKeys(Connection& con, const QString& table)
{
    QList<QStringList> out;
    // Skips an empty key, and one already listed with the same columns in the same order, as when
    // the primary key is also reported as a unique index.
    auto add = [&out](const QStringList& key) {
        if (!key.isEmpty() && !out.contains(key))
            out << key;
    };
    ResultSet rows;
    if (con.engine() == Engine::SQLite) {
        // SQLite has no separate index for an INTEGER PRIMARY KEY, so the key is read from the
        // column list, where pk is the column's place in the key from 1, or 0 outside it.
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
        // indisunique covers the primary key too. indnkeyatts leaves out INCLUDE columns, and an
        // expression has attribute number 0 in indkey, so the left join gives it a null column
        // name.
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
        // Rows come grouped by index, so a new name closes the key before it. On the first row
        // that key is still empty and add skips it; the last one is closed after the loop.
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

// The table of this name, as the catalogue spells it; the name itself when
// the catalogue has none.
QString spelledTable(Connection& con, const QString& table)
{
    const Params p = params({{QStringLiteral("t"), table.toLower()}});
    const QVariant v = con.engine() == Engine::SQLite
        ? con.scalar(QStringLiteral("select name from sqlite_master where type = 'table' and lower(name) = :t"), p)
        : con.scalar(QStringLiteral("select table_name from information_schema.tables where table_schema = "
                                    "current_schema() and table_type = 'BASE TABLE' and lower(table_name) = :t"),
                     p);
    return v.isNull() ? table : v.toString();
}

// The column of the table with this name, as the catalogue spells it.
QString spelledColumn(Connection& con, const QString& table, const QString& column)
{
    // PostgreSQL folds unquoted names to lower case, so IdFirma may be stored as idfirma, and a
    // quoted name must match the stored one exactly. No match gives an empty string, which the
    // caller treats as a missing column.
    const Params p = params({{QStringLiteral("t"), table}, {QStringLiteral("c"), column.toLower()}});
    if (con.engine() == Engine::SQLite)
        return con.scalar(QStringLiteral("select name from pragma_table_info(:t) where lower(name) = :c"), p)
            .toString();
    return con
        .scalar(QStringLiteral("select column_name from information_schema.columns where table_schema = "
                               "current_schema() and lower(table_name) = lower(:t) and lower(column_name) = :c"),
            p)
        .toString();
}

} // namespace

QString masterTable(MasterKind kind)
{
    return kind == MasterKind::Partner ? QStringLiteral("_Firma") : QStringLiteral("_Produs");
}

QString masterKey(MasterKind kind)
{
    return kind == MasterKind::Partner ? QStringLiteral("IdFirma") : QStringLiteral("IdProdus");
}

int lockMasterRows(Connection& con, MasterKind kind, const QVariant& source, const QVariant& destination)
{
    // Setting the key to itself changes no value, but it is a write, so it takes the lock and
    // counts the rows matched. The same id given twice counts as one row at most.
    return con.execute(QStringLiteral("update %1 set %2 = %2 where %2 = :s or %2 = :d").arg(masterTable(kind), masterKey(kind)),
                       params({{QStringLiteral("s"), source}, {QStringLiteral("d"), destination}}));
}

void moveMasterReferences(Connection& con, MasterKind kind, const QVariant& source, const QVariant& destination)
{
    // The steps come first, while the source's rows can still be told from the destination's;
    // after the loop below both carry the destination's id.
    for (const MergeStep& step : pv::database::mergeSteps())
        step(con, kind, source, destination);
    const Params p = params({{QStringLiteral("s"), source}, {QStringLiteral("d"), destination}});
    // Every name below is declared by a subsystem and spelled as the
    // catalogue spells it, quoted: nothing of the caller's becomes SQL.
    for (const MasterReference& ref : pv::database::masterReferences(kind)) {
        const QString col = spelledColumn(con, ref.table, ref.column);
        if (col.isEmpty())
            throw DbError(QStringLiteral("Coloana %1.%2 lipseste din baza de date").arg(ref.table, ref.column));
        const QString table = quoted(spelledTable(con, ref.table));
        for (const QStringList& key : uniqueKeys(con, spelledTable(con, ref.table))) {
            // The final update changes just this column, so a key without it cannot collide.
            if (!key.contains(col))
                continue;
            // Matches the other columns of the key. SQL equality is not true for nulls, so rows
            // with a null there are no twins, just as a unique index by default lets them stand
            // side by side.
            QStringList same;
            for (const QString& k : key)
                if (k != col)
                    same << QStringLiteral("S.%1 = %2.%1").arg(quoted(k), table);
            const QString sameKey = same.isEmpty() ? QString() : QStringLiteral(" and ") + same.join(QStringLiteral(" and "));
            // The destination's twin of a source row: its amounts grow by
            // the source's (balances are kept, not dropped).
            if (!ref.summed.isEmpty()) {
                QStringList sums;
                for (const QString& amount : ref.summed) {
                    const QString a = quoted(spelledColumn(con, ref.table, amount));
                    // The key is unique, so the subquery finds at most one row. With 5 at the
                    // destination and 3 at the source the result is 8; a null at the source adds
                    // 0.
                    sums << QStringLiteral("%1 = %1 + coalesce((select S.%1 from %2 S where S.%3 = :s%4), 0)")
                                .arg(a, table, quoted(col), sameKey);
                }
                // Must run before the delete below, which removes the rows the amounts are read
                // from. Once deleted, a twin cannot be added again under the next key.
                con.execute(QStringLiteral("update %1 set %2 where %3 = :d and exists (select 1 from %1 S where S.%3 = :s%4)")
                                .arg(table, sums.join(QStringLiteral(", ")), quoted(col), sameKey),
                            p);
            }
            // The source's twin of a destination row goes.
            QStringList twinOf;
            for (const QString& k : key)
                if (k != col)
                    twinOf << QStringLiteral("D.%1 = %2.%1").arg(quoted(k), table);
            const QString twin = QStringLiteral("exists (select 1 from %1 D where D.%2 = :d%3)")
                                     .arg(table, quoted(col),
                                          twinOf.isEmpty() ? QString() : QStringLiteral(" and ") + twinOf.join(QStringLiteral(" and ")));
            con.execute(QStringLiteral("delete from %1 where %2 = :s and %3").arg(table, quoted(col), twin), p);
        }
        // Twins are gone by now, so this breaks no key. If the source has entries 1 and 2 and the
        // destination 2 and 3, the source's 2 was deleted, its 1 moves here, and the destination
        // ends with 1, 2 and 3.
        con.execute(QStringLiteral("update %1 set %2 = :d where %2 = :s").arg(table, quoted(col)), p);
    }
}

} // namespace pv::masterdata
