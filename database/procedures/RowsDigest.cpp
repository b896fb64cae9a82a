#include "database/procedures/RowsDigest.h"

#include <QCryptographicHash>

namespace pv::database::procedures {

namespace {

// The engine's aggregate of a table's rows: their number and the XOR of
// their hashes.
QString tableAggregate(pv::db::Connection& con, const QString& table, const QString& where)
{
    // The alias names the whole row; no table has a column of its name.
    if (con.engine() == pv::db::Engine::PostgreSQL)
        return QStringLiteral("select count(*), coalesce(bit_xor(hashint8extended(hash_record_extended(pv_digest_row, "
                              "0), 0)), 0) from %1 pv_digest_row where %2")
            .arg(table, where);
    // SQLite has no whole-row value: the table's columns are named.
    const auto shape = con.select(QStringLiteral("select * from %1 where 1 = 0").arg(table));
    QStringList columns;
    for (const auto& c : shape.columns)
        columns << QLatin1Char('"') + c.name + QLatin1Char('"');
    return QStringLiteral("select count(*), row_hash(%1) from %2 where %3")
        .arg(columns.join(QStringLiteral(", ")), table, where);
}

} // namespace

QString RowsDigest(pv::db::Connection& con, const QStringList& tables, const QString& where,
                   const pv::db::Params& key)
{
    // One statement for every table, one row each in the tables' order.
    QStringList parts;
    for (int i = 0; i < tables.size(); ++i)
        parts << QStringLiteral("select %1 as k, X.* from (%2) X").arg(i).arg(tableAggregate(con, tables[i], where));
    const auto rs = con.select(parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 1"), key);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& r : rs.rows) {
        const int i = r[0].toInt();
        if (i < 0 || i >= tables.size())
            continue;
        hash.addData(tables[i].toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
        hash.addData(QByteArray::number(r[1].toLongLong()));
        hash.addData(QByteArrayView("\x1f", 1));
        hash.addData(QByteArray::number(r[2].toLongLong()));
        hash.addData(QByteArrayView("\n", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace pv::database::procedures
