#include "platform/db/Statement.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVarLengthArray>
#include <sqlite3.h>

namespace pv::db {

namespace {

[[noreturn]] void throwQueryError(const QSqlQuery& q, const QString& sql)
{
    const QSqlError e = q.lastError();
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    throw DbError(text, sql, e.nativeErrorCode());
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

class SqlCursor : public RowCursor {
public:
    SqlCursor(QSqlQuery& q, Engine engine) : m_q(q), m_engine(engine)
    {
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        m_columns.reserve(n);
        sqlite3_stmt* stmt = nullptr;
        if (engine == Engine::SQLite) {
            const QVariant h = q.result() ? q.result()->handle() : QVariant();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
                stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
        }
        for (int i = 0; i < n; ++i) {
            const QSqlField f = rec.field(i);
            ResultColumn c;
            c.name = f.name();
            if (engine == Engine::SQLite) {
                const char* decl = stmt ? sqlite3_column_decltype(stmt, i) : nullptr;
                c.type = decl ? fieldTypeFromDeclaration(QString::fromUtf8(decl)) : FieldType::Unknown;
            } else {
                c.type = typeFromPostgresOid(f.typeID());
                if (c.type == FieldType::String || c.type == FieldType::Memo)
                    c.size = f.length() > 0 ? f.length() : 0;
            }
            m_columns.append(c);
        }
        if (engine == Engine::SQLite) {
            // Columns computed by expressions have no declared type; take it
            // from the first row, so that getdate() reads as a date-time.
            m_hasPending = m_q.next();
            m_pendingUsed = false;
            if (m_hasPending)
                for (int i = 0; i < n; ++i)
                    if (m_columns[i].type == FieldType::Unknown)
                        m_columns[i].type = inferType(m_q.value(i));
        }
        m_rowsAffected = q.isSelect() ? -1 : q.numRowsAffected();
    }

    int columnCount() const override { return int(m_columns.size()); }
    const ResultColumn& column(int i) const override { return m_columns[i]; }

    bool next() override
    {
        if (m_engine == Engine::SQLite && !m_pendingUsed) {
            m_pendingUsed = true;
            return m_hasPending;
        }
        return m_q.next();
    }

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
        return convertValue(v, t);
    }

    int rowsAffected() const override { return m_rowsAffected; }

    static FieldType inferType(const QVariant& v)
    {
        switch (v.typeId()) {
        case QMetaType::LongLong: case QMetaType::Int: return FieldType::LargeInt;
        case QMetaType::Double: return FieldType::Float;
        case QMetaType::QByteArray: return FieldType::Blob;
        case QMetaType::QString: {
            const QString s = v.toString();
            if (s.size() >= 19 && s.size() <= 26 && parseStorageDateTime(s).isValid())
                return FieldType::DateTime;
            return FieldType::String;
        }
        default: return FieldType::Unknown;
        }
    }

private:
    QSqlQuery& m_q;
    Engine m_engine;
    QList<ResultColumn> m_columns;
    bool m_hasPending = false;
    bool m_pendingUsed = true;
    int m_rowsAffected = -1;
};

class MemoryCursor : public RowCursor {
public:
    explicit MemoryCursor(ResultSet rs) : m_rs(std::move(rs)) {}
    int columnCount() const override { return m_rs.columnCount(); }
    const ResultColumn& column(int i) const override { return m_rs.columns[i]; }
    bool next() override { return ++m_row < m_rs.rowCount(); }
    QVariant value(int i) const override { return m_rs.rows[m_row][i]; }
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

} // namespace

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
        return QString::number(v.toLongLong());
    case FieldType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::isnan(d) ? QStringLiteral("'NaN'") : (d > 0 ? QStringLiteral("'Infinity'") : QStringLiteral("'-Infinity'"));
        return QString::number(d, 'g', 17);
    }
    case FieldType::Money:
        return v.value<pv::Money>().toPlainString();
    case FieldType::Date:
        return QStringLiteral("cast('%1' as timestamp)").arg(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case FieldType::DateTime:
        return QStringLiteral("cast('%1' as timestamp)").arg(formatStorageDateTime(v.toDateTime()));
    case FieldType::Blob:
        return QStringLiteral("'\\x%1'::bytea").arg(QString::fromLatin1(v.toByteArray().toHex()));
    default: {
        QString s = v.toString();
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
        m_query.setForwardOnly(true);
    } else {
        m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }
}

Statement::~Statement() = default;

void Statement::exec(const Params& params)
{
    const QStringList& names = m_scanned.paramNames();
    auto valueOf = [&](int index) -> const Param* { return params.find(names[index - 1]); };

    if (m_con.engine() == Engine::SQLite) {
        if (m_prepared.isEmpty()) {
            // One plain '?' per occurrence: Qt's SQLite driver refuses a
            // numbered placeholder used twice, so a name used twice is bound
            // twice.
            m_occurrences.clear();
            m_prepared = m_scanned.render(
                [this](int i) {
                    m_occurrences.push_back(i);
                    return QStringLiteral("?");
                },
                false);
            if (m_prepared.trimmed().isEmpty())
                throw DbError(QStringLiteral("Command text was not set for the command object."), m_scanned.source());
            if (!m_query.prepare(m_prepared))
                throwQueryError(m_query, m_scanned.source());
        }
        // Each distinct parameter is converted once, then bound at every place.
        QVarLengthArray<QVariant, 16> values(names.size());
        for (int i = 1; i <= names.size(); ++i) {
            const Param* p = valueOf(i);
            values[i - 1] = p ? sqliteValue(p->value, p->type) : QVariant();
        }
        for (int k = 0; k < int(m_occurrences.size()); ++k)
            m_query.bindValue(k, values[m_occurrences[k] - 1]);
        if (!m_query.exec())
            throwQueryError(m_query, m_scanned.source());
        return;
    }

    // PostgreSQL: values are written into the text as literals by our own
    // quoting (one round trip; no placeholder scanning by the driver).
    const QString text = m_scanned.render(
        [&](int i) {
            const Param* p = valueOf(i);
            return p ? postgresLiteral(p->value, p->type) : QStringLiteral("NULL");
        },
        true);
    if (text.trimmed().isEmpty())
        throw DbError(QStringLiteral("Command text was not set for the command object."), m_scanned.source());
    if (!m_con.inTransaction()) {
        if (!m_query.exec(text))
            throwQueryError(m_query, m_scanned.source());
        return;
    }
    // Inside a transaction a failed statement would poison it; a statement
    // savepoint keeps the transaction usable for the caller's retry or
    // rollback.
    QSqlQuery control(m_con.database());
    if (!control.exec(QStringLiteral("savepoint pv_stmt")))
        throwQueryError(control, QStringLiteral("savepoint"));
    if (!m_query.exec(text)) {
        const QSqlError e = m_query.lastError();
        control.exec(QStringLiteral("rollback to savepoint pv_stmt"));
        control.exec(QStringLiteral("release savepoint pv_stmt"));
        QString msg = e.databaseText().trimmed();
        if (msg.isEmpty())
            msg = e.text().trimmed();
        throw DbError(msg, m_scanned.source(), e.nativeErrorCode());
    }
    if (!control.exec(QStringLiteral("release savepoint pv_stmt")))
        throwQueryError(control, QStringLiteral("release savepoint"));
}

std::unique_ptr<RowCursor> Statement::run(const Params& params)
{
    exec(params);
    return std::make_unique<SqlCursor>(m_query, m_con.engine());
}

int Statement::execute(const Params& params)
{
    exec(params);
    const int n = m_query.isSelect() ? -1 : m_query.numRowsAffected();
    if (m_con.engine() == Engine::SQLite)
        m_query.finish();
    return n;
}

} // namespace pv::db
