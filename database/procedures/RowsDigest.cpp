#include "database/procedures/RowsDigest.h"

#include <algorithm>
#include <charconv>

#include <QCryptographicHash>
#include <QDateTime>
#include <QtEndian>

#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

namespace pv::database::procedures {

using pv::db::FieldType;

namespace rowsdigest {

thread_local WrittenRowsScope* currentScope = nullptr;

bool isIntegerKind(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

void appendNumber(QByteArray& row, qint64 n)
{
    char buf[24];
    row.append(buf, std::to_chars(buf, buf + sizeof buf, n).ptr - buf);
}

// A text in UTF-8, ASCII copied as it is.
void appendText(QByteArray& row, const QString& s)
{
    const qsizetype at = row.size();
    row.resize(at + s.size());
    char* out = row.data() + at;
    for (const QChar c : s) {
        if (c.unicode() >= 0x80) {
            row.resize(at);
            row += s.toUtf8();
            return;
        }
        *out++ = char(c.unicode());
    }
}

qint64 dateTimeNumber(const QDateTime& t) { return t.date().toJulianDay() * 86400000 + t.time().msecsSinceStartOfDay(); }

// Appends the text of a written value as the engine gives it back in a
// column of type `t` (size: a text column's length, 0 when unbounded), the
// same text AppendDigestValue writes of the value read. False when that is
// not certain: an amount with decimals (a column of fewer decimals rounds
// it), an empty text (the engines differ on an empty against a null text),
// a text longer than its column or with surrogates, or a kind the column
// converts.
bool appendAsReadBack(QByteArray& row, const QVariant& v, FieldType t, int size)
{
    if (v.isNull() || !v.isValid()) {
        row.append("\\N", 2);
        return true;
    }
    const int id = v.typeId();
    const bool integer = isIntegerKind(v);
    switch (t) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
        if (integer || id == QMetaType::Bool) {
            appendNumber(row, v.toLongLong());
            return true;
        }
        return false;
    case FieldType::Money:
        if (integer) {
            appendNumber(row, pv::Money::fromInt(v.toLongLong()).raw());
            return true;
        }
        if (id == qMetaTypeId<pv::Money>()) {
            const qint64 raw = static_cast<const pv::Money*>(v.constData())->raw();
            if (raw % 10000 != 0)
                return false;
            appendNumber(row, raw);
            return true;
        }
        return false;
    case FieldType::String: case FieldType::Memo:
        if (integer) {
            appendNumber(row, v.toLongLong());
            return true;
        }
        if (id == QMetaType::QString) {
            const QString& text = *static_cast<const QString*>(v.constData());
            if (text.isEmpty() || (size > 0 && text.size() > size)
                || std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); }))
                return false;
            appendText(row, text);
            return true;
        }
        return false;
    case FieldType::DateTime:
        if (id == QMetaType::QDateTime && v.toDateTime().isValid()) {
            appendNumber(row, dateTimeNumber(v.toDateTime()));
            return true;
        }
        if (id == QMetaType::QDate && v.toDate().isValid()) {
            appendNumber(row, v.toDate().toJulianDay() * 86400000);
            return true;
        }
        return false;
    case FieldType::Date:
        if (id == QMetaType::QDate && v.toDate().isValid()) {
            appendNumber(row, v.toDate().toJulianDay());
            return true;
        }
        return false;
    default:
        return false;
    }
}

