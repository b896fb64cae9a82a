// The lifecycle of a declaration on the database side: its modification
// stamp, its copy and its removal.
#include "d112/database/D112Procedures.h"

#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"

namespace pv::database::d112 {

using namespace pv::database::procedures;

QStringList DeclarationTables()
{
    return {QStringLiteral("sv_Verificari"),      QStringLiteral("sv_AsigCoasigurati"), QStringLiteral("sv_AsigA1"),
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
}

} // namespace pv::database::d112
