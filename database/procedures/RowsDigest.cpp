#include "database/procedures/RowsDigest.h"

#include <algorithm>
#include <limits>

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

// PostgreSQL's hash functions as the server computes them (its lookup3
// with a 64-bit seed, hash_bytes_extended and hash_bytes_uint32_extended,
// on a little-endian machine), with the seed 0 the digest passes.
namespace pg {

inline quint32 rot(quint32 x, int k) { return (x << k) | (x >> (32 - k)); }

inline void mix(quint32& a, quint32& b, quint32& c)
{
    a -= c; a ^= rot(c, 4);  c += b;
    b -= a; b ^= rot(a, 6);  a += c;
    c -= b; c ^= rot(b, 8);  b += a;
    a -= c; a ^= rot(c, 16); c += b;
    b -= a; b ^= rot(a, 19); a += c;
    c -= b; c ^= rot(b, 4);  b += a;
}

inline void finalMix(quint32& a, quint32& b, quint32& c)
{
    c ^= b; c -= rot(b, 14);
    a ^= c; a -= rot(c, 11);
    b ^= a; b -= rot(a, 25);
    c ^= b; c -= rot(b, 16);
    a ^= c; a -= rot(c, 4);
    b ^= a; b -= rot(a, 14);
    c ^= b; c -= rot(b, 24);
}

quint64 hashBytes(const unsigned char* k, int len)
{
    quint32 a, b, c;
    a = b = c = 0x9e3779b9u + quint32(len) + 3923095u;
    const auto word = [](const unsigned char* p) {
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    };
    while (len >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mix(a, b, c);
        k += 12;
        len -= 12;
    }
    switch (len) {
    case 11: c += quint32(k[10]) << 24; [[fallthrough]];
    case 10: c += quint32(k[9]) << 16; [[fallthrough]];
    case 9: c += quint32(k[8]) << 8; [[fallthrough]];
    case 8: b += quint32(k[7]) << 24; [[fallthrough]];
    case 7: b += quint32(k[6]) << 16; [[fallthrough]];
    case 6: b += quint32(k[5]) << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += quint32(k[3]) << 24; [[fallthrough]];
    case 3: a += quint32(k[2]) << 16; [[fallthrough]];
    case 2: a += quint32(k[1]) << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    default: break;
    }
    finalMix(a, b, c);
    return quint64(b) << 32 | c;
}

quint64 hashUint32(quint32 k)
{
    quint32 a, b, c;
    a = b = c = 0x9e3779b9u + quint32(sizeof(quint32)) + 3923095u;
    a += k;
    finalMix(a, b, c);
    return quint64(b) << 32 | c;
}

// hashint8extended (also a timestamp's hash): the high half folded into the
// low one, the sign telling how.
quint64 hashInt8(qint64 v)
{
    const quint32 hi = quint32(quint64(v) >> 32);
    quint32 lo = quint32(quint64(v));
    lo ^= v >= 0 ? hi : ~hi;
    return hashUint32(lo);
}

// hash_numeric_extended of a number given as its base-10000 digits, most
// significant first, and the weight of the first: the zero digits at
// either end are left out (the weight following), the sign is not hashed,
// and zero hashes as the seed less one.
quint64 hashNumeric(const qint16* digits, int n, int weight)
{
    int from = 0, to = n;
    while (from < to && digits[from] == 0) {
        ++from;
        --weight;
    }
    if (from == to)
        return ~quint64(0);
    while (digits[to - 1] == 0)
        --to;
    unsigned char bytes[2 * 64];
    int len = 0;
    for (int i = from; i < to && len + 2 <= int(sizeof bytes); ++i) {
        const quint16 d = quint16(digits[i]);
        bytes[len++] = (unsigned char)(d & 0xff);
        bytes[len++] = (unsigned char)(d >> 8);
    }
    return hashBytes(bytes, len) ^ quint64(qint64(weight));
}

// A number given by the decimal digits of its whole part and of its
// fraction (no sign), as numeric stores it: groups of four digits either
// side of the point.
quint64 hashDecimal(const QByteArray& whole, const QByteArray& fraction)
{
    qint16 digits[64];
    int n = 0;
    const int lead = int((4 - whole.size() % 4) % 4);
    const int wholeGroups = int((whole.size() + lead) / 4);
    const int fracGroups = int((fraction.size() + 3) / 4);
    if (wholeGroups + fracGroups > 64)
        return 0;
    for (int g = 0; g < wholeGroups; ++g) {
        int d = 0;
        for (int i = 0; i < 4; ++i) {
            const int at = g * 4 + i - lead;
            d = d * 10 + (at >= 0 ? whole[at] - '0' : 0);
        }
        digits[n++] = qint16(d);
    }
    for (int g = 0; g < fracGroups; ++g) {
        int d = 0;
        for (int i = 0; i < 4; ++i) {
            const int at = g * 4 + i;
            d = d * 10 + (at < fraction.size() ? fraction[at] - '0' : 0);
        }
        digits[n++] = qint16(d);
    }
    return hashNumeric(digits, n, wholeGroups - 1);
}

} // namespace pg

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
    if (con.engine() == pv::db::Engine::PostgreSQL) {
        initPostgres(table, columns);
        return;
    }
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
    if (m_postgres) {
        addPostgres(values);
        return;
    }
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

