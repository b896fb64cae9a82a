// _C_DoDeclaratie112(@IdDeclaratie, @ExportXML, @Inlocuieste): the payroll's
// own declaration (_D112) computed for its salary month (a month's
// declaration corrected since its last fill is replaced only with
// @Inlocuieste = 1; one another user has open, never). The month's
// declaration is the one the payroll already makes (_C_DoDeclariatie112,
// which fills the D112 side's declaration of the employer and month and
// answers its file); this procedure keeps its text and copies the employer
// block into _D112_Ang: the employer's identity and every section column
// _D112_Ang shares by name with the employer's section tables.
#include <QSet>

#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"

namespace pv::database::payroll {

using namespace pv::database::procedures;
using pv::db::DbError;

// Named (not anonymous): the library builds in unity batches, where
// anonymous namespaces of several files meet.
namespace generic_declaration {

// The condition 1 = 0 brings no rows, only the column list, so this works on an empty table too.
// The table name goes into the SQL text and cannot be bound, so pass fixed names only.
QStringList genericBlockColumns(pv::db::Connection& con, const QString& table)
{
    QStringList out;
    for (const auto& c : con.select(QStringLiteral("select * from %1 where 1 = 0").arg(table)).columns)
        out << c.name;
    return out;
}

void computeGenericDeclaration(ProcCall& call)
{
    auto& con = call.connection();
    const qint64 id = call.inInt(QStringLiteral("@IdDeclaratie"));
    const bool exportXml = call.in(QStringLiteral("@ExportXML")).toBool();
    const pv::db::Params key = params({{QStringLiteral("d"), id}});
    // A declaration that does not exist and one without a salary month both give null here, hence
    // the single message for the two cases.
    const QVariant month = con.scalar(QStringLiteral("select idLunaSalariala from _D112 where idDeclaratie = :d"), key);
    if (month.isNull())
        throw DbError(QStringLiteral("Declaratia %1 nu exista sau nu are luna salariala.").arg(id));
    // The inner join also gives the firm's IdFirma; a month whose idFG has no row in _HR_Firme
    // comes back empty and is reported as missing.
    const auto m = con.select(QStringLiteral("select L.idFG, L.An, L.Luna, G.IdFirma from _HR_LunaSalariu L "
                                             "inner join _HR_Firme G on G.idFG = L.idFG where L.IdLunaSalariu = :m"),
                              params({{QStringLiteral("m"), month}}));
    if (m.isEmpty())
        throw DbError(QStringLiteral("Luna salariala %1 nu exista.").arg(month.toInt()));
    const QVariant fg = m.rows[0][0], an = m.rows[0][1], luna = m.rows[0][2], firma = m.rows[0][3];

    pv::db::Params p;
    p.set(QStringLiteral("@IdLunaSalariu"), month);
    // Only exactly 1 asks for replacement; another number, such as 2, is passed on as 0.
    p.set(QStringLiteral("@Inlocuieste"), call.inInt(QStringLiteral("@Inlocuieste")) == 1 ? 1 : 0);
    // The called name differs from this procedure's own by one letter (Declariatie against
    // Declaratie); swapping them would make the procedure call itself. It must run before the
    // sv_soc queries below, which read what it fills.
    const pv::db::ResultSet file = con.callProcedure(QStringLiteral("_C_DoDeclariatie112"), p);
    QStringList lines;
    for (const auto& r : file.rows)
        lines << r.value(0).toString();
    // When the employer and month have several declarations, the highest id is taken, and the
    // section tables are read for that one.
    const QVariant decl = con.scalar(QStringLiteral("select max(IdDeclaratie) from sv_soc where IdFG = :fg "
                                                    "and An = :an and Luna = :l"),
                                     params({{QStringLiteral("fg"), fg}, {QStringLiteral("an"), an},
                                             {QStringLiteral("l"), luna}}));

    // The stored text holds at most 8000 characters, line breaks counted as two each. The result
    // set at the end is built from the list of lines, not from this copy.
    con.execute(QStringLiteral("update _D112 set An = :an, Luna = :l, continut = :c where idDeclaratie = :d"),
                params({{QStringLiteral("an"), an}, {QStringLiteral("l"), luna},
                        {QStringLiteral("c"), lines.join(QStringLiteral("\r\n")).left(8000)}, {QStringLiteral("d"), id}}));
    // Makes sure the block row exists so that the later update has something to change; on a
    // second run the row is kept and refilled.
    con.execute(QStringLiteral("insert into _D112_Ang (idDeclaratie) select :d where not exists "
                               "(select 1 from _D112_Ang where idDeclaratie = :d)"),
                key);

    // The block: the employer's identity, then the section columns.
    QSet<QString> block;
    // Names are kept in lower case because the two sides may spell the same column with different
    // capitals.
    for (const QString& c : genericBlockColumns(con, QStringLiteral("_D112_Ang")))
        block.insert(c.toLower());
    QStringList sets{QStringLiteral("idFirma = :firma")};
    // Starting from a copy of the key keeps :d bound for the where clause of the final update.
    pv::db::Params u = key;
    u.set(QStringLiteral("firma"), firma);
    const pv::db::Params declKey = params({{QStringLiteral("fg"), fg}, {QStringLiteral("i"), decl}});
    const auto head = con.select(QStringLiteral("select den, cif, rgCom, caen, adrSoc, telSoc, faxSoc, mailSoc, casaAng, "
                                                "datCAM from sv_soc where IdFG = :fg and IdDeclaratie = :i"),
                                 declKey);
    // Target columns in the order of the select list above: position 1 turns cif into CUI and
    // position 9 turns datCAM into dat. Change both lists together.
    const QStringList headTo{QStringLiteral("den"),    QStringLiteral("CUI"),     QStringLiteral("rgCom"),
                             QStringLiteral("caen"),   QStringLiteral("adrSoc"),  QStringLiteral("telSoc"),
                             QStringLiteral("faxSoc"), QStringLiteral("mailSoc"), QStringLiteral("casaAng"),
                             QStringLiteral("dat")};
    int n = 0;
    // Adds one assignment and its value under a fresh parameter name, so the two cannot drift
    // apart. The ten identity columns take v0 to v9 and the first section column takes v10; none
    // of these meets d or firma.
    auto put = [&](const QString& column, const QVariant& value) {
        const QString name = QStringLiteral("v%1").arg(n++);
        sets << QStringLiteral("%1 = :%2").arg(column, name);
        u.set(name, value);
    };
    // Without a sv_soc row each identity column is set to null, which clears values left by an
    // earlier run. The CUI is passed as text, except when it is null.
    for (int i = 0; i < headTo.size(); ++i)
        put(headTo[i], head.isEmpty() ? QVariant() : (i == 1 && !head.rows[0][i].isNull()
                                                         ? QVariant(head.rows[0][i].toString())
                                                         : head.rows[0][i]));
    for (const char* t : {"sv_socSecB", "sv_socSecC", "sv_socSecD", "sv_socSecE", "sv_socSecF1"}) {
        const auto rows = con.select(QStringLiteral("select * from %1 where IdFG = :fg and IdDeclaratie = :i")
                                         .arg(QString::fromLatin1(t)),
                                     declKey);
        // The loop follows the columns, not the rows, so a section without a row still has its
        // shared columns set to null.
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QString name = rows.columns[c].name;
            const QString lower = name.toLower();
            // The two keys are skipped even where the names match: IdDeclaratie here is the D112
            // side's id and would overwrite the payroll's own key in _D112_Ang.
            if (!block.contains(lower) || lower == QLatin1String("idfg") || lower == QLatin1String("iddeclaratie"))
                continue;
            // Only the first row of the section counts.
            put(name, rows.isEmpty() ? QVariant() : rows.rows[0][c]);
        }
    }
    con.execute(QStringLiteral("update _D112_Ang set %1 where idDeclaratie = :d").arg(sets.join(QStringLiteral(", "))), u);

    // The XML column is declared even when no lines are wanted, so the caller gets an empty result
    // of the same shape. The declaration and its block have been computed and stored either way;
    // @ExportXML decides only what is returned.
    pv::db::ResultSet rs;
    rs.columns = {{QStringLiteral("XML"), FieldType::String, 8000}};
    if (exportXml)
        for (const QString& l : lines)
            rs.rows.append({l});
    call.setResult(std::move(rs));
}

} // namespace generic_declaration

// The parameter names declared here are the ones the computation asks for through the call, so
// both must change together.
void registerGenericDeclarationProcedures()
{
    ProcedureRegistry::instance().add(def("_C_DoDeclaratie112",
                                          {in("@IdDeclaratie", FieldType::Integer), in("@ExportXML", FieldType::Boolean),
                                           in("@Inlocuieste", FieldType::SmallInt)},
                                          generic_declaration::computeGenericDeclaration));
}

} // namespace pv::database::payroll
