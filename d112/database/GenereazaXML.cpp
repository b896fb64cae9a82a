// sv_GenereazaXML: the declaration file's text as rows of one column, one
// line a row. The structure comes from the layout of the form's version
// (DeclarationText.h), which the subsystem makes from its field catalogue.
#include "d112/database/D112Procedures.h"
#include "d112/database/DeclarationText.h"
#include "database/procedures/Procedures.h"
#include "platform/db/DbTypes.h"

namespace pv::database::d112 {

using namespace pv::database::procedures;
using pv::db::DbError;

namespace {

// The layout depends on the declaration's year and month, so the header row is read first, then
// the layout is picked, and only then is the text built. Each failed check throws before
// setResult, so the caller gets the whole text or an error, not part of the lines.
void generateXml(ProcCall& call)
{
    auto& con = call.connection();
    const int fg = int(call.inInt(QStringLiteral("@IdFG")));
    const int decl = int(call.inInt(QStringLiteral("@IdDeclaratie")));
    // Blanks at the ends and letter case do not matter: " duk " counts as DUK. The error text
    // shows the value as it was passed in.
    const QString tip = call.inString(QStringLiteral("@Tip")).trimmed().toUpper();
    if (tip != QLatin1String("PDF") && tip != QLatin1String("DUK"))
        throw DbError(QStringLiteral("sv_GenereazaXML: tipul fisierului trebuie sa fie PDF sau DUK, nu \"%1\"")
                          .arg(call.inString(QStringLiteral("@Tip"))));

    const pv::db::ResultSet period =
        con.select(QStringLiteral("select An, Luna from sv_soc where IdFG = :IdFG and IdDeclaratie = :IdDeclaratie"),
                   params({{QStringLiteral("IdFG"), fg}, {QStringLiteral("IdDeclaratie"), decl}}));
    if (period.isEmpty())
        throw DbError(QStringLiteral("Declaratia %1 a angajatorului %2 nu exista.").arg(decl).arg(fg));
    // The source can be unset; this test turns that into an error that names the cause before the
    // source is called.
    const auto& source = pv::d112::declarationLayoutSource();
    if (!source)
        throw DbError(QStringLiteral("sv_GenereazaXML: structura fisierului declaratiei nu este inregistrata."));
    const pv::d112::DeclarationLayout layout =
        source(period.value(0, QStringLiteral("An")).toInt(), period.value(0, QStringLiteral("Luna")).toInt());

    pv::db::ResultSet rs;
    // The column width and the line limit given to buildDeclarationText are the same 800 and must
    // change together, or a line could outgrow its row.
    rs.columns = {{QStringLiteral("strXML"), FieldType::String, 800}};
    const QStringList lines = pv::d112::buildDeclarationText(con, layout, fg, decl, tip, 800);
    rs.rows.reserve(lines.size());
    for (const QString& line : lines)
        rs.rows.append(QVector<QVariant>{line});
    call.setResult(std::move(rs));
}

} // namespace

// The parameter names must stay the ones generateXml reads.
void registerFileProcedures()
{
    ProcedureRegistry::instance().add(def("sv_GenereazaXML",
                                          {in("@IdFG", FieldType::Integer), in("@IdDeclaratie", FieldType::Integer),
                                           in("@Tip", FieldType::String, 10)},
                                          generateXml));
}

} // namespace pv::database::d112
