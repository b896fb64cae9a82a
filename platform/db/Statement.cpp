#include "platform/db/Statement.h"
#include "platform/db/BufferedRows.h"

#include <vector>
#include <QDateTime>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <stdexcept>
#include <utility>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace pv::db {

namespace {

[[noreturn]] void throwQueryError(Connection& con, const QSqlError& e, const QString& sql)
{
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    con.raise(DbError(text, sql, e.nativeErrorCode()));
}

// Reads one value of a row; an amount beyond the range of money (a REAL or
// INTEGER that SQLite keeps in a money column) becomes an error that names
// the column instead of a bare std::out_of_range from Money.
[[noreturn]] void amountOutOfRange(const ResultColumn& column)
{
    throw DbError(QStringLiteral("The value of column \"%1\" is outside the range of an amount").arg(column.name));
}

template <typename Read>
QVariant readColumn(const ResultColumn& column, Read read)
{
    try {
        return read();
    } catch (const std::out_of_range&) {
        amountOutOfRange(column);
    }
}

FieldType typeFromPostgresOid(int oid)
{
    switch (oid) {
    case 16: return FieldType::Boolean;
    case 20: return FieldType::LargeInt;
    case 21: return FieldType::SmallInt;
    case 23: case 26: return FieldType::Integer;
    case 700: case 701: return FieldType::Float;
    case 1700: case 790: return FieldType::Money;
    case 25: return FieldType::Memo;
    case 1042: case 1043: case 18: case 19: case 2950: return FieldType::String;
    case 1082: return FieldType::Date;
    case 1114: case 1184: return FieldType::DateTime;
    case 17: return FieldType::Blob;
    default: return FieldType::Unknown;
    }
}

// A PostgreSQL result (the driver holds all rows in memory).
class SqlCursor : public RowCursor {
public:
    explicit SqlCursor(QSqlQuery& q) : m_q(q)
    {
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        m_columns.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QSqlField f = rec.field(i);
            ResultColumn c;
            c.name = f.name();
            c.type = typeFromPostgresOid(f.typeID());
            if (c.type == FieldType::String || c.type == FieldType::Memo)
                c.size = f.length() > 0 ? f.length() : 0;
            m_columns.append(c);
        }
        m_rowsAffected = q.isSelect() ? -1 : q.numRowsAffected();
    }

    int columnCount() const override { return int(m_columns.size()); }
    const ResultColumn& column(int i) const override { return m_columns[i]; }
    bool next() override { return m_q.next(); }

    QVariant value(int i) const override
    {
        QVariant v = m_q.value(i);
        const FieldType t = m_columns[i].type;
        // Values the driver already gives in the column's type go out as
        // they are: no second copy on the way (the read path of every row).
        const int id = v.typeId();
        switch (t) {
        case FieldType::Unknown:
            return v;
        case FieldType::String:
        case FieldType::Memo:
            if (id == QMetaType::QString)
                return v;
            break;
        case FieldType::LargeInt:
            if (id == QMetaType::LongLong)
                return v;
            break;
        case FieldType::Float:
            if (id == QMetaType::Double)
                return v;
            break;
        default:
            break;
        }
        return readColumn(m_columns[i], [&] { return convertValue(v, t); });
    }

    int rowsAffected() const override { return m_rowsAffected; }

private:
    QSqlQuery& m_q;
    QList<ResultColumn> m_columns;
    int m_rowsAffected = -1;
};

// A PostgreSQL result read straight from libpq's result (all rows are in
// memory once the statement has run): values are made in the column's type
// from the server's text, without the driver's own conversions.
// The texts of one result column, made into strings as the rows come. A
// text column often repeats its value from row to row (a product's name
// and code on each of its entries, a partner on each of its documents):
// the text read last is converted once and its string shared by the rows
// that repeat it. A column whose values seldom repeat (a list's names,
// codes, addresses) stops keeping its last text after a run of rows: the
// copy and the comparison cost more there than they save.
class ColumnTexts {
public:
    QString take(const char* p, std::size_t n)
    {
        if (m_unshared)
            return QString::fromUtf8(p, qsizetype(n));
        if (m_read) {
            if (m_bytes.size() == n && std::memcmp(m_bytes.data(), p, n) == 0) {
                ++m_repeats;
                return m_text;
            }
            if (++m_changes >= 64 && m_repeats * 8 < m_changes) {
                m_unshared = true;
                m_text = QString();
                m_bytes = std::string();
                return QString::fromUtf8(p, qsizetype(n));
            }
        }
        m_text = QString::fromUtf8(p, qsizetype(n));
        m_bytes.assign(p, n);
        m_read = true;
        return m_text;
    }

private:
    std::string m_bytes;
    QString m_text;
    bool m_read = false;
    bool m_unshared = false;
    int m_repeats = 0;
    int m_changes = 0;
};

class PgCursor : public RowCursor {
public:
    // `q` is the driver's query that holds `res`, or null when the result
    // was read from libpq directly (its rows affected given).
    PgCursor(QSqlQuery* q, PGresult* res, int rowsAffected = -1) : m_q(q), m_res(res)
    {
        m_rows = PQntuples(res);
        const int n = PQnfields(res);
        m_columns.reserve(n);
        for (int i = 0; i < n; ++i) {
            ResultColumn c;
            c.name = QString::fromUtf8(PQfname(res, i));
            c.type = typeFromPostgresOid(int(PQftype(res, i)));
            const int mod = PQfmod(res, i);
            if ((c.type == FieldType::String) && mod > 4)
                c.size = mod - 4; // varchar(n) carries n + 4
            m_columns.append(c);
        }
        m_rowsAffected = n != 0 ? -1 : q ? q->numRowsAffected() : rowsAffected;
    }

    int columnCount() const override { return int(m_columns.size()); }
    const ResultColumn& column(int i) const override { return m_columns[i]; }
    int rowsAffected() const override { return m_rowsAffected; }
    int rowCountHint() const override { return m_rows; }
    bool next() override { return ++m_row < m_rows; }

    QVariant value(int i) const override
    {
        return readColumn(m_columns[i], [&] { return read(i); });
    }

