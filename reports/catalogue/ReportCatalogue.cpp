/*
 * Takes a report from its procedure's declaration to a logged result. ReadReportParams joins
 * declared parameters with catalogue rows, MapParamValue turns an entry into the value to bind,
 * and FilterText and SplitFilterText carry those values through the run log as text. LogReportRun
 * has to come before StoreKeys and SetLogResult, which both need the id it returns. The free
 * functions work on the caller's connection, while ReportRunThread opens its own and shares an
 * atomic flag and a mutex-guarded connection pointer with the thread that cancels it.
 */
#include "reports/catalogue/ReportCatalogue.h"

#include <QDate>
#include <QDateTime>
#include <QMutexLocker>
#include <QSqlDriver>
#include <mutex>
#include <sqlite3.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"

namespace pv::reports {

using pv::db::FieldType;
using pv::db::params;

// The procedure hands the number back through @NextId, so it is read from the same Params object
// after the call. The 0 put there first is what comes back if the procedure sets nothing.
int CatalogueNextId(pv::db::Connection& con, const QString& counter)
{
    pv::db::Params p = params({{QStringLiteral("@Nume"), counter}, {QStringLiteral("@NextId"), 0}});
    con.callProcedure(QStringLiteral("qiv_rep_GetNextId"), p);
    return p.value(QStringLiteral("@NextId")).toInt();
}

// Starts from the declared parameters, not from the catalogue: a catalogue row whose PARAMNAME
// matches no parameter is ignored, and a parameter without a row keeps the defaults and shows its
// own name as caption. The result therefore follows the procedure's order.
QList<ReportParam> ReadReportParams(pv::db::Connection& con, const QString& procedure, int reportId)
{
    const pv::db::ProcedureDef* def = pv::db::ProcedureRegistry::instance().find(procedure.trimmed());
    if (!def)
        throw pv::db::DbError(QStringLiteral("Procedura raportului nu exista: ") + procedure);
    const auto rows = con.select(QStringLiteral("select * from QIV_REP_PARAM where REPORTID = :r"),
                                 params({{QStringLiteral("r"), reportId}}));
    QList<ReportParam> out;
    // Output and return-value parameters are filled by the procedure, so they get no filter.
    for (const auto& d : def->params) {
        if (d.direction == pv::db::ParamDirection::Output || d.direction == pv::db::ParamDirection::ReturnValue)
            continue;
        ReportParam p;
        p.name = d.name;
        p.type = d.type;
        p.caption = d.name;
        p.date = d.type == FieldType::Date || d.type == FieldType::DateTime;
        // Names are compared trimmed and in any case. compare() gives 0 on a match, so a non-zero
        // answer skips the row; the first matching row wins and the break drops later duplicates.
        for (int r = 0; r < rows.rowCount(); ++r) {
            if (rows.value(r, QStringLiteral("PARAMNAME")).toString().trimmed().compare(d.name, Qt::CaseInsensitive))
                continue;
            auto s = [&](const char* c) { return rows.value(r, QString::fromLatin1(c)).toString(); };
            auto i = [&](const char* c) { return rows.value(r, QString::fromLatin1(c)).toInt(); };
            p.hasCatalogueRow = true;
            if (!s("NAME").trimmed().isEmpty())
                p.caption = s("NAME");
            // ISDATETIME beats ISMULTIPLE: a row with both set to 1 gives a date control, not a
            // multi-select list.
            p.multiple = i("ISMULTIPLE") == 1 && i("ISDATETIME") != 1;
            p.date = p.date || i("ISDATETIME") == 1;
            p.check = i("IsCheck") == 1;
            p.checkValue = s("CheckVal");
            p.uncheckValue = s("UnCheckVal");
            // A tree needs the parent column to link its rows; with ISTREE = 1 but an empty
            // PARENTID the filter stays a flat lookup.
            p.tree = i("ISTREE") == 1 && !s("PARENTID").trimmed().isEmpty();
            p.parentField = s("PARENTID").trimmed();
            p.lookupTable = s("LOOKUPTABLE").trimmed();
            p.lookupField = s("LOOKUPFIELD").trimmed();
            p.keyField = s("KEYFIELD").trimmed();
            p.orderField = s("ORDERFIELD").trimmed();
            p.whereClause = s("WHERECLAUSE").trimmed();
            p.activeClause = s("CheckActiveClause").trimmed();
            p.dependents = s("DependentParameters");
            p.defaultSql = s("DefaultValue").trimmed();
            p.width = i("Width");
            p.invisible = i("IsInvisible") == 1;
            p.mandatory = i("IsMandatory") == 1;
            break;
        }
        out << p;
    }
    return out;
}

// Turns what a control holds into the value to bind, judged first by p.date and then by the
// declared type. "05/03/2024" becomes the text "20240305" for a String parameter and midnight of
// that day for a DateTime one. An entry that cannot be read throws DbError with the filter's
// caption, so a bad value never turns into NULL unnoticed.
QVariant MapParamValue(const ReportParam& p, const QVariant& entered)
{
    if (!entered.isValid() || entered.isNull())
        return {};
    // Blank text means NULL for text parameters too, so an empty string never reaches the
    // procedure from a typed entry.
    if (entered.typeId() == QMetaType::QString && entered.toString().trimmed().isEmpty())
        return {};
    auto refuse = [&] {
        throw pv::db::DbError(QStringLiteral("Valoare invalida pentru filtrul ") + p.caption + QStringLiteral(": ")
                              + entered.toString());
    };
    if (p.date) {
        QDate d;
        if (entered.typeId() == QMetaType::QDate)
            d = entered.toDate();
        else if (entered.typeId() == QMetaType::QDateTime)
            d = entered.toDateTime().date();
        else {
            const QString t = entered.toString().trimmed();
            d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
            // The second form is the one FilterText writes to the log, so a date split back out of
            // the history can be mapped again.
            if (!d.isValid())
                d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
        }
        if (!d.isValid())
            refuse();
        // A text parameter gets the date as digits, year first, which does not depend on the
        // server's date format. The declared type decides here, since ISDATETIME can mark a
        // parameter declared as text.
        if (p.type == FieldType::String || p.type == FieldType::Memo || p.type == FieldType::Unknown)
            return d.toString(QStringLiteral("yyyyMMdd"));
        return QDateTime(d, QTime(0, 0));
    }
    const QString text = entered.toString().trimmed();
    bool ok = true;
    switch (p.type) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::LargeInt: {
        // The whole text must be an integer: "12" passes, while "12.5" and "12 buc" are refused.
        const qint64 v = text.toLongLong(&ok);
        if (!ok)
            refuse();
        return v;
    }
    case FieldType::Float:
    case FieldType::Money: {
        // Both decimal signs are accepted by turning the comma into a point first, so "12,5" is
        // parsed as "12.5". Float parameters go through Money as well and are converted to double
        // only at the end.
        const auto m = pv::Money::parse(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
        if (!m)
            refuse();
        return p.type == FieldType::Money ? QVariant::fromValue(*m) : QVariant(m->toDouble());
    }
    case FieldType::Boolean:
        if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text == QLatin1String("0") || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        refuse();
        return {};
    default:
        // Text is passed as entered, with its outer spaces; the trimmed copy above serves only the
        // typed cases.
        return entered.typeId() == QMetaType::QString ? QVariant(entered.toString()) : entered;
    }
}

// Expects the mapped values in the order of ps. A list shorter than ps is allowed: values.value(i)
// then gives an invalid variant, which is written as NULL.
QString FilterText(const QList<ReportParam>& ps, const QList<QVariant>& values)
{
    QStringList pieces;
    for (int i = 0; i < ps.size(); ++i) {
        const QVariant v = values.value(i);
        QString text;
        if (!v.isValid() || v.isNull())
            text = QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QDateTime)
            text = QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('\'');
        else if (v.canConvert<pv::Money>() && v.userType() == qMetaTypeId<pv::Money>())
            text = v.value<pv::Money>().toString();
        else if (ps[i].type == FieldType::String || ps[i].type == FieldType::Memo)
            text = QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
        else
            text = v.toString();
        // The log splits at "," and "=": a value keeps neither.
        text.replace(QLatin1Char(','), QLatin1Char(' '));
        // With its commas turned into spaces, a value such as 'A,B' is logged as 'A B' and stays
        // one piece. Without that, SplitFilterText would count two pieces and every later filter
        // would move by one place.
        pieces << ps[i].name + QStringLiteral(" = ") + text;
    }
    return pieces.join(QLatin1Char(','));
}

