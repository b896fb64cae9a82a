/*
 * Stores a formula attribute and its parameters through the given connection, then has a stored
 * procedure process the attribute by its id.
 */
#pragma once
// A formula attribute saved as its screen saves it: the attribute and its
// parameters ("Name type"), then _C_DoAttrFunction.
#include <QStringList>

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::test {

inline void addFormulaAttribute(db::Connection& con, int id, const QString& cod, const QString& formula,
                                const QString& type, const QStringList& parameters = {})
{
    // The :cod value is bound once and used twice, so Denumire and Cod hold the same text.
    con.execute(QStringLiteral("insert into _C_Attribute (IdAttribute, Denumire, Formula, Cod, Tabela, AttributeType) "
                               "values (:id, :cod, :f, :cod, 'D', :t)"),
                db::params({{QStringLiteral("id"), id},
                            {QStringLiteral("cod"), cod},
                            {QStringLiteral("f"), formula},
                            {QStringLiteral("t"), type}}));
    // Each entry is split at its first space only, so a type may itself contain spaces: "Pret
    // numeric(18, 2)" gives ParamName "Pret" and ParamType "numeric(18, 2)".
    for (const QString& p : parameters)
        con.execute(QStringLiteral("insert into _C_AttributeParam (ParamName, IdAttribute, ParamType) "
                                   "values (:n, :id, :t)"),
                    db::params({{QStringLiteral("n"), p.section(QLatin1Char(' '), 0, 0)},
                                {QStringLiteral("id"), id},
                                {QStringLiteral("t"), p.section(QLatin1Char(' '), 1)}}));
    // The procedure is handed nothing but the id, so the attribute and parameter rows have to be
    // inserted before this call.
    db::Params call;
    call.set(QStringLiteral("@IdAttribute"), id);
    con.callProcedure(QStringLiteral("_C_DoAttrFunction"), call);
}

} // namespace pv::test