    // Whole numbers, booleans, plain amounts and text straight from libpq's
    // text into the form a typed column keeps; the rest as value() reads it.
    void takeStored(int i, StoredValue& out) override
    {
        if (PQgetisnull(m_res, m_row, i)) {
            out.kind = StoredValue::Kind::Null;
            return;
        }
        const char* v = PQgetvalue(m_res, m_row, i);
        const int len = PQgetlength(m_res, m_row, i);
        switch (m_columns[i].type) {
        case FieldType::Boolean:
            out.kind = StoredValue::Kind::Int;
            out.i = len > 0 && (v[0] == 't' || v[0] == '1') ? 1 : 0;
            return;
        case FieldType::SmallInt:
        case FieldType::Integer: {
            int n = 0;
            if (std::from_chars(v, v + len, n).ec == std::errc()) {
                out.kind = StoredValue::Kind::Int;
                out.i = n;
                return;
            }
            break;
        }
        case FieldType::LargeInt: {
            qint64 n = 0;
            if (std::from_chars(v, v + len, n).ec == std::errc()) {
                out.kind = StoredValue::Kind::Int;
                out.i = n;
                return;
            }
            break;
        }
        case FieldType::Money:
            if (auto m = plainDecimal(QLatin1StringView(v, len))) {
                out.kind = StoredValue::Kind::Int;
                out.i = m->raw();
                return;
            }
            break;
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Unknown: {
            if (m_texts.empty())
                m_texts.resize(std::size_t(m_columns.size()));
            out.kind = StoredValue::Kind::Text;
            out.text = m_texts[std::size_t(i)].take(v, std::size_t(len));
            return;
        }
        case FieldType::Date:
        case FieldType::DateTime: {
            // A date repeated from the row before (the entries' best-before
            // dates, a document's day) is converted once.
            LastValue& last = lastValue(i);
            if (!last.same(v, len)) {
                last.value = value(i);
                last.remember(v, len);
            }
            out.kind = StoredValue::Kind::Variant;
            out.variant = last.value;
            return;
        }
        default:
            break;
        }
        out.kind = StoredValue::Kind::Variant;
        out.variant = value(i);
    }

private:
    struct LastValue {
        std::string bytes;
        QVariant value;
        bool read = false;
        bool same(const char* v, int len) const
        {
            return read && bytes.size() == std::size_t(len) && std::memcmp(bytes.data(), v, std::size_t(len)) == 0;
        }
        void remember(const char* v, int len)
        {
            bytes.assign(v, std::size_t(len));
            read = true;
        }
    };

    LastValue& lastValue(int i)
    {
        if (m_last.empty())
            m_last.resize(std::size_t(m_columns.size()));
        return m_last[std::size_t(i)];
    }

    QVariant read(int i) const
    {
        if (PQgetisnull(m_res, m_row, i))
            return QVariant();
        const char* v = PQgetvalue(m_res, m_row, i);
        const int len = PQgetlength(m_res, m_row, i);
        switch (m_columns[i].type) {
        case FieldType::Boolean:
            return QVariant(len > 0 && (v[0] == 't' || v[0] == '1'));
        case FieldType::SmallInt:
        case FieldType::Integer: {
            int n = 0;
            if (std::from_chars(v, v + len, n).ec == std::errc())
                return QVariant(n);
            break;
        }
        case FieldType::LargeInt: {
            qint64 n = 0;
            if (std::from_chars(v, v + len, n).ec == std::errc())
                return QVariant(n);
            break;
        }
        case FieldType::Float: {
            double d = 0;
            if (std::from_chars(v, v + len, d).ec == std::errc())
                return QVariant(d);
            break;
        }
        case FieldType::Money:
            // numeric's own text is read in place; others (exponents, more
            // decimals) through the general parser.
            if (auto m = plainDecimal(QLatin1StringView(v, len)))
                return QVariant::fromValue(*m);
            if (auto m = pv::Money::parse(QString::fromLatin1(v, len)))
                return QVariant::fromValue(*m);
            break;
        case FieldType::Date: {
            const QDateTime dt = parseStorageDateTime(QString::fromLatin1(v, len));
            if (dt.isValid())
                return QVariant(dt.date());
            break;
        }
        case FieldType::DateTime: {
            const QDateTime dt = parseStorageDateTime(QString::fromLatin1(v, len));
            if (dt.isValid())
                return QVariant(dt);
            break;
        }
        case FieldType::Blob: {
            if (len >= 2 && v[0] == '\\' && v[1] == 'x')
                return QVariant(QByteArray::fromHex(QByteArray::fromRawData(v + 2, len - 2)));
            // The driver asks the server for the escape form of binary
            // values (backslashed octal): libpq reads it back.
            size_t n = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
            if (!raw)
                return QVariant(QByteArray(v, len));
            QByteArray bytes(reinterpret_cast<const char*>(raw), qsizetype(n));
            PQfreemem(raw);
            return QVariant(bytes);
        }
        default:
            return QVariant(QString::fromUtf8(v, len));
        }
        // What the fast path could not read (an infinite timestamp, a NaN
        // amount) goes through the driver's conversion, or from the text.
        if (!m_q)
            return convertValue(QVariant(QString::fromUtf8(v, len)), m_columns[i].type);
        m_q->seek(m_row);
        return convertValue(m_q->value(i), m_columns[i].type);
    }

    QSqlQuery* m_q;
    PGresult* m_res;
    QList<ResultColumn> m_columns;
    int m_rows = 0;
    int m_row = -1;
    int m_rowsAffected = -1;
    std::vector<LastValue> m_last;
    std::vector<ColumnTexts> m_texts;
};

class MemoryCursor : public RowCursor {
public:
    explicit MemoryCursor(ResultSet rs) : m_rs(std::move(rs)) {}
    int columnCount() const override { return m_rs.columnCount(); }
    const ResultColumn& column(int i) const override { return m_rs.columns[i]; }
    bool next() override { return ++m_row < m_rs.rowCount(); }
    int rowCountHint() const override { return m_rs.rowCount(); }
    QVariant value(int i) const override { return m_rs.rows[m_row][i]; }
    QVariant takeValue(int i) override { return std::move(m_rs.rows[m_row][i]); }
private:
    ResultSet m_rs;
    int m_row = -1;
};

FieldType typeOfValue(const QVariant& v, FieldType declared)
{
    if (declared != FieldType::Unknown)
        return declared;
    const int id = v.typeId();
    if (id == qMetaTypeId<pv::Money>()) return FieldType::Money;
    switch (id) {
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::LongLong: case QMetaType::ULongLong: return FieldType::LargeInt;
    case QMetaType::Double: case QMetaType::Float: return FieldType::Float;
    case QMetaType::QDate: return FieldType::Date;
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::String;
    }
}


// Finds the parameters of a statement's names (in the order of the names,
// which the scanner keeps free of repeats). Callers mostly give the
// parameters in that same order: then each is taken at its place, and a
// statement of many parameters (a multi-row insert) binds in linear, not
// quadratic, time. Otherwise each is searched for by name. Both give the
// same parameter: where every place matches, no earlier parameter can bear
// a later name.
class ParamLookup {
public:
    ParamLookup(const Params& params, const QStringList& names) : m_params(params)
    {
        m_inOrder = params.size() >= names.size() && names.size() > 1;
        for (int i = 0; m_inOrder && i < names.size(); ++i)
            m_inOrder = Params::sameName(params[i].name, names[i]);
        // Many names in another order: the parameters are indexed by name
        // once (the first of a name wins, as Params::find), not searched
        // once per name.
        if (!m_inOrder && names.size() > 8) {
            m_byName.reserve(params.size());
            for (int i = 0; i < params.size(); ++i) {
                const QString k = key(params[i].name);
                if (!m_byName.contains(k))
                    m_byName.insert(k, i);
            }
        }
    }
    const Param* find(const QStringList& names, int i) const
    {
        if (m_inOrder)
            return &m_params[i];
        if (m_byName.isEmpty())
            return m_params.find(names[i]);
        const auto it = m_byName.constFind(key(names[i]));
        return it == m_byName.constEnd() ? nullptr : &m_params[*it];
    }

private:
    static QString key(const QString& name)
    {
        QStringView v(name);
        if (v.startsWith(QLatin1Char('@')) || v.startsWith(QLatin1Char(':')))
            v = v.mid(1);
        return v.toString().toLower();
    }
    const Params& m_params;
    bool m_inOrder = false;
    QHash<QString, int> m_byName;
};

} // namespace