// Returns values by position, without names, so the caller pairs them with the parameters in the
// order FilterText wrote them. Everything but NULL comes back as a string and has to go through
// MapParamValue again before it is bound.
QList<QVariant> SplitFilterText(const QString& text)
{
    QList<QVariant> out;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Only the first "=" separates name and value, so "@A = 'x=y'" gives x=y. A piece without
        // "=" is taken whole as a value.
        const int eq = piece.indexOf(QLatin1Char('='));
        QString v = (eq < 0 ? piece : piece.mid(eq + 1)).trimmed();
        // NULL is tested while the quotes are still on, which keeps the quoted text 'NULL' apart
        // from a real null.
        if (v == QLatin1String("NULL"))
            out << QVariant();
        else
            out << v.remove(QLatin1Char('\''));
    }
    return out;
}

// The column order depends on the session. With session 7, field Nume, key Id and table T it
// starts "select distinct Nume , Id as IdKey , 7 as Session from T", shown value first as the
// multi-select list has it; without a session the key comes first. The names and clauses go into
// the SQL as they stand, because identifiers cannot be bound as parameters.
QString LookupSql(const ReportParam& p, bool activeOnly, int session)
{
    QString sql;
    if (session > 0)
        sql = QStringLiteral("select distinct %1 , %2 as IdKey , %3 as Session from %4")
                  .arg(p.lookupField, p.keyField, QString::number(session), p.lookupTable);
    else {
        sql = QStringLiteral("select %1 , %2").arg(p.keyField, p.lookupField);
        // The parent column keeps its own name as alias, and a null parent becomes 0, which the
        // tree takes as a root.
        if (!p.parentField.isEmpty())
            sql += QStringLiteral(" , coalesce(%1 , 0) as %1").arg(p.parentField);
        sql += QStringLiteral(" from ") + p.lookupTable;
    }
    const bool where = !p.whereClause.isEmpty();
    const bool active = activeOnly && !p.activeClause.isEmpty();
    if (where && active)
        sql += QStringLiteral("\n where ") + p.whereClause + QStringLiteral(" and ") + p.activeClause;
    else if (where)
        sql += QStringLiteral("\n where ") + p.whereClause;
    else if (active)
        sql += QStringLiteral("\n where ") + p.activeClause;
    if (!p.orderField.isEmpty())
        sql += QStringLiteral("\n order by ") + p.orderField;
    return sql;
}