// The table's columns in their order with the type each stores its values
// as; a type this does not follow (or a column left to a default, or a
// generated one) leaves the table to the engine.
void StoredRowsHash::initPostgres(const QString& table, const QStringList& columns)
{
    m_postgres = true;
    const auto info = m_con.select(QStringLiteral("select a.attname, format_type(a.atttypid, null), a.atttypmod, "
                                                  "a.atthasdef, a.attgenerated <> '', a.attcollation in (0, 100, 950, 951) "
                                                  "from pg_attribute a "
                                                  "where a.attrelid = cast(:t as regclass) and a.attnum > 0 "
                                                  "and not a.attisdropped order by a.attnum"),
                                   pv::db::params({{QStringLiteral("t"), table}}));
    if (info.isEmpty())
        return;
    for (const auto& c : info.rows) {
        const QString type = c[1].toString();
        const int mod = c[2].toInt();
        PgColumn col;
        if (type == QLatin1String("integer"))
            col.kind = PgColumn::Int4;
        else if (type == QLatin1String("smallint"))
            col.kind = PgColumn::Int2;
        else if (type == QLatin1String("bigint"))
            col.kind = PgColumn::Int8;
        else if (type == QLatin1String("numeric")) {
            col.kind = PgColumn::Numeric;
            // The scale the column rounds to; none when unconstrained.
            col.limit = mod < 0 ? -1 : ((mod - 4) & 0xffff);
            if (col.limit > 1000)
                return;
        } else if (type == QLatin1String("character varying") || type == QLatin1String("text")) {
            col.kind = PgColumn::Text;
            col.limit = mod < 0 ? -1 : mod - 4;
        } else if (type == QLatin1String("timestamp without time zone")) {
            col.kind = PgColumn::Timestamp;
            col.limit = mod < 0 ? 6 : mod;
        } else
            return;
        // A column of a collation of its own may hash its texts otherwise
        // (a nondeterministic one does): the database's, C and POSIX hash
        // the bytes.
        if (c[4].toBool() || !c[5].toBool())
            return;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].compare(c[0].toString(), Qt::CaseInsensitive) == 0)
                col.at = i;
        if (col.at < 0 && c[3].toBool())
            return;
        m_pg << col;
    }
    m_usable = true;
}

void StoredRowsHash::addPostgres(const QVariantList& values)
{
    // hash_record_extended: each column's hash (0 for null) taken into
    // result * 31, then the row's hash through hashint8extended.
    quint64 result = 0;
    const qsizetype n = values.size();
    for (const PgColumn& c : m_pg) {
        const quint64 h = c.at < 0 || c.at >= n ? 0 : pgValueHash(values[c.at], c);
        if (!m_usable)
            return;
        result = result * 31 + h;
    }
    ++m_digest.rows;
    m_digest.hash ^= pg::hashInt8(qint64(result));
}

