// The server side of the global dictionary: personal parameters, the
// registration of a login and of its working location, the opening of the
// current accounting month, exchange rates and the period of a date.
#include "database/procedures/Procedures.h"

#include <QDate>

namespace pv::database::procedures {

using pv::db::Connection;

namespace {

// Tables whose rows belong to a session through a SessionId column: the
// login of a new connection after a lost one takes them over.
const char* const SessionOwnedTables[] = {"_DocumentLock", "_ElemStocRezervat", "_HR_Lock"};

// Marks the accounting month of today open when it is still inactive (-1);
// a closed month (0) stays closed: only the month closing reopens it.
void openCurrentPeriod(Connection& con)
{
    // The day comes from the connection's server time, as in the rate lookups below, so a
    // workstation with a wrong clock doesn't open another month.
    const QDate today = con.serverTime().date();
    // The two bounds compare whole days even if the columns carry a time. For 31 March, :Day is 31
    // March and :NextDay is 1 April, so a month ending on 31 March at 00:00 still matches and one
    // starting on 1 April doesn't. Since only State -1 is touched, running this at every login
    // changes nothing once the month is open.
    con.execute(QStringLiteral("update _C_AccountPeriod set State = 1 where State = -1 "
                               "and StartDate < :NextDay and EndDate >= :Day"),
                params({{QStringLiteral("Day"), today}, {QStringLiteral("NextDay"), today.addDays(1)}}));
}

// Runs in a fixed order: this session's former row goes out, the new one comes in, rows owned by
// the old session are moved, the month is opened, and only then is the new id handed back.
void registerConnection(ProcCall& call)
{
    auto& con = call.connection();
    const QString session = con.sessionId();
    // 0, also the default when the caller sends no id, means there is no earlier connection to
    // take over from.
    const qint64 oldId = call.inInt(QStringLiteral("@IdConnection"), 0);
    // A new login on the same connection replaces that connection's row.
    con.execute(QStringLiteral("delete from _ConnectedUsers where SessionId = :Session"),
                params({{QStringLiteral("Session"), session}}));

    // The insert returns the generated key itself, so no second query has to find the row just
    // written.
    const QVariant newId = con.scalar(
        QStringLiteral("insert into _ConnectedUsers (SessionId, SPID, Login_time, HostName, IP, Net_Address, IdUser, "
                       "Versiune) values (:Session, :Spid, getdate(), :Host, :Ip, null, :IdUser, :Versiune) "
                       "returning IdConnection"),
        params({{QStringLiteral("Session"), session},
                {QStringLiteral("Spid"), con.sessionNumber()},
                {QStringLiteral("Host"), call.in(QStringLiteral("@HostName"))},
                {QStringLiteral("Ip"), call.in(QStringLiteral("@IP"))},
                {QStringLiteral("IdUser"), call.inInt(QStringLiteral("@IdUser"))},
                {QStringLiteral("Versiune"), call.in(QStringLiteral("@Versiune"))}}));

    // This lookup comes after the delete above: if the old id was this session's own row, it is
    // gone by now, the scalar is null and nothing is moved. An id that isn't in the table ends the
    // same way.
    if (oldId != 0) {
        const QVariant oldSession = con.scalar(
            QStringLiteral("select SessionId from _ConnectedUsers where IdConnection = :Id"),
            params({{QStringLiteral("Id"), oldId}}));
        if (!oldSession.isNull() && oldSession.toString() != session) {
            for (const char* table : SessionOwnedTables) {
                const QString name = QString::fromLatin1(table);
                // An owned table may be absent from a database; it is skipped so that the login
                // doesn't fail on it.
                if (!con.tableExists(name))
                    continue;
                // A table name can't be a bound parameter, so it is put into the text; it comes
                // only from the constant list above. Once moved, a document lock carries the new
                // session's id, and lockDocument then treats it as this session's own.
                con.execute(QStringLiteral("update %1 set SessionId = :New where SessionId = :Old").arg(name),
                            params({{QStringLiteral("New"), session}, {QStringLiteral("Old"), oldSession}}));
            }
        }
    }
    openCurrentPeriod(con);
    call.setOut(QStringLiteral("@NewIdConnection"), newId);
}

// Delete followed by insert leaves the session with the location given last, however often it is
// called.
void registerUserLocation(ProcCall& call)
{
    auto& con = call.connection();
    const QString session = con.sessionId();
    con.execute(QStringLiteral("delete from _UserLocation where SessionId = :Session"),
                params({{QStringLiteral("Session"), session}}));
    con.execute(QStringLiteral("insert into _UserLocation (SessionId, Login_Time, IdLocation) "
                               "values (:Session, getdate(), :IdLocation)"),
                params({{QStringLiteral("Session"), session},
                        {QStringLiteral("IdLocation"), call.inInt(QStringLiteral("@IdLocation"))}}));
}

void getPersonalParam(ProcCall& call)
{
    const QVariant v = call.connection().scalar(
        QStringLiteral("select Valoare from _PersonalParam where Name = :Name and IdPersoana = :IdPersoana"),
        params({{QStringLiteral("Name"), call.inString(QStringLiteral("@Name"))},
                {QStringLiteral("IdPersoana"), call.inInt(QStringLiteral("@IdPersoana"))}}));
    // Without a stored row the scalar is null, and that null is what goes to @Value: a value the
    // caller sent in is not kept as a default.
    call.setOut(QStringLiteral("@Value"), v);
}

// One statement both creates and overwrites a parameter, so two callers saving the same name for
// the same person don't collide on the key; the later value stays. The conflict clause needs a
// unique index on (Name, IdPersoana).
void setPersonalParam(ProcCall& call)
{
    call.connection().execute(
        QStringLiteral("insert into _PersonalParam (Name, IdPersoana, Valoare) values (:Name, :IdPersoana, :Valoare) "
                       "on conflict (Name, IdPersoana) do update set Valoare = excluded.Valoare"),
        params({{QStringLiteral("Name"), call.inString(QStringLiteral("@Name"))},
                {QStringLiteral("IdPersoana"), call.inInt(QStringLiteral("@IdPersoana"))},
                {QStringLiteral("Valoare"), call.in(QStringLiteral("@Value"))}}));
}

// The rate of a currency on a day: the latest rate published on or before
// that day. No rate gives a row with nulls.
void getCursData(ProcCall& call)
{
    // A missing or unreadable date falls back to the server's today. Any time of day in @Data is
    // dropped here.
    QDate day = call.in(QStringLiteral("@Data")).toDate();
    if (!day.isValid())
        day = call.connection().serverTime().date();
    // With 15 March asked, :NextDay is 16 March, so a rate stamped 15 March 10:30 still counts and
    // one of 16 March 00:00 doesn't.
    const pv::db::Params p = params({{QStringLiteral("IdValuta"), call.inInt(QStringLiteral("@IdValuta"))},
                                     {QStringLiteral("NextDay"), day.addDays(1)}});
    const QString where = QStringLiteral(" from _CursValutar where IdValuta = :IdValuta and Data < :NextDay");
    // The count decides which query answers, because the first one alone would return no row when
    // there is no rate. The casts in the other branch give the null columns a declared type.
    if (call.connection().scalar(QStringLiteral("select count(*)") + where, p).toInt() > 0)
        call.resultFromQuery(QStringLiteral("select Curs as CursZi, Data as DataCurs") + where +
                                 QStringLiteral(" order by Data desc limit 1"),
                             p);
    else
        call.resultFromQuery(QStringLiteral("select cast(null as numeric(18,4)) as CursZi, "
                                            "cast(null as timestamp(3)) as DataCurs"));
}

// The current rate of every currency that has one: its latest rate up to
// today.
void getCursCurent(ProcCall& call)
{
    auto& con = call.connection();
    // The subquery finds each currency's newest date before tomorrow: with rates of 1, 10 and 20
    // March and today the 15th, the one of 10 March is returned. The inner join drops currencies
    // without a rate.
    call.resultFromQuery(
        QStringLiteral("select v.IdValuta, v.Nume, c.Curs, c.Data from _Valuta v "
                       "inner join _CursValutar c on c.IdValuta = v.IdValuta "
                       "where c.Data = (select max(c2.Data) from _CursValutar c2 "
                       "where c2.IdValuta = v.IdValuta and c2.Data < :NextDay) order by v.Nume"),
        params({{QStringLiteral("NextDay"), con.serverTime().date().addDays(1)}}));
}

// The accounting month of a date and its financial year.
void getPeriodsByDate(ProcCall& call)
{
    // Unlike getCursData, no date is put in place of a missing one.
    const QDate day = call.in(QStringLiteral("@Date")).toDate();
    // Uses the same day bounds as openCurrentPeriod. Should several months cover the day, the one
    // starting first is returned; a day outside every month gives no row.
    call.resultFromQuery(
        QStringLiteral("select a.IdAccountPeriod, a.IdPeriod, a.State, a.IsOperationalClosed, p.Year as An "
                       "from _C_AccountPeriod a inner join _C_Period p on p.IdPeriod = a.IdPeriod "
                       "where a.StartDate < :NextDay and a.EndDate >= :Day order by a.StartDate limit 1"),
        params({{QStringLiteral("Day"), day}, {QStringLiteral("NextDay"), day.addDays(1)}}));
}

} // namespace

// Ties each procedure name to its body. The parameter names declared here must match the ones the
// bodies read and set.
void registerDictionary()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_RegisterConnection",
              {in("@IdConnection", FieldType::Integer), in("@IP", FieldType::String, 100),
               in("@HostName", FieldType::String, 255), in("@IdUser", FieldType::Integer),
               in("@Versiune", FieldType::String, 50),
               {QStringLiteral("@NewIdConnection"), FieldType::Integer, ParamDirection::Output, 0, {}}},
              registerConnection));
    r.add(def("_RegisterUserLocation", {in("@IdLocation", FieldType::Integer)}, registerUserLocation));
    // The step that a login also performs, callable by itself.
    r.add(def("_C_OpenCurrentPeriod", {}, [](ProcCall& call) { openCurrentPeriod(call.connection()); }));
    r.add(def("_GetPersonalParam",
              {in("@Name", FieldType::String, 100), in("@IdPersoana", FieldType::Integer),
               {QStringLiteral("@Value"), FieldType::String, ParamDirection::InputOutput, 1000, {}}},
              getPersonalParam));
    r.add(def("_SetPersonalParam",
              {in("@Name", FieldType::String, 100), in("@IdPersoana", FieldType::Integer),
               in("@Value", FieldType::String, 1000)},
              setPersonalParam));
    r.add(def("_getCursData", {in("@IdValuta", FieldType::Integer), in("@Data", FieldType::DateTime)}, getCursData));
    r.add(def("_GetCursCurent", {}, getCursCurent));
    r.add(def("_C_GetPeriodsByDate", {in("@Date", FieldType::DateTime)}, getPeriodsByDate));
}

} // namespace pv::database::procedures