// An SQLite result read straight from the statement, row by row: values
// are made in the column's type from SQLite's own (no text in between).
class SqliteCursor : public RowCursor, public BufferedRows {
public:
    SqliteCursor(Statement& st, bool rowWaiting) : m_st(st), m_stmt(st.m_stmt), m_pending(rowWaiting)
    {
        const int n = sqlite3_column_count(m_stmt);
        // The columns as declared are kept with the statement: a run checks
        // that the engine still names and declares them so (a schema change
        // prepares the statement anew), without making them again.
        bool same = st.m_declaredColumns.size() == n;
        for (int i = 0; same && i < n; ++i) {
            const char* decl = sqlite3_column_decltype(m_stmt, i);
            same = qstrcmp(st.m_columnKeys[2 * i], sqlite3_column_name(m_stmt, i)) == 0
                && (decl ? qstrcmp(st.m_columnKeys[2 * i + 1], decl) == 0 : st.m_columnKeys[2 * i + 1].isNull());
        }
        if (!same) {
            st.m_declaredColumns.clear();
            st.m_columnKeys.clear();
            st.m_declaredColumns.reserve(n);
            for (int i = 0; i < n; ++i) {
                ResultColumn c;
                const char* name = sqlite3_column_name(m_stmt, i);
                c.name = QString::fromUtf8(name);
                const char* decl = sqlite3_column_decltype(m_stmt, i);
                c.type = decl ? fieldTypeFromDeclaration(QString::fromUtf8(decl)) : FieldType::Unknown;
                st.m_declaredColumns.append(c);
                st.m_columnKeys << QByteArray(name) << (decl ? QByteArray(decl) : QByteArray());
            }
        }
        m_columns = st.m_declaredColumns;
        // Columns computed by expressions have no declared type; take it
        // from the first row, so that getdate() reads as a date-time. A
        // first row that holds a whole number or nothing does not tell: a
        // money column may hold 0 there and decimals further down. Then the
        // rows are read ahead and such a column takes the type of all its
        // values (any fraction makes it a decimal column).
        bool unsure = false;
        QList<bool> undeclared(n, false);
        // A column whose type the reader already knows takes it: nothing is
        // guessed and no row is read ahead for it.
        if (!st.m_hints.isEmpty())
            for (int i = 0; i < n; ++i)
                if (m_columns[i].type == FieldType::Unknown)
                    m_columns[i].type = st.m_hints.value(m_columns[i].name.toLower(), FieldType::Unknown);
        if (m_pending)
            for (int i = 0; i < n; ++i)
                if (m_columns[i].type == FieldType::Unknown) {
                    undeclared[i] = true;
                    const int kind = sqlite3_column_type(m_stmt, i);
                    unsure = unsure || kind == SQLITE_INTEGER || kind == SQLITE_NULL;
                    m_columns[i].type = inferType(i);
                }
        m_rowsAffected = n == 0 ? sqlite3_changes(st.m_sqlite->db) : -1;
        if (!m_pending)
            sqlite3_reset(m_stmt);
        else if (unsure)
            readAhead(undeclared);
    }

    ~SqliteCursor() override
    {
        // A statement left half-read would keep its read transaction open.
        if (m_stmt && m_st.m_stmt == m_stmt)
            sqlite3_reset(m_stmt);
    }

    int columnCount() const override { return int(m_columns.size()); }
    const ResultColumn& column(int i) const override { return m_columns[i]; }
    int rowsAffected() const override { return m_rowsAffected; }
    int rowCountHint() const override { return m_buffered ? int(m_rows.size()) : -1; }

    bool next() override
    {
        if (m_buffered)
            return ++m_row < m_rows.size();
        if (m_pending) {
            m_pending = false;
            m_onRow = true;
            return true;
        }
        if (!m_onRow || !m_st.m_stmt)
            return false;
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        m_onRow = false;
        if (rc == SQLITE_DONE) {
            sqlite3_reset(m_stmt);
            return false;
        }
        m_st.throwSqliteError(rc);
    }

    // The rows read ahead, typed in place: no second row of values is made
    // for each (a report of 100,000 rows would allocate them twice).
    bool takeRows(QList<QVector<QVariant>>& rows) override
    {
        if (!m_buffered || m_row != -1)
            return false;
        const int n = int(m_columns.size());
        // A date column often repeats its value from row to row (the lines
        // of one document): the text read last is converted once.
        std::vector<QVariant> lastText(static_cast<std::size_t>(n)), lastValue(static_cast<std::size_t>(n));
        for (QVariantList& row : m_rows)
            for (int i = 0; i < n; ++i) {
                QVariant& v = row[i];
                if (v.isNull())
                    continue;
                const FieldType t = m_columns[i].type;
                const bool date = (t == FieldType::DateTime || t == FieldType::Date) && v.typeId() == QMetaType::QString;
                QVariant& seen = lastText[std::size_t(i)];
                if (date && seen.isValid()
                    && *static_cast<const QString*>(v.constData()) == *static_cast<const QString*>(seen.constData())) {
                    v = lastValue[std::size_t(i)];
                    continue;
                }
                if (date)
                    seen = v;
                v = readColumn(m_columns[i], [&] { return fromStored(v, t); });
                if (date)
                    lastValue[std::size_t(i)] = v;
            }
        rows = std::move(m_rows);
        m_rows.clear();
        m_row = 0;
        return true;
    }

    QVariant value(int i) const override
    {
        if (m_buffered)
            return readColumn(m_columns[i], [&] { return fromStored(m_rows[m_row][i], m_columns[i].type); });
        return readColumn(m_columns[i], [&] { return read(i); });
    }

    void takeStored(int i, StoredValue& out) override
    {
        if (!m_buffered) {
            const RowLock lock(m_stmt);
            if (readStored(i, sqlite3_column_value(m_stmt, i), out))
                return;
        }
        out.kind = StoredValue::Kind::Variant;
        out.variant = value(i);
    }