// Writes two rows, the general LOG_LOG entry first because LOG_Report refers to its id. The texts
// are cut to 500 characters, and the filters to 1000, before they are bound; a longer filter list
// is therefore stored without its end.
int LogReportRun(pv::db::Connection& con, const QString& reportName, const QString& procedure,
                 const QString& filters, int userId)
{
    // A session may have several login rows, and max() takes the latest. With none, the value is
    // null and the entry is still written.
    const QVariant login = con.scalar(QStringLiteral("select max(Login_time) from _ConnectedUsers where SessionId = :s"),
                                      params({{QStringLiteral("s"), con.sessionId()}}));
    pv::db::Params p = params({{QStringLiteral("spid"), con.sessionNumber()}, {QStringLiteral("sid"), con.sessionId()}});
    // The type is set explicitly because a null login time carries none of its own to bind by.
    p.set(QStringLiteral("lt"), login).type = FieldType::DateTime;
    // The engine numbers the entry (as it numbers those the change log writes).
    const int id = con.scalar(QStringLiteral("insert into LOG_LOG (TableName, SPID, Login_time, SessionId, data, Flag) "
                                             "values ('_Report', :spid, :lt, :sid, getdate(), 0) returning Id"),
                              p)
                       .toInt();
    con.execute(QStringLiteral("insert into LOG_Report (IdLog, ReportName, ProcedureName, Filters, IdPersoana) "
                               "values (:id, :n, :p, :f, :u)"),
                params({{QStringLiteral("id"), id}, {QStringLiteral("n"), reportName.left(500)},
                        {QStringLiteral("p"), procedure.left(500)}, {QStringLiteral("f"), filters.left(1000)},
                        {QStringLiteral("u"), userId}}));
    return id;
}

