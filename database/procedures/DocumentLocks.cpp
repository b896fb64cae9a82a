// Document locks: a user who opens a document for editing holds it until
// they leave it or their session ends.
#include "database/procedures/Procedures.h"

namespace pv::database::procedures {

namespace {

// The refusal a caller raises as it stands.
QString refusal(const QString& holder)
{
    return QStringLiteral("Documentul este deschis de utilizatorul %1").arg(holder);
}

// Whether the database has the tables that name a session's user (a
// database made without the program's logins has not): both asked in one
// statement, and once a session when they are there (tables are not dropped
// under a running program), since every lock taken asks it.
bool usersKnown(pv::db::Connection& con)
{
    static const char* const Known = "pvLockUsersKnown";
    if (con.property(Known).toBool())
        return true;
    const QString sql =
        con.engine() == pv::db::Engine::SQLite
            ? QStringLiteral("select count(*) from sqlite_master where type in ('table', 'view') "
                             "and lower(name) in ('_connectedusers', '_utilizator')")
            : QStringLiteral("select count(*) from information_schema.tables where table_schema = current_schema() "
                             "and lower(table_name) in ('_connectedusers', '_utilizator')");
    const bool known = con.scalar(sql).toLongLong() == 2;
    if (known)
        con.setProperty(Known, true);
    return known;
}

// The user of this session as the lock stores it, worked out by the server
// inside the statement that takes the lock (the session's id is :usid: the
// two tables type it apart).
const QString SessionUserSql =
    QStringLiteral("coalesce((select substr(trim(U.NumeUtilizator), 1, 100) from _ConnectedUsers C inner join _Utilizator U "
                   "on U.IdPersoana = C.IdUser where C.SessionId = :usid order by C.IdConnection desc limit 1), '')");

// The answer of a lock taken or given back: the column Blocat and no row,
// made here rather than asked of the server.
pv::db::ResultSet noRefusal()
{
    pv::db::ResultSet rs;
    rs.columns.append({QStringLiteral("Blocat"), FieldType::String, 200});
    return rs;
}

// The user logged in through a session, as the connected users name it;
// empty when the session never logged in.
QString userOfSession(pv::db::Connection& con, const QString& session)
{
    if (!usersKnown(con))
        return QString();
    return con
        .scalar(QStringLiteral("select U.NumeUtilizator from _ConnectedUsers C inner join _Utilizator U "
                               "on U.IdPersoana = C.IdUser where C.SessionId = :sid order by C.IdConnection desc limit 1"),
                params({{QStringLiteral("sid"), session}}))
        .toString()
        .trimmed();
}

// Who holds a lock, for the refusal: the name stored with it, else the user
// of its session; a session's id is never shown for a person.
QString holderName(pv::db::Connection& con, const QString& session, const QString& stored)
{
    const QString name = stored.trimmed();
    if (!name.isEmpty() && name != session)
        return name;
    const QString user = userOfSession(con, session);
    return user.isEmpty() ? QStringLiteral("necunoscut") : user;
}

// _LockDocument: @IsLock = 1 takes the lock of (@IdSpatiu, @IdDocument,
// @IdTipDocument) for this session, @IsLock = 0 gives it back. No row comes
// back when the lock was taken (or given back); one row with the text
// Blocat when another live session holds it. A lock of a session that is
// gone is free and is taken over. Giving back only ever removes this
// session's own lock.
void lockDocument(ProcCall& call)
{
    auto& con = call.connection();
    const QString session = con.sessionId();
    const qint64 idSpatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const qint64 idDocument = call.inInt(QStringLiteral("@IdDocument"));
    const qint64 idTip = call.inInt(QStringLiteral("@IdTipDocument"), 0);
    const bool lock = call.inInt(QStringLiteral("@IsLock")) != 0;
    const pv::db::Params key = params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument},
                                       {QStringLiteral("t"), idTip}});

    if (!lock) {
        pv::db::Params p = key;
        p.set(QStringLiteral("sid"), session);
        con.executePrepared(QStringLiteral("delete from _DocumentLock where IdSpatiu = :s and IdDocument = :d "
                                           "and IdTipDocument = :t and SessionId = :sid"),
                            p);
        call.setResult(noRefusal());
        return;
    }

    // The caller's name, else the session's user: asked by the insert itself
    // (one round trip for a free document), read here only for a takeover.
    QString user = call.inString(QStringLiteral("@Utilizator")).trimmed();
    const bool userBySql = user.isEmpty() && usersKnown(con);
    pv::db::Params mine = key;
    mine.set(QStringLiteral("sid"), session);
    mine.set(QStringLiteral("u"), user.left(100));
    if (userBySql)
        mine.set(QStringLiteral("usid"), session);
    const auto ownName = [&] {
        if (userBySql)
            mine.set(QStringLiteral("u"), userOfSession(con, session).left(100));
    };
    const auto refuse = [&](const QString& name) {
        call.resultFromQuery(QStringLiteral("select cast(:b as varchar(200)) as Blocat"),
                             params({{QStringLiteral("b"), refusal(name).left(200)}}));
    };
    const auto holderNow = [&] {
        const auto now = con.select(QStringLiteral("select SessionId, Utilizator from _DocumentLock "
                                                   "where IdSpatiu = :s and IdDocument = :d and IdTipDocument = :t"),
                                    key);
        return now.isEmpty() ? QStringLiteral("necunoscut")
                             : holderName(con, now.rows[0][0].toString(), now.rows[0][1].toString());
    };
    const auto insert = [&] {
        return con.executePrepared(QStringLiteral("insert into _DocumentLock (IdSpatiu, IdDocument, IdTipDocument, "
                                                  "SessionId, Utilizator, DataBlocare) "
                                                  "values (:s, :d, :t, :sid, %1, getdate()) "
                                                  "on conflict (IdSpatiu, IdDocument, IdTipDocument) do nothing")
                                       .arg(userBySql ? SessionUserSql : QStringLiteral(":u")),
                                   mine);
    };
    // A free document (the usual case) is taken by the insert alone; only
    // a lock already there is read, to tell this session's own or a gone
    // session's (taken over) from a live holder's (refused).
    if (insert() > 0) {
        call.setResult(noRefusal());
        return;
    }
    const auto rows = con.select(QStringLiteral("select SessionId, Utilizator from _DocumentLock "
                                                "where IdSpatiu = :s and IdDocument = :d and IdTipDocument = :t"),
                                 key);
    if (rows.isEmpty()) {
        // Given back between the insert and the read: taken now, or held
        // by the session that took it meanwhile.
        if (insert() == 0)
            refuse(holderNow());
        else
            call.setResult(noRefusal());
        return;
    }
    const QString holder = rows.rows[0][0].toString();
    if (holder != session && con.isSessionAlive(holder)) {
        refuse(holderName(con, holder, rows.rows[0][1].toString()));
        return;
    }
    ownName();
    pv::db::Params p = mine;
    p.set(QStringLiteral("old"), holder);
    // Only the row as it was read is taken over: a session that took it
    // meanwhile keeps it, and this call reports it held.
    const int taken = con.execute(QStringLiteral("update _DocumentLock set SessionId = :sid, Utilizator = :u, "
                                                 "DataBlocare = getdate() where IdSpatiu = :s and IdDocument = :d "
                                                 "and IdTipDocument = :t and SessionId = :old"),
                                  p);
    if (taken == 0) {
        // Another session took it between the read and the update.
        refuse(holderNow());
        return;
    }
    call.setResult(noRefusal());
}