    // The row's values under one hold of the connection's lock: each value
    // taken through the engine's own value (one call that locks, where a
    // value's kind and then its content locked twice or three times).
    void takeStoredRow(StoredValue* out) override
    {
        if (m_buffered) {
            RowCursor::takeStoredRow(out);
            return;
        }
        const RowLock lock(m_stmt);
        for (int i = 0, n = int(m_columns.size()); i < n; ++i)
            if (!readStored(i, sqlite3_column_value(m_stmt, i), out[i])) {
                out[i].kind = StoredValue::Kind::Variant;
                out[i].variant = value(i);
            }
    }

private:
    static QVariant fromInteger(qint64 n, FieldType t)
    {
        switch (t) {
        case FieldType::SmallInt:
        case FieldType::Integer: return QVariant(int(n));
        case FieldType::Unknown:
        case FieldType::LargeInt: return QVariant(n);
        case FieldType::Boolean: return QVariant(n != 0);
        case FieldType::Money: return QVariant::fromValue(pv::Money::fromInt(n));
        case FieldType::Float: return QVariant(double(n));
        default: return convertValue(QVariant(n), t);
        }
    }

    static QVariant fromFloat(double d, FieldType t)
    {
        switch (t) {
        case FieldType::Unknown:
        case FieldType::Float: return QVariant(d);
        case FieldType::Money: return QVariant::fromValue(pv::Money::fromDouble(d));
        default: return convertValue(QVariant(d), t);
        }
    }

    static QVariant fromText(const QString& text, FieldType t)
    {
        switch (t) {
        case FieldType::Unknown:
        case FieldType::String:
        case FieldType::Memo: return QVariant(text);
        default: return convertValue(QVariant(text), t);
        }
    }

    static QVariant fromBlob(const QByteArray& b, FieldType t)
    {
        return t == FieldType::Blob || t == FieldType::Unknown ? QVariant(b) : convertValue(QVariant(b), t);
    }

    // A value kept by readAhead, as SQLite gave it, in the column's type.
    static QVariant fromStored(const QVariant& v, FieldType t)
    {
        switch (v.typeId()) {
        case QMetaType::LongLong: return fromInteger(v.toLongLong(), t);
        case QMetaType::Double: return fromFloat(v.toDouble(), t);
        case QMetaType::QByteArray: return fromBlob(v.toByteArray(), t);
        case QMetaType::QString: return fromText(v.toString(), t);
        default: return QVariant();
        }
    }

    // The value as the column's type keeps it, straight from the engine's
    // own: what read(i) would give, without the QVariant; false when the
    // value is of another kind (a date's text, bytes, a number in a text
    // column), left to read(i).
    // `v` is the engine's value of column i, read while the connection's
    // lock is held (RowLock).
    bool readStored(int i, sqlite3_value* v, StoredValue& out) const
    {
        const FieldType t = m_columns[i].type;
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            out.kind = StoredValue::Kind::Null;
            return true;
        case SQLITE_INTEGER: {
            const qint64 n = sqlite3_value_int64(v);
            out.kind = StoredValue::Kind::Int;
            switch (t) {
            case FieldType::SmallInt:
            case FieldType::Integer: out.i = int(n); return true;
            case FieldType::LargeInt: out.i = n; return true;
            case FieldType::Boolean: out.i = n != 0 ? 1 : 0; return true;
            case FieldType::Money:
                // Straight to the amount: through a QVariant this was most of
                // reading a whole-number amount.
                try {
                    out.i = pv::Money::fromInt(n).raw();
                } catch (const std::out_of_range&) {
                    amountOutOfRange(m_columns[i]);
                }
                return true;
            case FieldType::Float:
                out.kind = StoredValue::Kind::Real;
                out.d = double(n);
                return true;
            default: return false;
            }
        }
        case SQLITE_FLOAT:
            if (t == FieldType::Float) {
                out.kind = StoredValue::Kind::Real;
                out.d = sqlite3_value_double(v);
                return true;
            }
            return false;
        case SQLITE_TEXT:
            if (t == FieldType::String || t == FieldType::Memo) {
                out.kind = StoredValue::Kind::Text;
                out.text = repeatedText(i, reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                        std::size_t(sqlite3_value_bytes(v)));
                return true;
            }
            if (t == FieldType::DateTime || t == FieldType::Date) {
                // The day and time straight from the text: a local
                // date-time built for every row cost more than the row.
                const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                const auto day = storageDayTime(p, std::size_t(sqlite3_value_bytes(v)));
                if (!day)
                    return false;
                out.kind = StoredValue::Kind::DayTime;
                out.i = *day;
                return true;
            }
            return false;
        default:
            return false;
        }
    }

    QVariant read(int i) const
    {
        const FieldType t = m_columns[i].type;
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return fromInteger(sqlite3_column_int64(m_stmt, i), t);
        case SQLITE_FLOAT:
            return fromFloat(sqlite3_column_double(m_stmt, i), t);
        case SQLITE_BLOB:
            return fromBlob(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)),
                                       sqlite3_column_bytes(m_stmt, i)),
                            t);
        default:
            if (t == FieldType::DateTime || t == FieldType::Date)
                return dateFromText(i, t);
            return fromText(text(i), t);
        }
    }

    // A date column often repeats its value from row to row (a product's
    // entries of one receipt, the lines of one document): the text read last
    // in each column is converted once, as the rows read ahead are.
    QVariant dateFromText(int i, FieldType t) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        const auto n = std::size_t(sqlite3_column_bytes(m_stmt, i));
        if (m_lastDates.empty())
            m_lastDates.resize(std::size_t(m_columns.size()));
        LastDate& last = m_lastDates[std::size_t(i)];
        if (last.value.isValid() && last.text.size() == n && std::memcmp(last.text.data(), p, n) == 0)
            return last.value;
        last.value = fromText(QString::fromUtf8(p, qsizetype(n)), t);
        last.text.assign(p, n);
        return last.value;
    }

    QString repeatedText(int i, const char* p, std::size_t n) const
    {
        if (m_lastTexts.empty())
            m_lastTexts.resize(std::size_t(m_columns.size()));
        return m_lastTexts[std::size_t(i)].take(p, n);
    }

    // Reads every row of the statement (the first is waiting) as SQLite
    // gives it, and types each undeclared column from all its values: whole
    // numbers only stay whole, a fraction anywhere makes the column a
    // decimal one, text that is not a number makes it text, and a column
    // whose first value was not empty keeps what that value told.
    void readAhead(const QList<bool>& undeclared)
    {
        const int n = int(m_columns.size());
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                switch (sqlite3_column_type(m_stmt, i)) {
                case SQLITE_NULL: row.append(QVariant()); break;
                case SQLITE_INTEGER: row.append(QVariant(qint64(sqlite3_column_int64(m_stmt, i)))); break;
                case SQLITE_FLOAT: row.append(QVariant(sqlite3_column_double(m_stmt, i))); break;
                case SQLITE_BLOB:
                    row.append(QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, i)),
                                                   sqlite3_column_bytes(m_stmt, i))));
                    break;
                default: row.append(QVariant(text(i))); break;
                }
            m_rows.append(std::move(row));
            rc = sqlite3_step(m_stmt);
        }
        if (rc != SQLITE_DONE) {
            m_rows.clear();
            m_st.throwSqliteError(rc);
        }
        sqlite3_reset(m_stmt);
        m_pending = false;
        m_buffered = true;
        for (int i = 0; i < n; ++i) {
            if (!undeclared[i])
                continue;
            const FieldType first = m_columns[i].type;
            if (first != FieldType::Unknown && first != FieldType::LargeInt)
                continue; // text, a date-time, a fraction or bytes in the first row
            bool whole = false, fraction = false, other = false;
            const QVariant* firstText = nullptr;
            for (const QVariantList& row : m_rows) {
                const QVariant& v = row[i];
                switch (v.typeId()) {
                case QMetaType::LongLong: whole = true; break;
                case QMetaType::Double: fraction = true; break;
                case QMetaType::QString: {
                    bool number = false;
                    v.toString().toDouble(&number);
                    if (number)
                        fraction = true;
                    else
                        other = true;
                    if (!firstText)
                        firstText = &v;
                    break;
                }
                case QMetaType::QByteArray: other = true; break;
                default: break;
                }
            }
            if (first == FieldType::Unknown && firstText && !whole && !fraction) {
                // Text only, after empty rows: told by its first text.
                const QString s = firstText->toString();
                m_columns[i].type = s.size() >= 19 && s.size() <= 26 && parseStorageDateTime(s).isValid()
                    ? FieldType::DateTime
                    : FieldType::String;
            } else if (other)
                m_columns[i].type = first == FieldType::Unknown && !whole && !fraction ? FieldType::Blob
                                                                                        : FieldType::String;
            else if (fraction)
                m_columns[i].type = FieldType::Float;
            else if (whole)
                m_columns[i].type = FieldType::LargeInt;
        }
    }

    QString text(int i) const
    {
        // The database keeps UTF-8: read as it is stored (no conversion by
        // the engine into a buffer of its own first).
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
    }

    FieldType inferType(int i) const
    {
        switch (sqlite3_column_type(m_stmt, i)) {
        case SQLITE_INTEGER: return FieldType::LargeInt;
        case SQLITE_FLOAT: return FieldType::Float;
        case SQLITE_BLOB: return FieldType::Blob;
        case SQLITE_TEXT: {
            const QString s = text(i);
            if (s.size() >= 19 && s.size() <= 26 && parseStorageDateTime(s).isValid())
                return FieldType::DateTime;
            return FieldType::String;
        }
        default: return FieldType::Unknown;
        }
    }

    Statement& m_st;
    sqlite3_stmt* m_stmt;
    QList<ResultColumn> m_columns;
    QList<QVariantList> m_rows; // read ahead (m_buffered)
    qsizetype m_row = -1;
    bool m_buffered = false;
    bool m_pending;
    bool m_onRow = false;
    int m_rowsAffected = -1;
    struct LastDate {
        std::string text;
        QVariant value;
    };
    mutable std::vector<LastDate> m_lastDates;
    // The connection's lock held while a row's values are read: the
    // engine's value of a column is only safe to read under it.
    struct RowLock {
        explicit RowLock(sqlite3_stmt* st) : mutex(sqlite3_db_mutex(sqlite3_db_handle(st)))
        {
            sqlite3_mutex_enter(mutex);
        }
        ~RowLock() { sqlite3_mutex_leave(mutex); }
        RowLock(const RowLock&) = delete;
        RowLock& operator=(const RowLock&) = delete;
        sqlite3_mutex* mutex;
    };
    mutable std::vector<ColumnTexts> m_lastTexts;
};