void SetLogResult(pv::db::Connection& con, int idLog, const QString& result)
{
    con.execute(QStringLiteral("update LOG_Report set Result = :r where IdLog = :id"),
                params({{QStringLiteral("r"), result.left(500)}, {QStringLiteral("id"), idLog}}));
}

// Each key is written twice: to qiv_rep_Keys, where rows are found by session, and to the log copy
// tied to idLog. The log insert skips a row that is already there; the insert into qiv_rep_Keys
// has no such clause, so a conflict there raises an error.
void StoreKeys(pv::db::Connection& con, int session, const QStringList& keys, int idLog)
{
    // Read once before the loop, so all keys of one call carry the same time.
    const QDateTime now = con.serverTime();
    for (const QString& k : keys) {
        const auto p = params({{QStringLiteral("s"), session}, {QStringLiteral("k"), k.left(200)},
                               {QStringLiteral("d"), now}, {QStringLiteral("spid"), con.sessionNumber()},
                               {QStringLiteral("l"), idLog}});
        con.execute(QStringLiteral("insert into qiv_rep_Keys (Session, KeyId, LoginDate, SPID) values (:s, :k, :d, :spid)"),
                    p);
        con.execute(QStringLiteral("insert into LOG_QIV_REP_KEYS (SESSION, KEYID, LOGINDATE, SPID, IDLOG) "
                                   "values (:s, :k, :d, :spid, :l) on conflict do nothing"),
                    p);
    }
}

// Clears only the working rows in qiv_rep_Keys; the copies in LOG_QIV_REP_KEYS stay for the
// history.
void DeleteKeys(pv::db::Connection& con, const QList<int>& sessions)
{
    for (int s : sessions)
        con.execute(QStringLiteral("delete from qiv_rep_Keys where Session = :s"), params({{QStringLiteral("s"), s}}));
}

// Parses an argument list such as ":Id, 'a, b', null" into the field Id, the text a, b and a null.
// Arguments are matched to parameters by position; when there are fewer, the remaining parameters
// stay as makeParams() set them, and when there are more, DbError is thrown. Values end up in
// Params and never in SQL text.
ActionCall BuildActionCall(const QString& procedure, const QString& parameterValues,
                           const std::function<std::optional<QVariant>(const QString&)>& field)
{
    ActionCall call;
    call.procedure = procedure.trimmed();
    const pv::db::ProcedureDef* def = pv::db::ProcedureRegistry::instance().find(call.procedure);
    if (!def)
        throw pv::db::DbError(QStringLiteral("Procedura actiunii nu exista: ") + call.procedure);
    call.params = def->makeParams();
    QList<pv::db::ProcParamDef> inputs;
    // Output parameters keep their place in the argument list; only the return value has none.
    for (const auto& d : def->params)
        if (d.direction != pv::db::ParamDirection::ReturnValue)
            inputs << d;
    // The arguments split at the commas outside quotes.
    QStringList args;
    QString cur;
    bool quoted = false;
    for (QChar c : parameterValues) {
        // A doubled quote inside a text flips the state twice, so 'it''s, ok' stays one argument.
        // The quotes are kept in cur because the later step needs them to tell a literal text from
        // a bare word.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            args << cur.trimmed();
            cur.clear();
        } else
            cur += c;
    }
    // A blank list gives no arguments at all, but after a comma the last piece counts even when
    // empty: "1," is two arguments, the second an empty string.
    if (!cur.trimmed().isEmpty() || !args.isEmpty())
        args << cur.trimmed();
    if (args.size() > inputs.size())
        throw pv::db::DbError(QStringLiteral("Prea multi parametri pentru procedura ") + call.procedure);
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        QVariant value;
        if (a.startsWith(QLatin1Char(':'))) {
            const QString name = a.mid(1).trimmed();
            const auto v = field(name);
            // A missing field does not stop the parse. Its parameter stays null and its name is
            // collected, so the caller can report all missing names together before running the
            // call.
            if (!v)
                call.missingFields << name;
            else
                value = *v;
        } else if (a.size() >= 2 && a.startsWith(QLatin1Char('\'')) && a.endsWith(QLatin1Char('\''))) {
            value = a.mid(1, a.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        } else if (a.compare(QLatin1String("null"), Qt::CaseInsensitive) != 0) {
            // Bare words and numbers are passed as text with the parameter's declared type set
            // beside them. The word null, in any case, leaves the value invalid, which stands for
            // NULL.
            value = a;
        }
        auto& p = call.params.byName(inputs[i].name);
        p.value = value;
        p.type = inputs[i].type;
    }
    return call;
}