// FNV-1a, 64 bits, of a row's text: a fixed function, so that a digest
// stored by one run of the program is the one the next run computes.
quint64 rowHash(const QByteArray& text)
{
    quint64 h = 14695981039346656037ULL;
    for (const char c : text) {
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// The hash of every row's text of what a cursor reads.
QList<quint64> readRows(pv::db::RowCursor& cursor)
{
    const int columns = cursor.columnCount();
    QList<quint64> rows;
    QByteArray row;
    while (cursor.next()) {
        row.resize(0);
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                row.append('\x1f');
            AppendDigestValue(row, cursor.value(i));
        }
        rows.append(rowHash(row));
    }
    return rows;
}

// The hashes of a table's rows from what was written into it (sorted);
// false when they are not certainly those of the rows a read gives (the
// caller reads then).
bool writtenRows(pv::db::Connection& con, const QString& table, const QString& where, const pv::db::Params& key,
                 const WrittenRows& written, QList<quint64>& rows)
{
    const qint64 held =
        con.scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where), key).toLongLong();
    if (held != written.rows.size())
        return false;
    const auto sample = con.openCursor(QStringLiteral("select * from %1 where %2 limit 1").arg(table, where), key);
    const int columns = sample->columnCount();
    // Each column of the table: where the writer had it, -1 for a column
    // it left out (null: the declaration's tables have no defaults, and the
    // row read back below tells otherwise).
    QList<int> from(columns, -1);
    QList<int> sizes(columns, 0);
    for (int i = 0; i < columns; ++i) {
        const pv::db::ResultColumn& c = sample->column(i);
        sizes[i] = c.type == FieldType::String ? c.size : 0;
        for (int k = 0; k < written.columns.size(); ++k)
            if (written.columns[k].compare(c.name, Qt::CaseInsensitive) == 0)
                from[i] = k;
    }
    rows.clear();
    rows.reserve(written.rows.size());
    QByteArray row;
    for (const QVariantList& w : written.rows) {
        row.resize(0);
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                row.append('\x1f');
            if (from[i] < 0 || from[i] >= w.size()) {
                row.append("\\N", 2);
                continue;
            }
            if (!appendAsReadBack(row, w[from[i]], sample->column(i).type, sizes[i]))
                return false;
        }
        rows.append(rowHash(row));
    }
    std::sort(rows.begin(), rows.end());
    // One row as the engine gives it back must be among them.
    const QList<quint64> back = readRows(*sample);
    return std::all_of(back.begin(), back.end(),
                       [&](quint64 r) { return std::binary_search(rows.cbegin(), rows.cend(), r); });
}

} // namespace rowsdigest

void AppendDigestValue(QByteArray& row, const QVariant& v)
{
    if (v.isNull() || !v.isValid()) {
        row.append("\\N", 2);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::Short:
    case QMetaType::UShort: case QMetaType::Bool:
        rowsdigest::appendNumber(row, v.toLongLong());
        return;
    case QMetaType::QString:
        rowsdigest::appendText(row, *static_cast<const QString*>(v.constData()));
        return;
    case QMetaType::QDateTime:
        rowsdigest::appendNumber(row, rowsdigest::dateTimeNumber(v.toDateTime()));
        return;
    case QMetaType::QDate:
        rowsdigest::appendNumber(row, v.toDate().toJulianDay());
        return;
    default:
        break;
    }
    if (v.typeId() == qMetaTypeId<pv::Money>()) {
        // The amount's ten-thousandths.
        rowsdigest::appendNumber(row, static_cast<const pv::Money*>(v.constData())->raw());
        return;
    }
    row += v.toString().toUtf8();
}

QString RowsDigest(pv::db::Connection& con, const QStringList& tables, const QString& where,
                   const pv::db::Params& key, const WrittenTables* written)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& t : tables) {
        QList<quint64> rows;
        const auto w = written ? written->find(t.toLower()) : WrittenTables::const_iterator();
        if (!written || w == written->end() || !rowsdigest::writtenRows(con, t, where, key, w->second, rows)) {
            const auto cursor = con.openCursor(QStringLiteral("select * from %1 where %2").arg(t, where), key);
            rows = rowsdigest::readRows(*cursor);
            std::sort(rows.begin(), rows.end());
        }
        hash.addData(t.toUtf8());
        QByteArray sorted(rows.size() * 8, Qt::Uninitialized);
        for (qsizetype i = 0; i < rows.size(); ++i)
            qToBigEndian(rows[i], sorted.data() + i * 8);
        hash.addData(sorted);
    }
    return QString::fromLatin1(hash.result().toHex());
}

WrittenRowsScope::WrittenRowsScope(const pv::db::Params& key, const WrittenTables& tables)
    : m_key(key), m_tables(tables), m_previous(rowsdigest::currentScope)
{
    rowsdigest::currentScope = this;
}

WrittenRowsScope::~WrittenRowsScope() { rowsdigest::currentScope = m_previous; }

const WrittenTables* WrittenRowsScope::current(const pv::db::Params& key)
{
    const WrittenRowsScope* s = rowsdigest::currentScope;
    if (!s)
        return nullptr;
    for (const pv::db::Param& p : s->m_key)
        if (key.value(p.name).toString() != p.value.toString())
            return nullptr;
    return &s->m_tables;
}

} // namespace pv::database::procedures
