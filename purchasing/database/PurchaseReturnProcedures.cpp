// The database side of the cancellations of incoming documents and of the
// returns to the supplier. The database, not the screen, decides what may
// be cancelled or returned: the source document is locked and checked
// inside the save (of two sessions the second waits, then is refused), an
// invoice with goods consumed or with a return standing on it is not
// cancelled, and a return never takes more than its source brought in.
// The stock moves through the stock model (_DoStocAnulare, _DoStocTranOut).
#include "purchasing/database/PurchasingProcedureGroups.h"

#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "purchasing/database/PurchaseReturnDatabase.h"

namespace pv::purchasing {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace returns_db {

db::Params docKeyOf(qint64 spatiu, const QVariant& document)
{
    return params({{QStringLiteral("s"), spatiu}, {QStringLiteral("d"), document}});
}

db::Params procKey(qint64 spatiu, const QVariant& document)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdDocument"), document);
    return p;
}

// The document a cancellation stands on.
QVariant cancelledOf(Connection& con, qint64 spatiu, const QVariant& cancellation)
{
    return con.scalar(QStringLiteral("select IdDocumentAnulat from _AnulareDocument where IdSpatiu = :s and IdDocument = :d"),
                      docKeyOf(spatiu, cancellation));
}

// The returns standing on a document that are not cancelled themselves,
// confirmed or not: a cancellation would leave them returning goods of a
// document that no longer counts.
void refuseLiveReturns(Connection& con, qint64 spatiu, const QVariant& document)
{
    QStringList numbers;
    for (const auto& r : con.select(QStringLiteral("select coalesce(D.NumarDocument, cast(D.IdDocument as varchar(20))), "
                                                   "D.IsConfirmat from _ReturDocument R inner join _Document D "
                                                   "on D.IdSpatiu = R.IdSpatiu and D.IdDocument = R.IdDocument "
                                                   "where R.IdSpatiu = :s and R.IdDocumentReturnat = :d and not exists "
                                                   "(select 1 from _AnulareDocument A where A.IdSpatiu = R.IdSpatiu "
                                                   "and A.IdDocumentAnulat = R.IdDocument) order by D.IdDocument"),
                                    docKeyOf(spatiu, document))
                             .rows)
        numbers << (r[1].toInt() == 1 ? r[0].toString() : r[0].toString() + QStringLiteral(" neconfirmat"));
    if (!numbers.isEmpty())
        throw DbError(QStringLiteral("Documentul are retururi (%1); stergeti sau anulati intai returul!")
                          .arg(numbers.join(QStringLiteral(", "))));
}

// _DoTranDocAnulareIntrare: the cancellation of an incoming document. The
// shared checks of a cancellation (the cancelled head locked, of the type
// the cancellation takes, confirmed, not cancelled by another document),
// then no live return stands on it and none of the goods it brought in has
// gone out since (the stock model's reversal refuses it too, counting what
// is reserved; this names the document).
void doTranDocAnulareIntrare(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QVariant document = call.in(QStringLiteral("@IdDocument"));
    db::Params key = procKey(spatiu, document);
    con.callProcedure(QStringLiteral("_DoTranDocAnulareIesire"), key);
    const QVariant cancelled = cancelledOf(con, spatiu, document);
    refuseLiveReturns(con, spatiu, cancelled);
    const db::ResultSet taken = con.select(QStringLiteral("select min(P.Nume) from _ElemTranOutXIn X "
                                                          "inner join _ElemTranzactie ET on ET.IdSpatiu = X.IdSpatiu "
                                                          "and ET.IdElemTran = X.IdElemTranIn "
                                                          "inner join _Produs P on P.IdProdus = ET.IdProdus "
                                                          "where ET.IdSpatiu = :s and ET.IdDocument = :d"),
                                           docKeyOf(spatiu, cancelled));
    if (!taken.isEmpty() && !taken.rows[0][0].isNull())
        throw DbError(QStringLiteral("Marfa intrata cu documentul anulat a fost consumata (%1); documentul nu se poate anula!")
                          .arg(taken.rows[0][0].toString()));
}

// _DoTranServAnulare: the cancellation of a service document (a supplier
// service invoice or its return): the shared checks, no live return, and
// a cancellation dated no earlier than the document it cancels.
void doTranServAnulare(ProcCall& call)
{
    Connection& con = call.connection();
    const qint64 spatiu = call.inInt(QStringLiteral("@IdSpatiu"));
    const QVariant document = call.in(QStringLiteral("@IdDocument"));
    db::Params key = procKey(spatiu, document);
    con.callProcedure(QStringLiteral("_DoTranDocAnulareIesire"), key);
    const QVariant cancelled = cancelledOf(con, spatiu, document);
    refuseLiveReturns(con, spatiu, cancelled);
    const db::ResultSet dates = con.select(QStringLiteral("select C.DataDocument, S.DataDocument from _Document C, _Document S "
                                                          "where C.IdSpatiu = :s and C.IdDocument = :c "
                                                          "and S.IdSpatiu = :s and S.IdDocument = :d"),
                                           params({{QStringLiteral("s"), spatiu},
                                                   {QStringLiteral("c"), document},
                                                   {QStringLiteral("d"), cancelled}}));
    if (!dates.isEmpty() && !dates.rows[0][0].isNull() && !dates.rows[0][1].isNull()
        && dates.rows[0][0].toDateTime().date() < dates.rows[0][1].toDateTime().date())
        throw DbError(QStringLiteral("Data anularii nu poate fi mai mica decat data documentului anulat!"));
}

} // namespace returns_db

void RegisterPurchaseReturnProcedures()
{
    auto& r = ProcedureRegistry::instance();
    r.add(def("_DoTranDocAnulareIntrare", documentKeyParams(), returns_db::doTranDocAnulareIntrare));
    r.add(def("_DoTranServAnulare", documentKeyParams(), returns_db::doTranServAnulare));
    RegisterSupplierReturnProcedures();
}

void LoadPurchaseReturnDemo(pv::db::Connection& con) { loadPurchaseReturnDemo(con); }

} // namespace pv::purchasing