// Passes call.params by reference, so output parameters can be read from the call afterwards. An
// action has to return a result set; without one this throws. It does not look at missingFields.
pv::db::ResultSet RunActionCall(pv::db::Connection& con, ActionCall& call)
{
    bool has = false;
    pv::db::ResultSet rs = con.callProcedure(call.procedure, call.params, &has);
    if (!has)
        throw pv::db::DbError(QStringLiteral("Procedura ") + call.procedure + QStringLiteral(" nu a intors date!"));
    return rs;
}

QSet<int> PermittedReports(pv::db::Connection& con, int userId, int location)
{
    pv::db::Params p;
    p.set(QStringLiteral("@IdPersoana"), userId).type = pv::db::FieldType::Integer;
    // A location of 0 or less is sent as NULL. The Integer type is set by hand because an empty
    // variant would not show it.
    p.set(QStringLiteral("@IdSpatiu"), location > 0 ? QVariant(location) : QVariant()).type = pv::db::FieldType::Integer;
    QSet<int> ids;
    for (const auto& r : con.callProcedure(QStringLiteral("_GetUserReportRights"), p).rows)
        ids.insert(r.value(0).toInt());
    return ids;
}

// Purges before it reads, so the user's own expired runs are gone from the list returned. The
// delete is tied to userId even when everyone is true, and it removes LOG_Report rows while their
// LOG_LOG entries stay.
pv::db::ResultSet ReadHistory(pv::db::Connection& con, int userId, bool everyone)
{
    const QDateTime cutoff = con.serverTime().addDays(-10);
    con.execute(QStringLiteral("delete from LOG_Report where IdPersoana = :u and IdLog in "
                               "(select Id from LOG_LOG where data < :c)"),
                params({{QStringLiteral("u"), userId}, {QStringLiteral("c"), cutoff}}));
    // The outer joins keep a run in the list when its person or its report no longer exists; those
    // columns are then null. With :all = 1 the user condition has no effect.
    return con.select(
        QStringLiteral("select L.data as Data, R.ReportName as Raport, R.Filters, P.Nume as Persoana, "
                       "R.ProcedureName, R.Result, R.IdLog, Q.REPORTID, Q.REPORTCATEGORYID "
                       "from LOG_Report R inner join LOG_LOG L on L.Id = R.IdLog "
                       "left join _Persoana P on P.IdPersoana = R.IdPersoana "
                       "left join QIV_REP_REPORT Q on Q.NAME = R.ReportName and Q.PROCEDURENAME = R.ProcedureName "
                       "where (:all = 1 or R.IdPersoana = :u) order by L.data desc, R.IdLog desc"),
        params({{QStringLiteral("all"), everyone ? 1 : 0}, {QStringLiteral("u"), userId}}));
}

// ---------------------------------------------------------------- run

namespace {
// A report of many rows is read on a worker thread, shown, freed and read
// again on the next run. By default the C library hands the freed memory of
// the worker's heap back to the system at once, so every run faults the
// same memory in again page by page (a third of a large run's time). Kept in
// the process (up to a bound) it is reused as it stands.
void KeepFreedMemoryForReports()
{
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] {
        // Up to 512 MB of free memory may stay at the top of a heap before it is trimmed. Blocks
        // under 32 MB come from the heap and not from mmap, whose memory goes back to the system
        // on every free. Setting these also turns off glibc's own adjustment of the two limits,
        // and they hold for the whole process.
        mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    });