// A value as the rows' COPY writes it (Statement's appendCopyValue) and as
// the column's type stores that text.
quint64 StoredRowsHash::pgValueHash(const QVariant& v, const PgColumn& c)
{
    const int kind = v.typeId();
    qint64 whole = 0;
    switch (kind) {
    case QMetaType::UnknownType:
        return 0;
    case QMetaType::Int:
        whole = *static_cast<const int*>(v.constData());
        break;
    case QMetaType::LongLong:
        whole = *static_cast<const qint64*>(v.constData());
        break;
    case QMetaType::Bool:
        whole = *static_cast<const bool*>(v.constData()) ? 1 : 0;
        break;
    case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        whole = v.toLongLong();
        break;
    case QMetaType::QString:
        return pgTextHash(pv::db::wellFormedText(*static_cast<const QString*>(v.constData())), c);
    default: {
        if (v.isNull())
            return 0;
        if (kind == m_moneyKind) {
            const qint64 raw = static_cast<const pv::Money*>(v.constData())->raw();
            if (c.kind == PgColumn::Numeric)
                return pgMoneyHash(raw, c.limit);
            if (c.kind == PgColumn::Text) {
                char buf[48];
                int len = 0;
                pv::db::appendMoneyText(buf, len, pv::Money::fromRaw(raw));
                return pgTextHash(QString::fromLatin1(buf, len), c);
            }
            if (raw % 10000 != 0 || c.kind == PgColumn::Timestamp) {
                m_usable = false;
                return 0;
            }
            whole = raw / 10000;
            break;
        }
        if (kind == QMetaType::QDateTime || kind == QMetaType::QDate) {
            const QDateTime dt = kind == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
            if (!dt.isValid() || dt.date().year() < 1 || dt.date().year() > 9999) {
                m_usable = false;
                return 0;
            }
            if (c.kind == PgColumn::Text)
                return pgTextHash(pv::db::formatStorageDateTime(dt), c);
            const int ms = dt.time().msec();
            if (c.kind != PgColumn::Timestamp || (c.limit < 3 && ms % (c.limit == 2 ? 10 : c.limit == 1 ? 100 : 1000))) {
                m_usable = false;
                return 0;
            }
            // Microseconds from 2000-01-01, the wall-clock time written.
            constexpr qint64 Epoch2000 = 2451545;
            const qint64 us = (dt.date().toJulianDay() - Epoch2000) * 86'400'000'000LL +
                              qint64(dt.time().msecsSinceStartOfDay()) * 1000;
            return pg::hashInt8(us);
        }
        if (kind == QMetaType::ULongLong) {
            whole = v.toLongLong();
            if (whole < 0) {
                m_usable = false;
                return 0;
            }
            break;
        }
        m_usable = false;
        return 0;
    }
    }
    switch (c.kind) {
    case PgColumn::Int2:
    case PgColumn::Int4: {
        const qint64 lo = c.kind == PgColumn::Int2 ? -32768 : qint64(std::numeric_limits<qint32>::min());
        const qint64 hi = c.kind == PgColumn::Int2 ? 32767 : qint64(std::numeric_limits<qint32>::max());
        if (whole < lo || whole > hi) {
            m_usable = false;
            return 0;
        }
        return pg::hashUint32(quint32(qint32(whole)));
    }
    case PgColumn::Int8:
        return pg::hashInt8(whole);
    case PgColumn::Numeric:
        return pg::hashDecimal(QByteArray::number(whole < 0 ? quint64(0) - quint64(whole) : quint64(whole)), {});
    case PgColumn::Text:
        return pgTextHash(QString::number(whole), c);
    case PgColumn::Timestamp:
        break;
    }
    m_usable = false;
    return 0;
}

