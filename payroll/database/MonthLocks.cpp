// The stage locks of the salary months and the removal of an employer firm.
#include "payroll/database/MonthPosting.h"
#include "payroll/database/MonthProcedures.h"

#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"

namespace pv::database::payroll {

using namespace pv::database::procedures;

namespace {

// Who holds a stage, as the refusal names them: the login of the holder's
// session, or the session itself when it never logged in.
QString holderName(pv::db::Connection& con, const QString& session, const QString& stored)
{
    if (!stored.trimmed().isEmpty())
        return stored;
    const auto rows = con.select(QStringLiteral("select U.NumeUtilizator from _ConnectedUsers C "
                                                "join _Utilizator U on U.IdPersoana = C.IdUser "
                                                "where C.SessionId = :s"),
                                 params({{QStringLiteral("s"), session}}));
    return rows.isEmpty() ? session : rows.rows[0][0].toString();
}

QString refusal(const QString& stage, const QString& holder)
{
    return QStringLiteral("Luna salariala este blocata (%1) de utilizatorul %2").arg(stage, holder).left(200);
}

// _LockHR: @IsLock = 1 takes the lock of the month's stage (@LockComment)
// for this session, @IsLock = 0 gives it back. The answer is empty when the
// request succeeded; one row with the text Blocat when another live session
// holds the stage. The holder may ask again (re-entrant); a lock of a
// session that is gone is taken over; giving back only ever removes this
// session's own lock. Different stages of one month never conflict.
void lockHR(ProcCall& call)
{
    auto& con = call.connection();
    const QString session = con.sessionId();
    const qint64 month = call.inInt(QStringLiteral("@IdLunaSalariu"));
    const QString stage = call.inString(QStringLiteral("@LockComment")).trimmed().left(50);
    const bool lock = call.inInt(QStringLiteral("@IsLock")) != 0;
    const QString none = QStringLiteral("select cast(null as varchar(200)) as Blocat where 1 = 0");
    pv::db::Params key = params({{QStringLiteral("m"), month}, {QStringLiteral("c"), stage},
                                 {QStringLiteral("sid"), session}});

    if (!lock) {
        con.execute(QStringLiteral("delete from _HR_Lock where IdLunaSalariu = :m and LockComment = :c "
                                   "and SessionId = :sid"),
                    key);
        call.resultFromQuery(none);
        return;
    }
    const QString user = holderName(con, session, QString());
    key.set(QStringLiteral("u"), user.left(100));
    auto refuse = [&](const QString& holderSession, const QString& holderUser) {
        call.resultFromQuery(QStringLiteral("select cast(:b as varchar(200)) as Blocat"),
                             params({{QStringLiteral("b"), refusal(stage, holderName(con, holderSession, holderUser))}}));
    };

    const auto rows = con.select(QStringLiteral("select SessionId, Utilizator from _HR_Lock "
                                                "where IdLunaSalariu = :m and LockComment = :c"),
                                 key);
    if (rows.isEmpty()) {
        const int inserted =
            con.execute(QStringLiteral("insert into _HR_Lock (IdLunaSalariu, LockComment, SessionId, Utilizator, "
                                       "DataBlocare) values (:m, :c, :sid, :u, getdate()) "
                                       "on conflict (IdLunaSalariu, LockComment) do nothing"),
                        key);
        if (inserted > 0) {
            call.resultFromQuery(none);
            return;
        }
        // Another session took it between the read and the insert.
        const auto now = con.select(QStringLiteral("select SessionId, Utilizator from _HR_Lock "
                                                   "where IdLunaSalariu = :m and LockComment = :c"),
                                    key);
        if (!now.isEmpty() && now.rows[0][0].toString() != session) {
            refuse(now.rows[0][0].toString(), now.rows[0][1].toString());
            return;
        }
        call.resultFromQuery(none);
        return;
    }
    const QString holder = rows.rows[0][0].toString();
    if (holder == session) {
        call.resultFromQuery(none);
        return;
    }
    if (con.isSessionAlive(holder)) {
        refuse(holder, rows.rows[0][1].toString());
        return;
    }
    // The holder is gone: take the row over, only as it was read.
    key.set(QStringLiteral("old"), holder);
    const int taken = con.execute(QStringLiteral("update _HR_Lock set SessionId = :sid, Utilizator = :u, "
                                                 "DataBlocare = getdate() where IdLunaSalariu = :m "
                                                 "and LockComment = :c and SessionId = :old"),
                                  key);
    if (taken == 0) {
        const auto now = con.select(QStringLiteral("select SessionId, Utilizator from _HR_Lock "
                                                   "where IdLunaSalariu = :m and LockComment = :c"),
                                    key);
        if (!now.isEmpty() && now.rows[0][0].toString() != session) {
            refuse(now.rows[0][0].toString(), now.rows[0][1].toString());
            return;
        }
    }
    call.resultFromQuery(none);
}

// _HR_FirmaDelete: removes an employer firm with its salary months and
// every row that hangs on them: the stage rows and locks, the meal-voucher
// documents with their lines, and the record of the planned deductions and
// bonuses applied in those months (their plans on the employee stay), and
// the firm's own salary-parameter values. The
// firm's employees and their functions stay, no longer tied to the firm. A
// firm whose months another session works on, or that has D112
// declarations, is refused (the declarations are the firm's filed record and
// are not removed with it).
void firmaDelete(ProcCall& call)
{
    auto& con = call.connection();
    const pv::db::Params fg = params({{QStringLiteral("fg"), call.inInt(QStringLiteral("@IdFG"))},
                                      {QStringLiteral("sid"), con.sessionId()}});
    const auto held = con.select(QStringLiteral("select L.SessionId from _HR_Lock L join _HR_LunaSalariu M "
                                                "on M.IdLunaSalariu = L.IdLunaSalariu "
                                                "where M.idFG = :fg and L.SessionId <> :sid"),
                                 fg);
    if (con.scalar(QStringLiteral("select count(*) from sv_soc where IdFG = :fg"), fg).toInt() > 0)
        throw pv::db::DbError(QStringLiteral("Firma are declaratii D112 si nu poate fi stearsa."));
    for (const auto& r : held.rows)
        if (con.isSessionAlive(r[0].toString()))
            throw pv::db::DbError(
                QStringLiteral("Firma nu poate fi stearsa: o luna salariala a ei este deschisa de alt utilizator."));
    const QString months = QStringLiteral("(select IdLunaSalariu from _HR_LunaSalariu where idFG = :fg)");
    // The months' notes go with them (refused in a closed accounting month).
    const auto posted = con.select(QStringLiteral("select IdLunaSalariu from _HR_LunaSalariu where idFG = :fg"), fg);
    for (const auto& m : posted.rows)
        RemoveMonthNotes(con, m[0].toInt(), true);
    for (const QString& t : MonthStageTables())
        con.execute(QStringLiteral("delete from %1 where IdLunaSalariu in %2").arg(t, months), fg);
    con.execute(QStringLiteral("delete from _HR_TichetPeLuna where IdTichetMaster in (select IdTichetMaster "
                               "from _HR_TichetMaster where IdLunaSalariu in %1)")
                    .arg(months),
                fg);
    for (const char* t : {"_HR_TichetMaster", "_HR_Retinere", "_HR_Bonus", "_HR_Lock"})
        con.execute(QStringLiteral("delete from %1 where IdLunaSalariu in %2").arg(QLatin1String(t), months), fg);
    // The firm's own corrections of the salary parameters go with it: a firm
    // made later under the same number must not inherit them.
    con.execute(QStringLiteral("delete from _HR_ParametruValoare where IdParametru in "
                               "(select IdParametru from _HR_Parametru where IdFG = :fg)"),
                fg);
    con.execute(QStringLiteral("delete from _HR_Parametru where IdFG = :fg"), fg);
    for (const char* t : {"_HR_Angajat", "_HR_AngajatFunctie", "_HR_AnSalarial"})
        con.execute(QStringLiteral("update %1 set IdFG = null where IdFG = :fg").arg(QLatin1String(t)), fg);
    con.execute(QStringLiteral("delete from _HR_LunaSalariu where idFG = :fg"), fg);
    con.execute(QStringLiteral("delete from _HR_Firme where idFG = :fg"), fg);
}

} // namespace

QStringList MonthStageTables()
{
    return {QStringLiteral("_HR_Pontaj"), QStringLiteral("_HR_AvansSalariu"), QStringLiteral("_HR_Lichidare"),
            QStringLiteral("_HR_LichidareG"), QStringLiteral("_HR_LichidareAngajat"), QStringLiteral("_HR_DariLichidare")};
}

void registerMonthLockProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(def("_LockHR",
                {in("@IdAngajat", FieldType::Integer), in("@IdLunaSalariu", FieldType::Integer),
                 in("@IsLock", FieldType::SmallInt), in("@LockComment", FieldType::String, 50)},
                lockHR));
    reg.add(def("_HR_FirmaDelete", {in("@IdFG", FieldType::Integer)}, firmaDelete));
}

} // namespace pv::database::payroll