#endif
}
} // namespace

ReportRunThread::ReportRunThread(const QString& connectionString, const QString& procedure, pv::db::Params params,
                                 QObject* parent)
    : QThread(parent), m_connectionString(connectionString), m_procedure(procedure), m_params(std::move(params))
{
    KeepFreedMemoryForReports();
}

ReportRunThread::~ReportRunThread()
{
    // The worker uses this object's members, so the destructor must not end before run() has.
    // Cancelling first shortens the wait, and wait() returns at once if the thread was never
    // started.
    cancel();
    wait();
}

void ReportRunThread::cancel()
{
    // The flag is set before the lock is taken. If m_con is still null here, the worker publishes
    // it later and then finds the flag set before it starts the procedure.
    m_cancelled = true;
    // Holding the mutex keeps the connection alive while it is used: run() needs the same mutex to
    // clear m_con before its connection is destroyed.
    QMutexLocker lock(&m_mutex);
    if (!m_con || !m_con->isOpen())
        return;
    if (m_con->engine() == pv::db::Engine::SQLite) {
        const QVariant h = m_con->database().driver()->handle();
        // Qt hands out the driver's handle as a variant, so its type name is checked before the
        // cast. sqlite3_interrupt may be called from another thread while the statement runs.
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            if (auto* db = *static_cast<sqlite3* const*>(h.data()))
                sqlite3_interrupt(db);
    } else {
        // A connection of the moment asks the server to cancel the worker's
        // statement (its backend's process id).
        try {
            // The worker's own connection is busy with its statement, so the request needs a
            // second one. A failure here is swallowed: the statement then runs to its end and
            // run() drops the result because of the flag.
            pv::db::Connection killer;
            killer.open(m_connectionString);
            killer.scalar(QStringLiteral("select pg_cancel_backend(cast(:p as integer))"),
                          params({{QStringLiteral("p"), m_con->sessionNumber()}}));
        } catch (...) {
        }
    }
}

void ReportRunThread::run()
{
    try {
        pv::db::Connection con;
        con.open(m_connectionString);
        con.setCommandTimeout(3000);
        {
            // m_con points to a local of run(), so it is valid only between this block and the
            // place where it is cleared below.
            QMutexLocker lock(&m_mutex);
            m_con = &con;
        }
        if (!m_cancelled) {
            try {
                // A report reads: its body runs statement by statement, not
                // in a transaction of its own, which on SQLite would hold
                // the company file's write lock (and every other user's
                // saves) for the whole run.
                const pv::db::ProcedureDef* def = pv::db::ProcedureRegistry::instance().find(m_procedure);
                if (!def)
                    throw pv::db::DbError(QStringLiteral("Procedura raportului nu exista: ") + m_procedure);
                pv::db::ProcCall call(con, *def, m_params);
                def->body(call);
                if (!m_cancelled && call.hasResult())
                    m_result = call.takeResult();
            } catch (const std::exception& e) {
                // A cancelled statement surfaces as a database error; its text is replaced so that
                // the user reads of a cancelled report and not of a failure.
                m_error = m_cancelled ? QStringLiteral("Raport anulat") : QString::fromUtf8(e.what());
            }
        }
        // Declared after con, this lock is released before con is destroyed. By then m_con is
        // null, so a late cancel() returns without touching the connection.
        QMutexLocker lock(&m_mutex);
        m_con = nullptr;
    } catch (const std::exception& e) {
        QMutexLocker lock(&m_mutex);
        m_con = nullptr;
        m_error = QString::fromUtf8(e.what());
    }
    // A cancel that interrupted no statement raises no exception, so the message is set here;
    // otherwise the missing result would look like a normal end.
    if (m_cancelled && m_error.isEmpty())
        m_error = QStringLiteral("Raport anulat");
}

} // namespace pv::reports

#include "moc_ReportCatalogue.cpp"
