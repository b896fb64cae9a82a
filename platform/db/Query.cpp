/*
 * Runs SQL texts and stored procedures through components that hold a connection and named
 * parameters. Setting a text rebuilds the parameter list from it; opening a query fetches the
 * first row at once, so m_eof is right before the first next(). The Statement is kept from one run
 * to the next and dropped when the text or the connection changes. StoredProc gets its rows as a
 * ResultSet and feeds them to Query's cursor, so both are read the same way.
 */
#include "platform/db/Query.h"

#include "platform/db/Procedures.h"
#include "platform/db/SqlScanner.h"
#include "platform/db/Statement.h"

namespace pv::db {

void DbComponent::setConnection(Connection* con)
{
    if (m_con == con)
        return;
    // m_con already names the new connection when connectionChanged() runs, so an override cannot
    // reach the old one through it.
    m_con = con;
    connectionChanged();
}

Connection& DbComponent::requireConnection() const
{
    if (!m_con)
        throw DbError(QStringLiteral("%1: no connection").arg(objectName().isEmpty() ? QStringLiteral("query") : objectName()));
    return *m_con;
}

// ------------------------------------------------------------------- Query

Query::Query(Connection* con, QObject* parent) : DbComponent(parent)
{
    m_con = con;
}

// Defined here because the header only forward-declares Statement, and unique_ptr needs the
// complete type to delete it.
Query::~Query() = default;

void Query::connectionChanged()
{
    // The cursor goes first, since it may still be reading from the statement.
    close();
    m_statement.reset();
}

void Query::setSql(const QString& sql)
{
    // The same text leaves an open query, its current row and its parameters as they are.
    if (sql == m_sql)
        return;
    close();
    m_statement.reset();
    m_sql = sql;
    m_params.assignNames(ScannedSql(sql).paramNames());
}

void Query::open()
{
    close();
    Connection& con = requireConnection();
    // EXEC texts are sorted out first, whatever m_preparedOnServer says; the type hints reach only
    // the Statement path.
    if (isExecStatement(m_sql)) {
        m_cursor = con.openCursor(m_sql, m_params);
    } else if (m_preparedOnServer && con.engine() == Engine::PostgreSQL) {
        m_cursor = con.openPreparedCursor(m_sql, m_params);
    } else {
        if (!m_statement)
            m_statement = std::make_unique<Statement>(con, m_sql);
        m_statement->setColumnTypeHints(m_hints);
        m_cursor = m_statement->run(m_params);
    }
    m_eof = !m_cursor->next();
}

void Query::setColumnTypeHints(ColumnTypeHints hints)
{
    m_hints = std::move(hints);
}

void Query::setCursor(std::unique_ptr<RowCursor> cursor)
{
    m_cursor = std::move(cursor);
    m_eof = !m_cursor->next();
}

void Query::close()
{
    m_cursor.reset();
    m_eof = true;
}

bool Query::next()
{
    if (!m_cursor || m_eof)
        return false;
    m_eof = !m_cursor->next();
    return !m_eof;
}

int Query::fieldCount() const
{
    return m_cursor ? m_cursor->columnCount() : 0;
}

const ResultColumn& Query::column(int i) const
{
    if (!m_cursor)
        throw DbError(QStringLiteral("The query is not open"));
    return m_cursor->column(i);
}

int Query::fieldIndex(const QString& name) const
{
    // A closed query has zero fields, so the loop never touches the null cursor, and value(name)
    // then reports the field as not found.
    for (int i = 0; i < fieldCount(); ++i)
        if (m_cursor->column(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Query::value(int i) const
{
    if (!m_cursor || m_eof)
        throw DbError(QStringLiteral("The query has no current row"));
    return m_cursor->value(i);
}

QVariant Query::value(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return value(i);
}

// ----------------------------------------------------------------- Command

Command::Command(Connection* con, QObject* parent) : DbComponent(parent)
{
    m_con = con;
}

Command::~Command() = default;

void Command::connectionChanged()
{
    m_statement.reset();
}

void Command::setSql(const QString& sql)
{
    if (sql == m_sql)
        return;
    m_statement.reset();
    m_sql = sql;
    m_params.assignNames(ScannedSql(sql).paramNames());
}

int Command::execute()
{
    Connection& con = requireConnection();
    if (isExecStatement(m_sql))
        return con.execute(m_sql, m_params);
    if (!m_statement)
        m_statement = std::make_unique<Statement>(con, m_sql);
    return m_statement->execute(m_params);
}

// -------------------------------------------------------------- StoredProc

StoredProc::StoredProc(Connection* con, QObject* parent) : Query(con, parent) {}

void StoredProc::setProcedureName(const QString& name)
{
    close();
    m_proc = name;
    // An unregistered name leaves the present parameters alone. For a registered one, a value
    // already held beats the default: @Year=5 over a default of 1 stays 5.
    if (const ProcedureDef* def = ProcedureRegistry::instance().find(name)) {
        Params fresh = def->makeParams();
        // Keep values the caller already set.
        for (Param& p : fresh)
            if (const Param* old = params().find(p.name))
                p.value = old->value;
        params() = fresh;
    }
}

void StoredProc::run(bool wantRows)
{
    close();
    Connection& con = requireConnection();
    if (m_proc.isEmpty())
        throw DbError(QStringLiteral("%1: no procedure name").arg(objectName()));
    bool has = false;
    ResultSet rs = con.callProcedure(m_proc, params(), &has);
    // Without wantRows, a result set the procedure returned is discarded.
    if (wantRows) {
        if (!has)
            throw DbError(QStringLiteral("Procedure %1 returned no result set").arg(m_proc));
        setCursor(makeResultCursor(std::move(rs)));
    }
}

void StoredProc::execProc()
{
    run(false);
}

void StoredProc::openProc()
{
    run(true);
}

} // namespace pv::db

#include "moc_Query.cpp"
