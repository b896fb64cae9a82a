/*
 * Runs stored procedures written as C++ functions. A call looks the definition up by name,
 * completes the caller's parameters and runs the body against a ProcCall, which reads and writes
 * those same parameters and holds the result either as rows or as a cursor. The result is taken
 * only after the body's own transaction, if it had one, was committed, so what the body leaves
 * must stay readable beyond it. Lookups prefer the upper of two registration layers, and one mutex
 * guards both tables.
 */
#include "platform/db/Procedures.h"

#include "platform/db/TransactionScope.h"

namespace pv::db {

Params ProcedureDef::makeParams() const
{
    Params p;
    Param ret;
    ret.name = QStringLiteral("@RETURN_VALUE");
    ret.type = FieldType::Integer;
    ret.direction = ParamDirection::ReturnValue;
    p.add(ret);
    for (const ProcParamDef& d : params) {
        Param x;
        x.name = d.name;
        x.type = d.type;
        x.direction = d.direction;
        x.size = d.size;
        x.value = d.defaultValue;
        p.add(x);
    }
    return p;
}

QVariant ProcCall::in(const QString& name) const
{
    const Param* p = m_params.find(name);
    if (!p)
        throw DbError(QStringLiteral("Procedure %1 has no parameter %2").arg(m_def.name, name));
    // An Unknown type passes the value through unconverted. In a call through the registry, run()
    // has already given declared parameters their declared type.
    return p->type == FieldType::Unknown ? p->value : convertValue(p->value, p->type);
}

bool ProcCall::isNull(const QString& name) const
{
    const QVariant v = in(name);
    return v.isNull() || !v.isValid();
}

qint64 ProcCall::inInt(const QString& name, qint64 def) const
{
    const QVariant v = in(name);
    // A null argument counts as not given, while zero is a value: with def 5, null yields 5 and 0
    // yields 0.
    if (v.isNull() || !v.isValid())
        return def;
    return v.toLongLong();
}

QString ProcCall::inString(const QString& name) const
{
    return in(name).toString();
}

void ProcCall::setOut(const QString& name, const QVariant& value)
{
    Param* p = m_params.find(name);
    if (!p)
        throw DbError(QStringLiteral("Procedure %1 has no parameter %2").arg(m_def.name, name));
    p->value = p->type == FieldType::Unknown ? value : convertValue(value, p->type);
}

void ProcCall::setReturnValue(int value)
{
    // Goes through set(), so the value also reaches a caller whose list had no "@RETURN_VALUE": it
    // is appended.
    m_params.set(QStringLiteral("@RETURN_VALUE"), value);
}

void ProcCall::resultFromQuery(const QString& sql, const Params& params)
{
    if (m_con.engine() != Engine::PostgreSQL) {
        // An SQLite cursor may still be stepping its statement: the rows are
        // read before the procedure's transaction ends.
        setResult(m_con.select(sql, params));
        return;
    }
    // The two result stores exclude each other: filling one empties the other, because
    // takeResult() and takeCursor() look at the cursor first.
    m_result = ResultSet();
    m_cursor = m_con.openCursor(sql, params);
    m_hasResult = true;
}

void ProcCall::setResultCursor(std::unique_ptr<RowCursor> cursor)
{
    // Decided by the definition alone, so the rows are read here even when run() left out the
    // procedure's own transaction for callersTransaction.
    if (m_def.ownTransaction) {
        setResult(readAllRows(*cursor));
        return;
    }
    m_result = ResultSet();
    m_cursor = std::move(cursor);
    m_hasResult = true;
}

ResultSet ProcCall::takeResult()
{
    if (!m_cursor)
        return std::move(m_result);
    ResultSet rs = readAllRows(*m_cursor);
    m_cursor.reset();
    return rs;
}

std::unique_ptr<RowCursor> ProcCall::takeCursor()
{
    if (m_cursor)
        return std::move(m_cursor);
    return makeResultCursor(std::move(m_result));
}

ProcedureRegistry& ProcedureRegistry::instance()
{
    static ProcedureRegistry registry;
    return registry;
}

void ProcedureRegistry::add(const ProcedureDef& def)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_procs.insert(def.name.toLower(), def);
}

