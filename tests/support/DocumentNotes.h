#pragma once
// The lines of the notes a primary document's posting wrote, as an
// accountant reads them: "debit|credit|value in bani", one per line,
// ordered by the accounts. The document by its column of _C_DocXDocument
// ("IdDocument", "IdDocumentFinanciar", "IdDocumentMF", ...).
#include <QStringList>

#include "platform/db/Connection.h"

namespace pv::test {

inline QStringList DocumentNoteLines(pv::db::Connection& con, const QString& linkColumn, int document)
{
    QStringList out;
    const auto rs = con.select(
        QStringLiteral("select DA.Symbol, CA.Symbol, cast(round(L.DebitValue * 100) as integer) from _C_DocXDocument X "
                       "join _C_AccountingNote_All N on N.IdDoc = X.IdDoc join _C_AccountingNoteDetail L "
                       "on L.IdSpatiu = N.IdSpatiu and L.IdAccountingNote = N.IdAccountingNote "
                       "join _C_Account DA on DA.IdAccount = L.IdDebitAccount "
                       "join _C_Account CA on CA.IdAccount = L.IdCreditAccount "
                       "where X.%1 = :d order by DA.Symbol, CA.Symbol")
            .arg(linkColumn),
        pv::db::params({{QStringLiteral("d"), document}}));
    for (const auto& r : rs.rows)
        out << QStringLiteral("%1|%2|%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
    return out;
}

} // namespace pv::test
