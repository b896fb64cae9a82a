#pragma once
// A row in any table that names a given key (a product, a partner), every
// other required or key column filled with a value of its type: the fixture
// of the merge tests, which put one such row in every column that names the
// key (found by the test from the catalogue) and check that none is left on
// the merged-away row.

#include <QDateTime>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "database/MasterReferences.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::test {

struct CatalogueColumn {
    QString name, type;
    bool required, key;
};

inline QList<CatalogueColumn> catalogueColumns(db::Connection& con, const QString& table)
{
    QList<CatalogueColumn> out;
    if (con.engine() == db::Engine::SQLite) {
        for (const auto& r : con.select(QStringLiteral("select name, type, \"notnull\", dflt_value, pk "
                                                       "from pragma_table_info(:t)"),
                                    db::params({{QStringLiteral("t"), table}}))
                                 .rows)
            out << CatalogueColumn{
                r[0].toString(), r[1].toString().toLower(), r[2].toInt() == 1 && r[3].isNull(), r[4].toInt() > 0};
    } else {
        for (const auto& r :
            con.select(QStringLiteral("select c.column_name, c.data_type, c.is_nullable, c.column_default, "
                                      "(select count(*) from information_schema.key_column_usage k "
                                      " inner join information_schema.table_constraints tc on "
                                      " tc.constraint_name = k.constraint_name and tc.table_schema = k.table_schema "
                                      " where tc.constraint_type = 'PRIMARY KEY' and k.table_schema = c.table_schema "
                                      " and k.table_name = c.table_name and k.column_name = c.column_name) "
                                      "from information_schema.columns c where c.table_schema = current_schema() "
                                      "and lower(c.table_name) = lower(:t)"),
                   db::params({{QStringLiteral("t"), table}}))
                .rows)
            out << CatalogueColumn{r[0].toString(), r[1].toString().toLower(),
                r[2].toString() == QLatin1String("NO") && r[3].isNull(), r[4].toInt() > 0};
    }
    return out;
}

// Every integer column of every table (not view) of the database, as
// "table.column" in lower case: what a test classifies with its own
// knowledge of the schema, never with the code's.
inline QStringList integerColumnsOfTables(db::Connection& con)
{
    QStringList out;
    const db::ResultSet rows = con.engine() == db::Engine::SQLite
        ? con.select(QStringLiteral("select m.name, c.name from sqlite_master m, pragma_table_info(m.name) c "
                                    "where m.type = 'table' and lower(c.type) like '%int%'"))
        : con.select(QStringLiteral("select c.table_name, c.column_name from information_schema.columns c "
                                    "inner join information_schema.tables t on t.table_schema = c.table_schema "
                                    "and t.table_name = c.table_name and t.table_type = 'BASE TABLE' "
                                    "where c.table_schema = current_schema() "
                                    "and c.data_type in ('integer', 'bigint', 'smallint')"));
    for (const auto& r : rows.rows)
        out << (r[0].toString() + QLatin1Char('.') + r[1].toString()).toLower();
    out.sort();
    return out;
}

// The columns of integerColumnsOfTables whose "table.column" matches
// `named`, less those in `except`.
inline QStringList integerColumnsMatching(db::Connection& con, const QRegularExpression& named,
                                          const QStringList& except)
{
    QStringList out;
    for (const QString& c : integerColumnsOfTables(con))
        if (named.match(c).hasMatch() && !except.contains(c))
            out << c;
    return out;
}

// What the subsystems declare as naming a partner or a product, as
// "table.column" in lower case.
inline QStringList declaredColumns(pv::database::MasterKind kind)
{
    QStringList out;
    for (const auto& r : pv::database::masterReferences(kind))
        out << (r.table + QLatin1Char('.') + r.column).toLower();
    return out;
}

// Inserts a row of `table` whose `keyColumn` is `id`; `seed` keeps the
// other key columns of successive rows apart.
inline void insertRowNaming(db::Connection& con, const QString& table, const QString& keyColumn, int id, int seed)
{
    QStringList names, values;
    db::Params p;
    int i = 0;
    for (const CatalogueColumn& c : catalogueColumns(con, table)) {
        QVariant v;
        if (c.name.compare(keyColumn, Qt::CaseInsensitive) == 0)
            v = id;
        else if (!c.required && !c.key)
            continue;
        else if (c.type.contains(QLatin1String("char")) || c.type.contains(QLatin1String("text")))
            v = QStringLiteral("m%1").arg(seed);
        else if (c.type.contains(QLatin1String("time")) || c.type.contains(QLatin1String("date")))
            v = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
        else
            v = seed;
        const QString param = QStringLiteral("p%1").arg(i++);
        names << QLatin1Char('"') + c.name + QLatin1Char('"');
        values << QLatin1Char(':') + param;
        p.set(param, v);
    }
    con.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
        p);
}

} // namespace pv::test