// A text: its UTF-8 bytes in a text column (the server's collation is
// deterministic); a plain decimal in a numeric or integer column.
quint64 StoredRowsHash::pgTextHash(const QString& text, const PgColumn& c)
{
    if (c.kind == PgColumn::Text) {
        // A text longer than a varchar's length is refused by the server.
        if (c.limit >= 0 && text.size() > c.limit) {
            m_usable = false;
            return 0;
        }
        const QByteArray b = text.toUtf8();
        return pg::hashBytes(reinterpret_cast<const unsigned char*>(b.constData()), int(b.size()));
    }
    // Only [-]digits[.digits]: any other form a number's text may take is
    // left to the engine.
    const QByteArray t = text.toLatin1();
    const bool negative = t.startsWith('-');
    const qsizetype point = t.indexOf('.');
    QByteArray whole = t.mid(negative ? 1 : 0, point < 0 ? -1 : point - (negative ? 1 : 0));
    QByteArray fraction = point < 0 ? QByteArray() : t.mid(point + 1);
    const auto allDigits = [](const QByteArray& d) {
        return std::all_of(d.cbegin(), d.cend(), [](char ch) { return ch >= '0' && ch <= '9'; });
    };
    if (whole.isEmpty() || !allDigits(whole) || (point >= 0 && (fraction.isEmpty() || !allDigits(fraction))) ||
        whole.size() + fraction.size() > 200 || text.size() != t.size()) {
        m_usable = false;
        return 0;
    }
    if (c.kind == PgColumn::Numeric) {
        if (c.limit >= 0 && fraction.size() > c.limit) {
            // Rounded to the column's scale, half away from zero.
            const bool up = fraction[c.limit] >= '5';
            fraction.truncate(c.limit);
            if (up) {
                QByteArray all = whole + fraction;
                qsizetype i = all.size() - 1;
                for (; i >= 0 && all[i] == '9'; --i)
                    all[i] = '0';
                if (i < 0)
                    all.prepend('1');
                else
                    ++all[i];
                whole = all.left(all.size() - fraction.size());
                fraction = all.right(fraction.size());
            }
        }
        return pg::hashDecimal(whole, fraction);
    }
    if (point >= 0 || whole.size() > 18 || c.kind == PgColumn::Timestamp) {
        m_usable = false;
        return 0;
    }
    const qint64 value = (negative ? -1 : 1) * whole.toLongLong();
    if (c.kind == PgColumn::Int8)
        return pg::hashInt8(value);
    if (value < (c.kind == PgColumn::Int2 ? -32768 : qint64(std::numeric_limits<qint32>::min())) ||
        value > (c.kind == PgColumn::Int2 ? 32767 : qint64(std::numeric_limits<qint32>::max()))) {
        m_usable = false;
        return 0;
    }
    return pg::hashUint32(quint32(qint32(value)));
}

// An amount (ten-thousandths) in a numeric column: rounded to its scale
// half away from zero, then its whole part and its four decimals.
quint64 StoredRowsHash::pgMoneyHash(qint64 raw, int scale)
{
    quint64 m = raw < 0 ? quint64(0) - quint64(raw) : quint64(raw);
    if (scale >= 0 && scale < 4) {
        quint64 unit = 1;
        for (int i = scale; i < 4; ++i)
            unit *= 10;
        const quint64 rest = m % unit;
        m -= rest;
        if (rest * 2 >= unit)
            m += unit;
    }
    qint16 digits[8];
    int n = 0;
    quint64 whole = m / 10000;
    qint16 groups[6];
    int g = 0;
    while (whole > 0) {
        groups[g++] = qint16(whole % 10000);
        whole /= 10000;
    }
    for (int i = g - 1; i >= 0; --i)
        digits[n++] = groups[i];
    digits[n++] = qint16(m % 10000);
    return pg::hashNumeric(digits, n, g - 1);
}

} // namespace pv::database::procedures
