// The client service invoice returns' procedures:
//   _StocReturServiciiClient   the invoice's lines with what is left to return
//   _CheckReturServiciiClient  no invoice line returned beyond what was invoiced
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

namespace serviceretprocs {

// What the returns of an invoice line claim: every return line linked to
// it whose return is neither cancelled nor undone by a cancellation.
const char* const kReturned =
    "select X.IdSpatiu, X.IdElemDocument, sum(RE.CantDoc) as Returnat from _ElemDocumentXElemDocument X "
    "inner join _ElemDocument RE on RE.IdSpatiu = X.IdSpatiuChild and RE.IdElemDocument = X.IdElemDocumentChild "
    "inner join _Document RD on RD.IdSpatiu = RE.IdSpatiu and RD.IdDocument = RE.IdDocument "
    "where RD.IdTipTran = -120149 and coalesce(RD.IsAnulat, 0) = 0 "
    "and not exists (select 1 from _AnulareDocument A where A.IdSpatiu = RD.IdSpatiu and A.IdDocumentAnulat = RD.IdDocument) "
    "group by X.IdSpatiu, X.IdElemDocument";

// Shows what can still be returned from the invoice named by @IdSpatiu and @IdDocument. It takes
// no lock, so the figures are a snapshot that another session may use up; checkReturn repeats the
// sum under a lock. Returns that are not confirmed count too, since kReturned does not test
// IsConfirmat.
void returnable(ProcCall& call)
{
    // The left join keeps lines with no return, and coalesce turns their missing sum into 0. With
    // 10 invoiced and returns of 3 and 4, CantRet is 7 and CantRamasa 3; once 10 are returned the
    // difference is 0 and the line drops out. The casts give the constant null columns a definite
    // type.
    call.resultFromQuery(
        QStringLiteral("select ED.IdSpatiu, ED.IdElemDocument, ED.IdProdus, P.Nume as Produs, ED.Descriere, ED.CantDoc, "
                       "coalesce(R.Returnat, 0) as CantRet, ED.CantDoc - coalesce(R.Returnat, 0) as CantRamasa, ED.ProcDisc, "
                       "ED.BBD, ED.Lot, ED.PretCuDisc, ED.PretFaraDisc, ED.ProcTVA, cast(null as integer) as IdGestiune, "
                       "cast(null as varchar(40)) as Gestiune, cast(null as integer) as IdElemTran, cast(0 as numeric(19,4)) as Cost "
                       "from _ElemDocument ED inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "left join (%1) R on R.IdSpatiu = ED.IdSpatiu and R.IdElemDocument = ED.IdElemDocument "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d and ED.CantDoc - coalesce(R.Returnat, 0) > 0 "
                       "order by ED.IdElemDocument")
            .arg(QLatin1String(kReturned)),
        params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}}));
}

// Here @IdDocument is the return, not the invoice. Its lines and their links must already be
// stored, because the sums are read from the tables. Success yields no result; excess ends in a
// DbError.
void checkReturn(ProcCall& call)
{
    Connection& con = call.connection();
    const auto key = params({{QStringLiteral("s"), call.inInt(QStringLiteral("@IdSpatiu"))},
                             {QStringLiteral("d"), call.inInt(QStringLiteral("@IdDocument"))}});
    // The returned invoice is locked: two sessions returning from it take
    // turns, and the second counts the first's lines.
    con.execute(QStringLiteral("update _Document set IdTipTran = IdTipTran where IdSpatiu = :s and IdDocument = "
                               "(select IdDocumentReturnat from _ReturDocument where IdSpatiu = :s and IdDocument = :d)"),
                key);
    // The subselect narrows the check to invoice lines this return touches, while R sums every
    // live return of them. With 10 invoiced and 7 returned earlier, a return of 3 gives 10 > 10
    // and passes; a return of 4 gives 11 and is caught.
    const auto over = con.select(
        QStringLiteral("select P.Nume, ED.CantDoc, R.Returnat from _ElemDocument ED inner join (%1) R on R.IdSpatiu = ED.IdSpatiu "
                       "and R.IdElemDocument = ED.IdElemDocument inner join _Produs P on P.IdProdus = ED.IdProdus "
                       "where ED.IdSpatiu = :s and ED.IdElemDocument in (select X.IdElemDocument from _ElemDocumentXElemDocument X "
                       "inner join _ElemDocument RE on RE.IdSpatiu = X.IdSpatiuChild and RE.IdElemDocument = X.IdElemDocumentChild "
                       "where RE.IdSpatiu = :s and RE.IdDocument = :d) and R.Returnat > ED.CantDoc")
            .arg(QLatin1String(kReturned)),
        key);
    // Only the first offending line is named. The select yields name, invoiced, returned, but the
    // message wants returned before invoiced, hence the index order 0, 2, 1.
    if (!over.isEmpty())
        throw DbError(QStringLiteral("Cantitatea returnata din %1 (%2) depaseste cantitatea facturata (%3)!")
                          .arg(over.rows[0][0].toString(), over.rows[0][2].toString(), over.rows[0][1].toString()));
}

} // namespace serviceretprocs

// Both procedures share one parameter list, yet the key means the invoice for the first and the
// return for the second.
void RegisterServiceReturnProcedures()
{
    auto& r = db::ProcedureRegistry::instance();
    r.add(def("_StocReturServiciiClient", documentKeyParams(), serviceretprocs::returnable));
    r.add(def("_CheckReturServiciiClient", documentKeyParams(), serviceretprocs::checkReturn));
}

} // namespace pv::sales