void SqliteStatements::finalizeAll()
{
    const std::vector<Statement*> all = live;
    for (Statement* st : all)
        st->finalize();
    live.clear();
}

std::unique_ptr<RowCursor> makeResultCursor(ResultSet rows)
{
    return std::make_unique<MemoryCursor>(std::move(rows));
}

QString postgresLiteral(const QVariant& value, FieldType declared)
{
    if (value.isNull() || !value.isValid())
        return QStringLiteral("NULL");
    const FieldType t = typeOfValue(value, declared);
    const QVariant v = convertValue(value, t);
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (t) {
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
        return sqlNumberText(QString::number(v.toLongLong()));
    case FieldType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::isnan(d) ? QStringLiteral("'NaN'") : (d > 0 ? QStringLiteral("'Infinity'") : QStringLiteral("'-Infinity'"));
        return sqlNumberText(QString::number(d, 'g', 17));
    }
    case FieldType::Money:
        return sqlNumberText(v.value<pv::Money>().toPlainString());
    case FieldType::Date:
        return QStringLiteral("cast('%1' as timestamp)").arg(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case FieldType::DateTime:
        return QStringLiteral("cast('%1' as timestamp)").arg(formatStorageDateTime(v.toDateTime()));
    case FieldType::Blob:
        return QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(v.toByteArray().toHex()));
    default: {
        QString s = wellFormedText(v.toString());
        if (s.contains(QChar(0)))
            throw DbError(QStringLiteral("A text value holds a NUL character"));
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}

QVariant sqliteValue(const QVariant& value, FieldType declared)
{
    if (value.isNull() || !value.isValid())
        return QVariant();
    const FieldType t = typeOfValue(value, declared);
    const QVariant v = convertValue(value, t);
    if (v.isNull())
        return QVariant();
    switch (t) {
    case FieldType::Boolean: return QVariant(qint64(v.toBool() ? 1 : 0));
    case FieldType::Money: return QVariant(v.value<pv::Money>().toDouble());
    case FieldType::Date: return QVariant(formatStorageDateTime(QDateTime(v.toDate(), QTime(0, 0))));
    case FieldType::DateTime: return QVariant(formatStorageDateTime(v.toDateTime()));
    default: return v;
    }
}

Statement::Statement(Connection& con, const QString& sql)
    : m_con(con), m_scanned(sql), m_query(con.database())
{
    if (con.engine() == Engine::SQLite) {
        m_sqlite = con.sqliteStatements();
        if (m_sqlite)
            m_sqlite->live.push_back(this);
    } else {
        m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }
}

Statement::~Statement()
{
    finalize();
}

void Statement::finalize()
{
    clearResult();
    if (m_stmt) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    if (m_sqlite) {
        auto& v = m_sqlite->live;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        m_sqlite.reset();
    }
}

void Statement::throwSqliteError(int rc)
{
    sqlite3* db = m_sqlite ? m_sqlite->db : nullptr;
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("The connection is closed");
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    if (m_stmt)
        sqlite3_reset(m_stmt);
    m_con.raise(DbError(message, m_scanned.source(), QString::number(code)));
}

void Statement::bindSqlite(int i, const QVariant& v)
{
    int rc = SQLITE_OK;
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(m_stmt, i);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
        rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        rc = sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, i);
            break;
        }
        // Given as UTF-8, the database's own encoding, so the engine
        // copies the text without converting it.
        const QByteArray t = wellFormedText(v.toString()).toUtf8();
        rc = sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
        throwSqliteError(rc);
}

