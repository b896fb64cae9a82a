// The cancellations of client returns:
//   _DoTranAnulareReturClient      a goods invoice return (807): the checks
//                                  of an incoming document's cancellation
//                                  (none of the returned goods gone out
//                                  again), then the return's credit;
//   _DoTranAnulareReturServClient  a service invoice return (-120149): the
//                                  service cancellation's checks (not dated
//                                  before the return), then its credit.
// A return's credit is its financial document (the client's money to be
// allocated against invoices). One already allocated holds the return;
// otherwise it is marked cancelled with nothing left to allocate, so the
// client keeps no credit of a return that no longer stands.
#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"
#include "sales/database/SalesProcedureGroups.h"

namespace pv::sales {

using pv::database::procedures::def;
using pv::database::procedures::documentKeyParams;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::ProcCall;
using pv::db::params;

namespace retcancel {

void dropReturnCredit(Connection& con, qint64 spatiu, const QVariant& cancellation)
{
    const auto key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), cancellation}});
    const QVariant returned =
        con.scalar(QStringLiteral("select IdDocumentAnulat from _AnulareDocument where IdSpatiu = :s and IdDocument = :d"), key);
    if (returned.isNull())
        throw DbError(QStringLiteral("Alegeti documentul anulat!"));
    const auto ret = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("r"), returned}});
    if (con.scalar(QStringLiteral("select count(*) from _DocumentFinanciar F inner join _Document D on "
                                  "D.IdSpatiu = F.IdSpatiu and D.IdDocument = F.IdDocument and D.IdTipTran = F.IdTipDocument "
                                  "where F.IdSpatiu = :s and F.IdDocument = :r and F.IsAlocat = 1"),
                   ret)
            .toInt()
        > 0)
        throw DbError(QStringLiteral("Creditul returului a fost alocat; returul nu se poate anula!"));
    con.execute(QStringLiteral("update _DocumentFinanciar set IsAnulat = 1, ValDisponibila = 0 where IdSpatiu = :s "
                               "and IdDocument = :r and IdTipDocument = (select D.IdTipTran from _Document D "
                               "where D.IdSpatiu = :s and D.IdDocument = :r)"),
                ret);
}

void cancelReturn(ProcCall& call, const char* checks)
{
    Connection& con = call.connection();
    db::Params key;
    key.set(QStringLiteral("@IdSpatiu"), call.in(QStringLiteral("@IdSpatiu")));
    key.set(QStringLiteral("@IdDocument"), call.in(QStringLiteral("@IdDocument")));
    con.callProcedure(QLatin1String(checks), key);
    dropReturnCredit(con, call.inInt(QStringLiteral("@IdSpatiu")), call.in(QStringLiteral("@IdDocument")));
}

void anulareReturClient(ProcCall& call) { cancelReturn(call, "_DoTranDocAnulareIntrare"); }
void anulareReturServClient(ProcCall& call) { cancelReturn(call, "_DoTranServAnulare"); }

} // namespace retcancel

void RegisterReturnCancellationProcedures()
{
    auto& r = db::ProcedureRegistry::instance();
    r.add(def("_DoTranAnulareReturClient", documentKeyParams(), retcancel::anulareReturClient));
    r.add(def("_DoTranAnulareReturServClient", documentKeyParams(), retcancel::anulareReturServClient));
}

} // namespace pv::sales
