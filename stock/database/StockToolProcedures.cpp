// The database side of forecast approval, text correction, own-units notes,
// shelves and returned notes: the posting step of the incoming notes that
// take goods back from own work points, the undoing of their claims, and
// the demo rows of their screens.
#include "stock/database/StockProcedureGroups.h"
#include "stock/database/StockToolDemo.h"

#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Procedures.h"

namespace pv::stock {

using pv::db::Connection;
using pv::db::DbError;
using pv::db::params;

namespace {

// _DoTranDocReturIesire: the documents' posting step, after checking that
// every line of the note takes back an outgoing transaction line of a
// confirmed, uncancelled note sent to the same work point.
void checkReturnedLines(pv::db::ProcCall& call)
{
    Connection& con = call.connection();
    const auto stray = con.select(
        QStringLiteral(
            "select E.IdElemDocument from _ElemDocument E "
            "inner join _Document N on N.IdSpatiu = E.IdSpatiu and N.IdDocument = E.IdDocument "
            "where E.IdSpatiu = :s and E.IdDocument = :d and not exists ("
            "  select 1 from _ElemTranReturAviz C "
            "  inner join _ElemTranzactie T on T.IdSpatiu = C.IdSpatiuTran and T.IdElemTran = C.IdElemTranReturnat "
            "  inner join _Document O on O.IdSpatiu = T.IdSpatiu and O.IdDocument = T.IdDocument "
            "  where C.IdSpatiu = E.IdSpatiu and C.IdElemDocument = E.IdElemDocument and T.Sens = -1 "
            "    and O.IdTipTran = 813 and O.IsConfirmat = 1 and O.IdPunctLucru = N.IdPunctLucru "
            "    and not exists (select 1 from _AnulareDocument A "
            "                    where A.IdSpatiu = O.IdSpatiu and A.IdDocumentAnulat = O.IdDocument))"),
        params({{QStringLiteral("s"), call.in(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("d"), call.in(QStringLiteral("@IdDocument"))}}));
    if (stray.rowCount() > 0)
        throw DbError(QStringLiteral("Linia %1 nu primeste inapoi marfa unui aviz de iesire confirmat catre punctul "
                                     "de lucru al avizului!")
                          .arg(stray.rows[0][0].toString()));
}

} // namespace

void PostReturnedOwnUnitsNote(pv::db::ProcCall& call)
{
    checkReturnedLines(call);
    const pv::db::ProcedureDef* base = pv::db::ProcedureRegistry::instance().findBelow(QStringLiteral("_DoTranDoc"));
    if (!base)
        throw DbError(QStringLiteral("Procedura _DoTranDoc nu este inregistrata!"));
    base->body(call);
}

void RegisterStockToolProcedures()
{
    RegisterForecastProcedures();
    // A deleted note gives its transaction lines back to be taken again.
    pv::documents::registerReversalStep(
        QStringLiteral("_ElemTranReturAviz"),
        [](Connection& con, const pv::documents::DocumentRef& doc, pv::documents::Reversal what) {
            if (what != pv::documents::Reversal::Delete || doc.kind.letter.compare(QLatin1String("D"), Qt::CaseInsensitive))
                return;
            con.execute(QStringLiteral("delete from _ElemTranReturAviz where IdSpatiu = :s and IdElemDocument in "
                                       "(select IdElemDocument from _ElemDocument where IdSpatiu = :s and "
                                       "IdDocument = :d)"),
                        params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("d"), doc.idDocument}}));
        });
}

void LoadStockToolDemo(Connection& con)
{
    loadStockToolDemo(con);
    LoadForecastDemo(con);
}

} // namespace pv::stock