void Statement::prepareSqlite()
{
    if (!m_sqlite || !m_sqlite->db)
        throw DbError(QStringLiteral("The connection is not open"), m_scanned.source());
    if (m_prepared)
        return;
    // Numbered placeholders: a name used twice is one parameter.
    const QString text =
        wellFormedText(m_scanned.render([](int i) { return QStringLiteral("?%1").arg(i); }, false));
    if (text.trimmed().isEmpty())
        throw DbError(QStringLiteral("Command text was not set for the command object."), m_scanned.source());
    const int rc = sqlite3_prepare16_v2(m_sqlite->db, text.utf16(), int(text.size() * 2), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(rc);
    if (!m_stmt) // only white space or comments
        throw DbError(QStringLiteral("Command text was not set for the command object."), m_scanned.source());
    m_prepared = true;
}

bool Statement::execSqlite(const Params& params)
{
    prepareSqlite();
    const QStringList& names = m_scanned.paramNames();
    sqlite3_reset(m_stmt);
    const ParamLookup lookup(params, names);
    for (int i = 1; i <= names.size(); ++i) {
        const Param* p = lookup.find(names, i - 1);
        bindSqlite(i, p ? sqliteValue(p->value, p->type) : QVariant());
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throwSqliteError(rc);
}

namespace {

// The driver hands out libpq's pointers in a QVariant whose type name is
// whatever the compiler called the type when Qt was built: the typedef's
// name or the struct's own (Qt 6.4 says "pg_result*" and "pg_conn*").
// Both are the same pointer; anything else is not a libpq handle.
template <typename T>
T* libpqPointer(const QVariant& h, const char* typedefName, const char* structName)
{
    if (!h.isValid() || (qstrcmp(h.typeName(), typedefName) != 0 && qstrcmp(h.typeName(), structName) != 0))
        return nullptr;
    return *static_cast<T* const*>(h.constData());
}

} // namespace

PGconn* postgresHandle(Connection& con)
{
    const QVariant h = con.database().isValid() ? con.database().driver()->handle() : QVariant();
    return libpqPointer<PGconn>(h, "PGconn*", "pg_conn*");
}

pg_result* postgresResult(const QSqlQuery& query)
{
    const QSqlResult* r = query.result();
    if (!r || !query.driver() || query.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return nullptr;
    return libpqPointer<PGresult>(r->handle(), "PGresult*", "pg_result*");
}

namespace {

// The driver's form of a failure: the server's message and its code.
DbError postgresError(PGconn* pg, PGresult* failed, const QString& sql)
{
    const char* code = failed ? PQresultErrorField(failed, PG_DIAG_SQLSTATE) : nullptr;
    const QString codeText = code ? QString::fromLatin1(code) : QString();
    QString message = QString::fromUtf8(failed ? PQresultErrorMessage(failed) : PQerrorMessage(pg));
    if (!codeText.isEmpty())
        message += QStringLiteral("(%1)").arg(codeText);
    return DbError(message.trimmed(), sql, codeText);
}

bool failedStatus(PGresult* r)
{
    const ExecStatusType st = PQresultStatus(r);
    return st == PGRES_FATAL_ERROR || st == PGRES_BAD_RESPONSE || st == PGRES_NONFATAL_ERROR;
}

} // namespace

void execPostgresControl(Connection& con, const QString& sql)
{
    PGconn* pg = postgresHandle(con);
    if (!pg)
        con.raise(DbError(QStringLiteral("The connection is not open"), sql));
    // Several commands in one text: libpq runs them in order and stops at
    // the first that fails, whose result it returns.
    PGresult* r = PQexec(pg, sql.toUtf8().constData());
    if (!r || failedStatus(r)) {
        const DbError e = postgresError(pg, r, sql);
        if (r)
            PQclear(r);
        con.raise(e);
    }
    PQclear(r);
}

void Statement::execPostgres(const Params& params)
{
    const QStringList& names = m_scanned.paramNames();
    const ParamLookup lookup(params, names);
    auto valueOf = [&](int index) -> const Param* { return lookup.find(names, index - 1); };
    // Values are written into the text as literals by our own quoting (one
    // round trip; no placeholder scanning by the driver). A value must stay
    // one operand whatever stands around it: each literal is self-contained
    // (a negative number in parentheses) and set off by a space on both
    // sides, so that it joins neither a quote ("'a''b'" would be one string)
    // nor a word before it (E'...' would read backslash escapes).
    const QString text = wellFormedText(m_scanned.render(
        [&](int i) -> QString {
            const Param* p = valueOf(i);
            return QLatin1Char(' ') + (p ? postgresLiteral(p->value, p->type) : QStringLiteral("NULL"))
                   + QLatin1Char(' ');
        },
        true));
    if (text.trimmed().isEmpty())
        throw DbError(QStringLiteral("Command text was not set for the command object."), m_scanned.source());
    if (m_con.singleStatementsOnly()) {
        execPostgresSingle(text);
        return;
    }
    if (!m_con.inTransaction()) {
        clearResult();
        if (!m_query.exec(text))
            throwQueryError(m_con, m_query.lastError(), m_scanned.source());
        return;
    }
    // Inside a transaction a failed statement would poison it; a statement
    // savepoint keeps the transaction usable for the caller's retry or
    // rollback. The savepoint goes in the statement's own round trip, and
    // its release with the next command (statement or transaction control),
    // as do the savepoint commands of the levels (Connection::beginTrans):
    // one round trip per statement instead of three. Several statements in
    // one text give several results, which the driver does not read: they
    // are read from libpq here, the statement's being the last.
    clearResult();
    PGconn* pg = postgresHandle(m_con);
    if (!pg)
        m_con.raise(DbError(QStringLiteral("The connection is not open"), m_scanned.source()));
    QString& pending = pendingControl(m_con);
    const QString wrapped = std::exchange(pending, QString()) + QStringLiteral("savepoint pv_stmt; ") + text;
    if (!PQsendQuery(pg, wrapped.toUtf8().constData()))
        m_con.raise(DbError(QString::fromUtf8(PQerrorMessage(pg)).trimmed(), m_scanned.source()));
    PGresult* failed = nullptr;
    while (PGresult* r = PQgetResult(pg)) {
        if (failedStatus(r)) {
            if (failed)
                PQclear(r);
            else
                failed = r;
            continue;
        }
        if (m_result)
            PQclear(m_result);
        m_result = r;
    }
    if (failed) {
        const DbError e = postgresError(pg, failed, m_scanned.source());
        PQclear(failed);
        clearResult();
        try {
            execPostgresControl(m_con, QStringLiteral("rollback to savepoint pv_stmt; release savepoint pv_stmt"));
        } catch (const DbError&) {
            // The statement's own failure is the one to report.
        }
        m_con.raise(e);
    }
    if (!m_result)
        m_con.raise(DbError(QString::fromUtf8(PQerrorMessage(pg)).trimmed(), m_scanned.source()));
    pending = QStringLiteral("release savepoint pv_stmt; ");
}

// One statement by the extended query protocol: the server parses the text
// as one statement and refuses a text of several ("cannot insert multiple
// commands into a prepared statement"), whatever quoting hides them from a
// reading on this side. Inside a transaction the statement savepoint goes
// first, in a round trip of its own.
void Statement::execPostgresSingle(const QString& text)
{
    clearResult();
    PGconn* pg = postgresHandle(m_con);
    if (!pg)
        m_con.raise(DbError(QStringLiteral("The connection is not open"), m_scanned.source()));
    const bool inTransaction = m_con.inTransaction();
    if (inTransaction) {
        QString& pending = pendingControl(m_con);
        execPostgresControl(m_con, std::exchange(pending, QString()) + QStringLiteral("savepoint pv_stmt"));
    }
    PGresult* r = PQexecParams(pg, text.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (!r || failedStatus(r)) {
        const DbError e = postgresError(pg, r, m_scanned.source());
        if (r)
            PQclear(r);
        if (inTransaction) {
            try {
                execPostgresControl(m_con, QStringLiteral("rollback to savepoint pv_stmt; release savepoint pv_stmt"));
            } catch (const DbError&) {
                // The statement's own failure is the one to report.
            }
        }
        m_con.raise(e);
    }
    m_result = r;
    if (inTransaction)
        pendingControl(m_con) = QStringLiteral("release savepoint pv_stmt; ");
}

// Money as the shortest decimal text of its four decimals ("12.5", "-0.25",
// "7"): the form a written literal takes.
void appendMoneyText(char* buf, int& n, pv::Money m)
{
    const qint64 raw = m.raw();
    const qint64 units = raw / 10000;
    qint64 frac = raw % 10000;
    if (raw < 0 && units == 0)
        buf[n++] = '-';
    n = int(std::to_chars(buf + n, buf + 40, units).ptr - buf);
    if (frac == 0)
        return;
    frac = frac < 0 ? -frac : frac;
    const char digits[4] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                            char('0' + frac % 10)};
    int last = 4;
    while (digits[last - 1] == '0')
        --last;
    buf[n++] = '.';
    for (int k = 0; k < last; ++k)
        buf[n++] = digits[k];
}

// One value in COPY's text form: \N for null, backslash, tab and line
// breaks escaped in texts.
void appendCopyValue(QByteArray& out, const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        out.append("\\N", 2);
        return;
    }
    char buf[48];
    int n = 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        out.append(value.toBool() ? '1' : '0');
        return;
    case QMetaType::Int:
        n = int(std::to_chars(buf, buf + sizeof buf, *static_cast<const int*>(value.constData())).ptr - buf);
        out.append(buf, n);
        return;
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        n = int(std::to_chars(buf, buf + sizeof buf, value.toLongLong()).ptr - buf);
        out.append(buf, n);
        return;
    default:
        break;
    }
    if (value.typeId() == qMetaTypeId<pv::Money>()) {
        appendMoneyText(buf, n, value.value<pv::Money>());
        out.append(buf, n);
        return;
    }
    const FieldType t = typeOfValue(value, FieldType::Unknown);
    const QVariant v = convertValue(value, t);
    if (v.isNull()) {
        out.append("\\N", 2);
        return;
    }
    switch (t) {
    case FieldType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            out.append(std::isnan(d) ? "NaN" : (d > 0 ? "Infinity" : "-Infinity"));
        else
            out.append(QByteArray::number(d, 'g', 17));
        return;
    }
    case FieldType::Date:
        out.append(formatStorageDateTime(QDateTime(v.toDate(), QTime(0, 0))).toLatin1());
        return;
    case FieldType::DateTime:
        out.append(formatStorageDateTime(v.toDateTime()).toLatin1());
        return;
    case FieldType::Blob:
        out.append("\\\\x", 3);
        out.append(v.toByteArray().toHex());
        return;
    default:
        break;
    }
    const QByteArray text = wellFormedText(v.toString()).toUtf8();
    if (text.contains('\0'))
        throw DbError(QStringLiteral("A text value holds a NUL character"));
    for (const char c : text) {
        switch (c) {
        case '\\': out.append("\\\\", 2); break;
        case '\t': out.append("\\t", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        default: out.append(c);
        }
    }
}


void Statement::executeRows(const QList<QVariantList>& rows) { executeRows(rows, 0, rows.size(), 1); }

void Statement::executeRows(const QList<QVariantList>& rows, qsizetype from, qsizetype count, int rowsPerStep)
{
    prepareSqlite();
    const int n = int(m_scanned.paramNames().size());
    if (rowsPerStep < 1 || n % rowsPerStep != 0 || count % rowsPerStep != 0 || from < 0 || from + count > rows.size())
        throw DbError(QStringLiteral("%1 rows from row %2, %3 a step, do not fit the statement's %4 parameters")
                          .arg(count)
                          .arg(from)
                          .arg(rowsPerStep)
                          .arg(n));
    const int width = n / rowsPerStep;
    // The texts of a row's amounts and strings stay here until the row is
    // stepped, so the engine takes them without a copy of its own.
    std::vector<std::array<char, 48>> amounts(size_t(n) + 1);
    std::vector<QByteArray> texts(size_t(n) + 1);
    // They go with this call, whichever way it ends: nothing stays bound
    // to them.
    struct Unbind {
        sqlite3_stmt* st;
        ~Unbind() { sqlite3_clear_bindings(st); }
    } unbind{m_stmt};
    static const QVariant none;
    const int moneyKind = qMetaTypeId<pv::Money>();
    for (qsizetype first = from; first < from + count; first += rowsPerStep) {
        sqlite3_reset(m_stmt);
        for (int i = 1; i <= n; ++i) {
            const QVariantList& row = rows[first + (i - 1) / width];
            const int at = (i - 1) % width;
            // Both sides of the choice are references: the value is not copied.
            const QVariant& value = at < row.size() ? row[at] : none;
            // The kinds most rows are made of are bound as they are, without
            // the converted copy sqliteValue makes of them (the same binding
            // it ends in: whole numbers and Booleans as integers, texts as
            // UTF-8, nothing as null).
            const int kind = value.typeId();
            int rc = SQLITE_OK;
            if (kind == QMetaType::UnknownType) {
                rc = sqlite3_bind_null(m_stmt, i);
            } else if (kind == QMetaType::Int) {
                rc = sqlite3_bind_int64(m_stmt, i, *static_cast<const int*>(value.constData()));
            } else if (kind == QMetaType::LongLong) {
                rc = sqlite3_bind_int64(m_stmt, i, *static_cast<const qint64*>(value.constData()));
            } else if (kind == QMetaType::Bool) {
                rc = sqlite3_bind_int64(m_stmt, i, *static_cast<const bool*>(value.constData()) ? 1 : 0);
            } else if (kind == QMetaType::QString) {
                texts[size_t(i)] = wellFormedText(*static_cast<const QString*>(value.constData())).toUtf8();
                rc = sqlite3_bind_text(m_stmt, i, texts[size_t(i)].constData(), int(texts[size_t(i)].size()),
                                       SQLITE_STATIC);
            } else if (kind == moneyKind && !value.isNull()) {
                // As the text a literal would give, so that the column's
                // affinity stores it as it stores a written amount.
                int len = 0;
                appendMoneyText(amounts[size_t(i)].data(), len, *static_cast<const pv::Money*>(value.constData()));
                rc = sqlite3_bind_text(m_stmt, i, amounts[size_t(i)].data(), len, SQLITE_STATIC);
            } else {
                bindSqlite(i, sqliteValue(value, FieldType::Unknown));
                continue;
            }
            if (rc != SQLITE_OK)
                throwSqliteError(rc);
        }
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            throwSqliteError(rc);
    }
    sqlite3_reset(m_stmt);
}

FieldType typeOfParam(const QVariant& value, FieldType declared) { return typeOfValue(value, declared); }

void appendCopyParam(QByteArray& out, const QVariant& value, FieldType declared)
{
    // The kinds most values are, of the type declared for them, are written
    // as they are; any other is converted first, as its literal would be.
    const int kind = value.typeId();
    const bool own = declared == FieldType::Unknown || value.isNull()
        || ((kind == QMetaType::Int || kind == QMetaType::LongLong)
            && (declared == FieldType::Integer || declared == FieldType::SmallInt || declared == FieldType::LargeInt))
        || (kind == QMetaType::QString && (declared == FieldType::String || declared == FieldType::Memo))
        || (kind == qMetaTypeId<pv::Money>() && declared == FieldType::Money)
        || (kind == QMetaType::QDateTime && declared == FieldType::DateTime);
    appendCopyValue(out, own ? value : convertValue(value, declared));
}

void copyRowsPostgres(Connection& con, const QString& table, const QStringList& columns,
                      const QList<QVariantList>& rows)
{
    // Every value is written before anything is sent: a value that cannot
    // be written leaves the server untouched.
    QByteArray data;
    data.reserve(rows.size() * (columns.size() * 8 + 1));
    static const QVariant none;
    for (const QVariantList& row : rows) {
        for (int c = 0; c < columns.size(); ++c) {
            if (c > 0)
                data.append('\t');
            // Both sides of the choice are references: the value is not copied.
            appendCopyValue(data, c < row.size() ? row[c] : none);
        }
        data.append('\n');
    }
    copyDataPostgres(con, table, columns, data);
}

void copyDataPostgres(Connection& con, const QString& table, const QStringList& columns, const QByteArray& data,
                      const QString& before)
{
    const QString copy = QStringLiteral("copy %1 (%2) from stdin").arg(table, columns.join(QStringLiteral(", ")));
    PGconn* pg = postgresHandle(con);
    if (!pg)
        con.raise(DbError(QStringLiteral("The connection is not open"), copy));
    // In a transaction the rows go under a statement savepoint, as every
    // statement does (see execPostgres), in the same round trip.
    const bool inTransaction = con.inTransaction();
    QString& pending = pendingControl(con);
    const QString text =
        (inTransaction ? std::exchange(pending, QString()) + QStringLiteral("savepoint pv_stmt; ") : QString()) + before + copy;
    if (!PQsendQuery(pg, text.toUtf8().constData()))
        con.raise(DbError(QString::fromUtf8(PQerrorMessage(pg)).trimmed(), copy));
    PGresult* failed = nullptr;
    bool copied = false;
    while (PGresult* r = PQgetResult(pg)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COPY_IN) {
            PQclear(r);
            const bool sent = PQputCopyData(pg, data.constData(), int(data.size())) == 1;
            PQputCopyEnd(pg, sent ? nullptr : "the rows could not be sent");
            continue;
        }
        if (failedStatus(r)) {
            if (failed)
                PQclear(r);
            else
                failed = r;
            continue;
        }
        if (st == PGRES_COMMAND_OK && std::strncmp(PQcmdStatus(r), "COPY", 4) == 0)
            copied = true;
        PQclear(r);
    }
    if (failed || !copied) {
        const DbError e = postgresError(pg, failed, copy);
        if (failed)
            PQclear(failed);
        if (inTransaction) {
            try {
                execPostgresControl(con, QStringLiteral("rollback to savepoint pv_stmt; release savepoint pv_stmt"));
            } catch (const DbError&) {
                // The rows' own failure is the one to report.
            }
        }
        con.raise(e);
    }
    if (inTransaction)
        pending = QStringLiteral("release savepoint pv_stmt; ");
}

