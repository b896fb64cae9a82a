// The lifecycle of a declaration on the database side: its modification
// stamp, its copy and its removal, and the declaration of a month that a
// fill from the payroll or an import replaces.
#include "d112/database/D112Procedures.h"

#include <algorithm>

#include "database/procedures/Procedures.h"
#include "database/procedures/RowsDigest.h"
#include "platform/db/DbTypes.h"

namespace pv::database::d112 {

using namespace pv::database::procedures;

QStringList DeclarationTables()
{
    return {QStringLiteral("sv_Verificari"),      QStringLiteral("sv_AtributeAlte"),    QStringLiteral("sv_AsigCoasigurati"), QStringLiteral("sv_AsigA1"),
            QStringLiteral("sv_AsigA"),           QStringLiteral("sv_AsigB1"),          QStringLiteral("sv_AsigB234"),
            QStringLiteral("sv_AsigC"),           QStringLiteral("sv_AsigD"),           QStringLiteral("sv_AsigE12"),
            QStringLiteral("sv_AsigE3"),          QStringLiteral("sv_AsigE4"),          QStringLiteral("sv_socAsigurat"),
            QStringLiteral("sv_socCreante"),      QStringLiteral("sv_socSecB"),         QStringLiteral("sv_socSecC"),
            QStringLiteral("sv_socSecD"),         QStringLiteral("sv_socSecE"),         QStringLiteral("sv_socSecF1"),
            QStringLiteral("sv_socSecF2"),        QStringLiteral("sv_socSecG"),         QStringLiteral("sv_soc_M"),
            QStringLiteral("sv_soc")};
}

namespace {

pv::db::Params declarationKey(qint64 idFG, qint64 idDecl)
{
    return params({{QStringLiteral("fg"), idFG}, {QStringLiteral("d"), idDecl}});
}

// _sv_Modificat: the declaration's modification stamp, one row (IdFG,
// IdDeclaratie, DataModificare; a null stamp when none was ever set); with
// @Modifica = 1 a new stamp is set first.
void modificat(ProcCall& call)
{
    auto& con = call.connection();
    const qint64 fg = call.inInt(QStringLiteral("@IdFG"));
    const qint64 d = call.inInt(QStringLiteral("@IdDeclaratie"));
    const pv::db::Params key = declarationKey(fg, d);
    if (call.inInt(QStringLiteral("@Modifica")) == 1) {
        con.execute(QStringLiteral("insert into sv_soc_M (IdFG, IdDeclaratie, DataModificare) values (:fg, :d, getdate()) "
                                   "on conflict (IdFG, IdDeclaratie) do update set DataModificare = getdate()"),
                    key);
    }
    call.resultFromQuery(QStringLiteral("select cast(:fg as integer) as IdFG, cast(:d as integer) as IdDeclaratie, "
                                        "(select DataModificare from sv_soc_M where IdFG = :fg and IdDeclaratie = :d) "
                                        "as DataModificare"),
                         key);
}

// sv_FlushAll: removes every row of the declaration.
void flushAll(ProcCall& call)
{
    auto& con = call.connection();
    const pv::db::Params key =
        declarationKey(call.inInt(QStringLiteral("@IdFG")), call.inInt(QStringLiteral("@IdDeclaratie")));
    for (const QString& t : DeclarationTables())
        con.execute(QStringLiteral("delete from %1 where IdFG = :fg and IdDeclaratie = :d").arg(t), key);
}

// sv_CopiazaDeclaratie: a duplicate of the declaration under a new number
// (counter IdSalvenorika) of the same employer, with every section, person
// and co-insured row; the messages are not copied, and the copy gets a
// stamp of its own. Every other key stays as it was: the copy's rows are
// told from the original's by IdDeclaratie.
void copiazaDeclaratie(ProcCall& call)
{
    auto& con = call.connection();
    const qint64 old = call.inInt(QStringLiteral("@IdDeclaratie"));
    const auto src = con.select(QStringLiteral("select IdFG from sv_soc where IdDeclaratie = :d"),
                                params({{QStringLiteral("d"), old}}));
    if (src.isEmpty())
        throw pv::db::DbError(QStringLiteral("Declaratia %1 nu exista.").arg(old));
    const qint64 fg = src.rows[0][0].toLongLong();
    pv::db::Params next;
    next.set(QStringLiteral("@Nume"), QStringLiteral("IdSalvenorika"));
    next.set(QStringLiteral("@NextId"), 0);
    con.callProcedure(QStringLiteral("_GetNextId"), next);
    const qint64 fresh = next.value(QStringLiteral("@NextId")).toLongLong();

    QStringList tables = DeclarationTables();
    tables.removeAll(QStringLiteral("sv_Verificari"));
    tables.removeAll(QStringLiteral("sv_soc_M"));
    std::reverse(tables.begin(), tables.end());
    for (const QString& t : tables) {
        const auto shape = con.select(QStringLiteral("select * from %1 where 1 = 0").arg(t));
        QStringList cols, values;
        for (const auto& c : shape.columns) {
            cols << c.name;
            values << (c.name.compare(QLatin1String("IdDeclaratie"), Qt::CaseInsensitive) == 0 ? QStringLiteral(":n")
                                                                                                  : c.name);
        }
        pv::db::Params p = declarationKey(fg, old);
        p.set(QStringLiteral("n"), fresh);
        con.execute(QStringLiteral("insert into %1 (%2) select %3 from %1 where IdFG = :fg and IdDeclaratie = :d")
                        .arg(t, cols.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                    p);
    }
    con.execute(QStringLiteral("insert into sv_soc_M (IdFG, IdDeclaratie, DataModificare) values (:fg, :d, getdate())"),
                declarationKey(fg, fresh));
}

// The declaration's lock is the D112 screen's: (IdFG, IdDeclaratie) of
// document type -1.
constexpr int DeclarationLockType = -1;

// The rows of the declaration as one digest, computed by the engine (the
// rows are not read): any value stored in any row, a row added or removed,
// by the screen or by a hand edit of the tables, changes it. The messages
// and the stamp are not the declaration's data.
QString declarationFingerprint(pv::db::Connection& con, qint64 fg, qint64 decl,
                               const QHash<QString, TableDigest>& known = {})
{
    QStringList tables = DeclarationTables();
    tables.removeAll(QStringLiteral("sv_Verificari"));
    tables.removeAll(QStringLiteral("sv_soc_M"));
    return RowsDigest(con, tables, QStringLiteral("IdFG = :fg and IdDeclaratie = :d"), declarationKey(fg, decl), known);
}

// sv_DeclaratiaLunii(@IdFG, @An, @Luna): the declaration of an employer's
// month that a fill from the payroll or an import would replace, one row:
// IdDeclaratie (null when the month has none yet), Blocat (the refusal
// naming the user when another live session holds the declaration open,
// else null) and Modificata (1 when its rows are not those its last fill
// from the payroll left, or it was never filled from the payroll; null when
// @VerificaModificari is 0: a caller that replaces the declaration whatever
// it holds has its rows not read for it). Inside a transaction the month stays claimed by the caller until it ends: a second
// session asking for the same month waits, then sees the declaration the
// first one made.
void declaratiaLunii(ProcCall& call)
{
    auto& con = call.connection();
    const pv::db::Params month = params({{QStringLiteral("fg"), call.inInt(QStringLiteral("@IdFG"))},
                                         {QStringLiteral("an"), call.inInt(QStringLiteral("@An"))},
                                         {QStringLiteral("l"), call.inInt(QStringLiteral("@Luna"))}});
    con.execute(QStringLiteral("insert into sv_LunaDeclaratie (IdFG, An, Luna) values (:fg, :an, :l) "
                               "on conflict (IdFG, An, Luna) do nothing"),
                month);
    con.execute(QStringLiteral("update sv_LunaDeclaratie set Luna = Luna where IdFG = :fg and An = :an and Luna = :l"),
                month);
    const QVariant id = con.scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = :fg "
                                                  "and An = :an and Luna = :l"),
                                   month);
    QVariant blocked, edited = 0;
    if (!id.isNull()) {
        const qint64 fg = call.inInt(QStringLiteral("@IdFG")), decl = id.toLongLong();
        pv::db::Params lock = declarationKey(fg, decl);
        lock.set(QStringLiteral("t"), DeclarationLockType);
        const auto holder = con.select(QStringLiteral("select SessionId, Utilizator from _DocumentLock where "
                                                      "IdSpatiu = :fg and IdDocument = :d and IdTipDocument = :t"),
                                       lock);
        if (!holder.isEmpty()) {
            const QString session = holder.rows[0][0].toString();
            if (session != con.sessionId() && con.isSessionAlive(session)) {
                const QString user = holder.rows[0][1].toString().isEmpty() ? session : holder.rows[0][1].toString();
                blocked = QStringLiteral("Declaratia D112 a lunii %1/%2 este deschisa de utilizatorul %3.")
                              .arg(call.inInt(QStringLiteral("@Luna")), 2, 10, QLatin1Char('0'))
                              .arg(call.inInt(QStringLiteral("@An")))
                              .arg(user);
            }
        }
        if (call.inInt(QStringLiteral("@VerificaModificari"), 1) == 0) {
            edited = QVariant();
        } else {
            const QVariant filled = con.scalar(QStringLiteral("select AmprentaCompletare from sv_soc_M "
                                                              "where IdFG = :fg and IdDeclaratie = :d"),
                                               declarationKey(fg, decl));
            edited = filled.isNull() || filled.toString() != declarationFingerprint(con, fg, decl) ? 1 : 0;
        }
    }
    call.resultFromQuery(QStringLiteral("select cast(:id as integer) as IdDeclaratie, cast(:b as varchar(200)) as Blocat, "
                                        "cast(:m as integer) as Modificata"),
                         params({{QStringLiteral("id"), id}, {QStringLiteral("b"), blocked}, {QStringLiteral("m"), edited}}));
}

// sv_MarcheazaCompletata(@IdFG, @IdDeclaratie, @Randuri): the declaration
// was just filled from the payroll; its rows as they are now are the fill's.
// @Randuri (optional, TableDigestsText) holds the digest parts of the
// tables whose rows the caller has just written and hashed itself as the
// engine stores them; the other tables are read.
void marcheazaCompletata(ProcCall& call)
{
    auto& con = call.connection();
    const qint64 fg = call.inInt(QStringLiteral("@IdFG")), decl = call.inInt(QStringLiteral("@IdDeclaratie"));
    pv::db::Params p = declarationKey(fg, decl);
    p.set(QStringLiteral("a"), declarationFingerprint(con, fg, decl,
                                                      TableDigestsFromText(call.inString(QStringLiteral("@Randuri")))));
    con.execute(QStringLiteral("insert into sv_soc_M (IdFG, IdDeclaratie, DataModificare, AmprentaCompletare) "
                               "values (:fg, :d, getdate(), :a) "
                               "on conflict (IdFG, IdDeclaratie) do update set AmprentaCompletare = :a"),
                p);
}

} // namespace

void registerLifecycleProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(def("_sv_Modificat",
                {in("@IdFG", FieldType::Integer), in("@IdDeclaratie", FieldType::Integer),
                 in("@Modifica", FieldType::SmallInt)},
                modificat));
    reg.add(def("sv_FlushAll", {in("@IdFG", FieldType::Integer), in("@IdDeclaratie", FieldType::Integer)}, flushAll));
    reg.add(def("sv_CopiazaDeclaratie", {in("@IdDeclaratie", FieldType::Integer)}, copiazaDeclaratie));
    reg.add(def("sv_DeclaratiaLunii",
                {in("@IdFG", FieldType::Integer), in("@An", FieldType::Integer), in("@Luna", FieldType::Integer),
                 in("@VerificaModificari", FieldType::SmallInt)},
                declaratiaLunii));
    reg.add(def("sv_MarcheazaCompletata",
                {in("@IdFG", FieldType::Integer), in("@IdDeclaratie", FieldType::Integer),
                 in("@Randuri", FieldType::String, 4000)},
                marcheazaCompletata));
}

} // namespace pv::database::d112