// _UnlockDocument: gives back this session's lock of one document.
void unlockDocument(ProcCall& call)
{
    auto& con = call.connection();
    con.execute(QStringLiteral("delete from _DocumentLock where IdSpatiu = :s and IdDocument = :d "
                               "and IdTipDocument = :t and SessionId = :sid"),
                params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                        {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))},
                        {QStringLiteral("t"), call.inInt(QStringLiteral("@IdTipDocument"), 0)},
                        {QStringLiteral("sid"), con.sessionId()}}));
}

} // namespace

QString documentLockRefusal(pv::db::Connection& con, qint64 idSpatiu, qint64 idDocument, qint64 idTipDocument)
{
    const auto rows = con.select(QStringLiteral("select SessionId, Utilizator from _DocumentLock "
                                                "where IdSpatiu = :s and IdDocument = :d and IdTipDocument = :t"),
                                 params({{QStringLiteral("s"), idSpatiu}, {QStringLiteral("d"), idDocument},
                                         {QStringLiteral("t"), idTipDocument}}));
    if (rows.isEmpty())
        return QString();
    const QString holder = rows.rows[0][0].toString();
    if (holder == con.sessionId() || !con.isSessionAlive(holder))
        return QString();
    return refusal(holderName(con, holder, rows.rows[0][1].toString())).left(200);
}

void registerDocumentLocks()
{
    ProcedureDef lock;
    lock.name = QStringLiteral("_LockDocument");
    lock.params = {{QStringLiteral("@IdSpatiu"), FieldType::Integer, ParamDirection::Input, 0, QVariant()},
                   {QStringLiteral("@IdDocument"), FieldType::Integer, ParamDirection::Input, 0, QVariant()},
                   {QStringLiteral("@IsLock"), FieldType::SmallInt, ParamDirection::Input, 0, 1},
                   {QStringLiteral("@IdTipDocument"), FieldType::Integer, ParamDirection::Input, 0, 0},
                   {QStringLiteral("@Utilizator"), FieldType::String, ParamDirection::Input, 100, QVariant()}};
    lock.body = lockDocument;
    ProcedureRegistry::instance().add(lock);

    ProcedureDef unlock;
    unlock.name = QStringLiteral("_UnlockDocument");
    unlock.params = {{QStringLiteral("@IdSpatiu"), FieldType::Integer, ParamDirection::Input, 0, QVariant()},
                     {QStringLiteral("@IdDocument"), FieldType::Integer, ParamDirection::Input, 0, QVariant()},
                     {QStringLiteral("@IdTipDocument"), FieldType::Integer, ParamDirection::Input, 0, 0}};
    unlock.body = unlockDocument;
    ProcedureRegistry::instance().add(unlock);
}

} // namespace pv::database::procedures