void Statement::clearResult()
{
    if (m_result) {
        PQclear(m_result);
        m_result = nullptr;
    }
}

int Statement::resultRowsAffected() const
{
    if (!m_result || PQresultStatus(m_result) == PGRES_TUPLES_OK)
        return -1;
    const char* n = PQcmdTuples(m_result);
    return n && *n ? std::atoi(n) : -1;
}

std::unique_ptr<RowCursor> Statement::run(const Params& params)
{
    if (m_con.engine() == Engine::SQLite) {
        const bool row = execSqlite(params);
        return std::make_unique<SqliteCursor>(*this, row);
    }
    execPostgres(params);
    if (m_result)
        return std::make_unique<PgCursor>(nullptr, m_result, resultRowsAffected());
    if (PGresult* res = postgresResult(m_query))
        return std::make_unique<PgCursor>(&m_query, res);
    return std::make_unique<SqlCursor>(m_query);
}

int Statement::execute(const Params& params)
{
    if (m_con.engine() == Engine::SQLite) {
        // Rows a command returns (insert ... returning) are stepped through
        // so that the whole statement runs.
        bool row = execSqlite(params);
        while (row) {
            const int rc = sqlite3_step(m_stmt);
            if (rc == SQLITE_ROW)
                continue;
            if (rc != SQLITE_DONE)
                throwSqliteError(rc);
            row = false;
        }
        const int n = sqlite3_column_count(m_stmt) == 0 ? sqlite3_changes(m_sqlite->db) : -1;
        sqlite3_reset(m_stmt);
        return n;
    }
    execPostgres(params);
    if (m_result)
        return resultRowsAffected();
    return m_query.isSelect() ? -1 : m_query.numRowsAffected();
}

} // namespace pv::db
