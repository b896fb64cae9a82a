#include "database/procedures/RowsDigest.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QSqlDriver>
#include <sqlite3.h>

#include "platform/db/DbTypes.h"
#include "platform/db/Statement.h"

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
                   const pv::db::Params& key, const QHash<QString, TableDigest>& known)
{
    // One statement for every table not known, one row each in the
    // tables' order.
    QList<TableDigest> part(tables.size());
    QStringList parts;
    for (int i = 0; i < tables.size(); ++i) {
        const auto k = known.constFind(tables[i]);
        if (k != known.constEnd())
            part[i] = *k;
        else
            parts << QStringLiteral("select %1 as k, X.* from (%2) X").arg(i).arg(tableAggregate(con, tables[i], where));
    }
    if (!parts.isEmpty()) {
        const auto rs = con.select(parts.join(QStringLiteral(" union all ")) + QStringLiteral(" order by 1"), key);
        for (const auto& r : rs.rows) {
            const int i = r[0].toInt();
            if (i >= 0 && i < tables.size())
                part[i] = {r[1].toLongLong(), quint64(r[2].toLongLong())};
        }
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int i = 0; i < tables.size(); ++i) {
        hash.addData(tables[i].toUtf8());
        hash.addData(QByteArrayView("\x1f", 1));
        hash.addData(QByteArray::number(part[i].rows));
        hash.addData(QByteArrayView("\x1f", 1));
        hash.addData(QByteArray::number(qint64(part[i].hash)));
        hash.addData(QByteArrayView("\n", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString TableDigestsText(const QHash<QString, TableDigest>& parts)
{
    QStringList out;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        out << QStringLiteral("%1:%2:%3").arg(it.key()).arg(it->rows).arg(it->hash);
    return out.join(QLatin1Char(';'));
}

QHash<QString, TableDigest> TableDigestsFromText(const QString& text)
{
    QHash<QString, TableDigest> out;
    for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList f = entry.split(QLatin1Char(':'));
        bool rowsOk = false, hashOk = false;
        const TableDigest d{f.value(1).toLongLong(&rowsOk), f.value(2).toULongLong(&hashOk)};
        if (f.size() == 3 && !f[0].isEmpty() && rowsOk && hashOk)
            out.insert(f[0], d);
    }
    return out;
}

StoredRowsHash::StoredRowsHash(pv::db::Connection& con, const QString& table, const QStringList& columns)
    : m_con(con), m_table(table), m_moneyKind(qMetaTypeId<pv::Money>())
{
    if (con.engine() != pv::db::Engine::SQLite)
        return;
    const auto info = con.select(QStringLiteral("pragma table_info(%1)").arg(table));
    const int name = info.columnIndex(QStringLiteral("name")), type = info.columnIndex(QStringLiteral("type")),
              dflt = info.columnIndex(QStringLiteral("dflt_value"));
    if (info.isEmpty() || name < 0 || type < 0 || dflt < 0)
        return;
    // The digest hashes the columns of "select *"; a table with columns the
    // pragma does not list (generated ones) is left to the engine.
    if (con.select(QStringLiteral("select * from %1 where 1 = 0").arg(table)).columns.size() != info.rows.size())
        return;
    for (const auto& c : info.rows) {
        // The affinity of a declared type, by SQLite's rules.
        const QString t = c[type].toString().toUpper();
        Affinity a = Affinity::Numeric;
        if (t.contains(QLatin1String("INT")))
            a = Affinity::Integer;
        else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
            a = Affinity::Text;
        else if (t.contains(QLatin1String("BLOB")) || t.isEmpty())
            a = Affinity::Blob;
        else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
            a = Affinity::Real;
        int at = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(c[name].toString(), Qt::CaseInsensitive) == 0)
                at = i;
        // A column left out takes its default, which is not followed here.
        if (at < 0 && !c[dflt].isNull())
            return;
        m_affinity << a;
        m_written << at;
    }
    m_usable = true;
}

StoredRowsHash::~StoredRowsHash()
{
    if (m_parse)
        sqlite3_finalize(m_parse);
}

void StoredRowsHash::add(const QVariantList& values)
{
    if (!m_usable)
        return;
    SqliteRowHash h;
    const qsizetype n = values.size();
    for (qsizetype i = 0; i < m_affinity.size(); ++i) {
        const int at = m_written[i];
        if (at < 0 || at >= n)
            h.addNull();
        else
            addValue(h, values[at], m_affinity[i]);
    }
    if (!m_usable)
        return;
    ++m_digest.rows;
    m_digest.hash ^= h.value();
}

// Each kind as Statement::executeRows binds it (the null QVariant as null,
// whole numbers and Booleans as integers, texts as UTF-8, amounts as their
// text, dates as their stored text).
void StoredRowsHash::addValue(SqliteRowHash& h, const QVariant& v, Affinity a)
{
    const int kind = v.typeId();
    qint64 whole = 0;
    switch (kind) {
    case QMetaType::UnknownType:
        h.addNull();
        return;
    case QMetaType::Int:
        whole = *static_cast<const int*>(v.constData());
        break;
    case QMetaType::LongLong:
        whole = *static_cast<const qint64*>(v.constData());
        break;
    case QMetaType::Bool:
        whole = *static_cast<const bool*>(v.constData()) ? 1 : 0;
        break;
    case QMetaType::QString:
        addText(h, pv::db::wellFormedText(*static_cast<const QString*>(v.constData())).toUtf8(), a);
        return;
    default:
        if (v.isNull()) {
            h.addNull();
            return;
        }
        if (kind == m_moneyKind) {
            const pv::Money m = *static_cast<const pv::Money*>(v.constData());
            if (m.raw() % 10000 == 0 && (a == Affinity::Integer || a == Affinity::Numeric)) {
                h.addInteger(m.raw() / 10000);
                return;
            }
            // The text the amount is bound as.
            char buf[48];
            int n = 0;
            pv::db::appendMoneyText(buf, n, m);
            addText(h, QByteArray(buf, n), a);
            return;
        }
        if (kind == QMetaType::UInt || kind == QMetaType::ULongLong || kind == QMetaType::Short ||
            kind == QMetaType::UShort) {
            whole = v.toLongLong();
            break;
        }
        if (kind == QMetaType::QDateTime || kind == QMetaType::QDate) {
            const QDateTime dt = kind == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            if (!dt.isValid()) {
                m_usable = false;
                return;
            }
            addText(h, pv::db::formatStorageDateTime(dt).toUtf8(), a);
            return;
        }
        m_usable = false;
        return;
    }
    if (a == Affinity::Text)
        addText(h, QByteArray::number(whole), a);
    else if (a == Affinity::Real)
        m_usable = false;
    else
        h.addInteger(whole);
}

void StoredRowsHash::addText(SqliteRowHash& h, const QByteArray& t, Affinity a)
{
    if (a == Affinity::Text || a == Affinity::Blob) {
        h.addText(t.constData(), int(t.size()));
        return;
    }
    if (a == Affinity::Real) {
        m_usable = false;
        return;
    }
    // A numeric column keeps a text that is not wholly a number (SQLite's
    // parse takes spaces, a sign, digits, a point and an exponent, and
    // nothing else) as it is; a whole number becomes an integer, a decimal
    // one a REAL (an integer when it is whole). Any other form of a number
    // is left to the engine.
    const char* p = t.constData();
    const qsizetype n = t.size();
    const bool numberLike = std::all_of(p, p + n, [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E' || c == ' ' ||
               (c >= '\t' && c <= '\r');
    });
    if (n == 0 || !numberLike) {
        h.addText(p, int(n));
        return;
    }
    const bool negative = p[0] == '-';
    qsizetype digits = 0, point = -1;
    for (qsizetype i = negative ? 1 : 0; i < n; ++i) {
        if (p[i] >= '0' && p[i] <= '9')
            ++digits;
        else if (p[i] == '.' && point < 0)
            point = i;
        else {
            digits = -1;
            break;
        }
    }
    if (digits > 0 && digits <= 18 && point < 0) {
        h.addInteger(t.toLongLong());
        return;
    }
    if (digits > 0 && digits <= 18 && point > (negative ? 1 : 0) && point < n - 1) {
        const double r = parsedReal(t);
        if (!m_usable)
            return;
        // SQLite stores a REAL that is a whole number in range as an integer.
        if (r > -9.2e18 && r < 9.2e18 && r == double(qint64(r)))
            h.addInteger(qint64(r));
        else
            h.addReal(r);
        return;
    }
    m_usable = false;
}

// The REAL SQLite makes of a decimal text, parsed by the engine itself (its
// own conversion, which a column's affinity uses too).
double StoredRowsHash::parsedReal(const QByteArray& t)
{
    const auto known = m_reals.constFind(t);
    if (known != m_reals.constEnd())
        return *known;
    if (!m_parse) {
        const QVariant handle = m_con.database().driver()->handle();
        sqlite3* db = handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
        if (!db || sqlite3_prepare_v2(db, "select cast(?1 as real)", -1, &m_parse, nullptr) != SQLITE_OK) {
            m_usable = false;
            return 0;
        }
    }
    sqlite3_reset(m_parse);
    sqlite3_bind_text(m_parse, 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    double r = 0;
    if (sqlite3_step(m_parse) == SQLITE_ROW && sqlite3_column_type(m_parse, 0) == SQLITE_FLOAT)
        r = sqlite3_column_double(m_parse, 0);
    else
        m_usable = false;
    sqlite3_reset(m_parse);
    m_reals.insert(t, r);
    return r;
}

} // namespace pv::database::procedures