void ProcedureRegistry::addOver(const ProcedureDef& def)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_over.insert(def.name.toLower(), def);
}

bool ProcedureRegistry::remove(const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both removals must run. With this result placed first in the || below, a hit here would skip
    // the removal from m_procs.
    const bool over = m_over.remove(name.toLower()) > 0;
    return (m_procs.remove(name.toLower()) > 0) || over;
}

namespace {
// "dbo._Name" and " _Name" are "_name".
QString registryKey(const QString& name)
{
    QString n = name.trimmed();
    // Everything up to the last dot goes. add() and addOver() only lower-case their key, so a name
    // must be registered without schema or outer spaces to be found.
    const int dot = n.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        n = n.mid(dot + 1);
    return n.toLower();
}
} // namespace

const ProcedureDef* ProcedureRegistry::find(const QString& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QString key = registryKey(name);
    auto over = m_over.constFind(key);
    if (over != m_over.constEnd())
        return &over.value();
    auto it = m_procs.constFind(key);
    return it == m_procs.constEnd() ? nullptr : &it.value();
}

const ProcedureDef* ProcedureRegistry::findBelow(const QString& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_procs.constFind(registryKey(name));
    return it == m_procs.constEnd() ? nullptr : &it.value();
}

QStringList ProcedureRegistry::names() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList out;
    for (const auto& d : m_procs)
        out << d.name;
    // A name in both layers is listed once, in the spelling add() got.
    for (auto it = m_over.constBegin(); it != m_over.constEnd(); ++it)
        if (!m_procs.contains(it.key()))
            out << it->name;
    out.sort(Qt::CaseInsensitive);
    return out;
}

void ProcedureRegistry::run(Connection& con, const QString& name, Params& params,
                            const std::function<void(ProcCall&)>& take, bool callersTransaction)
{
    const ProcedureDef* def = find(name);
    if (!def)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    // Parameters the caller did not pass take their declared defaults.
    for (const ProcParamDef& d : def->params) {
        // Only an absent parameter gets the default; one passed with a null value stays null.
        // Additions go into the caller's own list.
        Param* p = params.find(d.name);
        if (!p) {
            Param x;
            x.name = d.name;
            x.type = d.type;
            x.direction = d.direction;
            x.value = d.defaultValue;
            params.add(x);
        } else if (p->type == FieldType::Unknown) {
            p->type = d.type;
        }
    }
    ProcCall call(con, *def, params);
    // With callersTransaction set but no transaction open (level 0), a procedure with
    // ownTransaction still gets its own scope. An exception from the body leaves that scope before
    // commit().
    if (!def->ownTransaction || (callersTransaction && con.transLevel() > 0)) {
        def->body(call);
    } else {
        TransactionScope tran(con);
        def->body(call);
        tran.commit();
    }
    take(call);
}

ResultSet ProcedureRegistry::call(Connection& con, const QString& name, Params& params, bool* hasResult)
{
    ResultSet rs;
    run(con, name, params, [&](ProcCall& call) {
        if (hasResult)
            *hasResult = call.hasResult();
        rs = call.takeResult();
    });
    return rs;
}

ResultSet ProcedureRegistry::callInCallersTransaction(Connection& con, const QString& name, Params& params)
{
    ResultSet rs;
    run(
        con, name, params, [&](ProcCall& call) { rs = call.takeResult(); }, true);
    return rs;
}

std::unique_ptr<RowCursor> ProcedureRegistry::openCursor(Connection& con, const QString& name, Params& params)
{
    std::unique_ptr<RowCursor> cursor;
    run(con, name, params, [&](ProcCall& call) { cursor = call.takeCursor(); });
    return cursor;
}

} // namespace pv::db
