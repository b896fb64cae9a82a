// The database side of payments per cost centre: their allocations to the
// cost-centre lines of supplier invoices grouped onto the invoices.
#include "database/procedures/Procedures.h"
#include "framework/documents/database/DocumentKinds.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentProcedures.h"
#include "payments/database/PaymentsProcedureGroups.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

#include <QSet>

namespace pv::payments {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;

namespace costcentrepay {

// _GrupeazaPlataPeFactura: the document's allocation rows to invoices are
// made again from its cost-centre lines (one per invoice, their sum, dated
// on the document), and every invoice that had or has such a row gets its
// rest again. A cost-centre line allocated past its value by documents not
// cancelled (another document took it meanwhile) is refused. It runs at
// every save: the rows are written from the lines, never by difference.
void grupeazaPlataPeFactura(ProcCall& call)
{
    Connection& con = call.connection();
    const int spatiu = int(call.inInt(QStringLiteral("@IdSpatiu")));
    const int document = int(call.inInt(QStringLiteral("@IdDocumentFinanciar")));
    const db::Params key = params({{QStringLiteral("s"), spatiu}, {QStringLiteral("f"), document}});
    // The lines' row locks, then what every document took of them.
    const db::ResultSet over = con.select(
        QStringLiteral("select V.IdElemDocumentXCentruCost from _vwFacturaRestDePlataCentruCost V "
                       "inner join _vw_DocumentCentruCost C on C.IdSpatiu = V.IdSpatiu and C.IdElemDocumentXCentruCost = V.IdElemDocumentXCentruCost "
                       "where V.IdSpatiu = :s and V.IdElemDocumentXCentruCost in (select A.IdElemDocumentXCentruCost from "
                       "_DocumentFinanciarXDocumentCentruCost A where A.IdSpatiu = :s and A.IdDocumentFinanciar = :f) "
                       "and V.AlocateCC > round(C.ValoareTVA, 2) + 0.005"),
        key);
    if (!over.isEmpty())
        throw DbError(QStringLiteral("Restul liniei de centru de cost %1 a fost alocat intre timp de alt document! Recititi facturile.")
                          .arg(over.rows[0][0].toString()));
    QSet<int> invoices;
    for (const auto& r : con.select(QStringLiteral("select IdDocument from _DocPlataXFactIn where IdSpatiu = :s and IdDocumentFinanciar = :f"), key)
                             .rows)
        invoices.insert(r[0].toInt());
    con.execute(QStringLiteral("delete from _DocPlataXFactInMomentOperare where IdSpatiu = :s and IdDocumentFinanciar = :f"), key);
    con.execute(QStringLiteral("delete from _DocPlataXFactIn where IdSpatiu = :s and IdDocumentFinanciar = :f"), key);
    con.execute(QStringLiteral("insert into _DocPlataXFactIn (IdSpatiu, IdDocumentFinanciar, IdDocument, Valoare, EchivalentValuta) "
                               "select IdSpatiu, IdDocumentFinanciar, IdDocument, sum(ValoareAlocata), sum(EchivalentValuta) "
                               "from _DocumentFinanciarXDocumentCentruCost where IdSpatiu = :s and IdDocumentFinanciar = :f "
                               "group by IdSpatiu, IdDocumentFinanciar, IdDocument"),
                key);
    con.execute(QStringLiteral("insert into _DocPlataXFactInMomentOperare (IdSpatiu, IdDocumentFinanciar, IdDocument, MomentOperare) "
                               "select A.IdSpatiu, A.IdDocumentFinanciar, A.IdDocument, F.Data from _DocPlataXFactIn A "
                               "inner join _DocumentFinanciar F on F.IdSpatiu = A.IdSpatiu and F.IdDocumentFinanciar = A.IdDocumentFinanciar "
                               "where A.IdSpatiu = :s and A.IdDocumentFinanciar = :f"),
                key);
    for (const auto& r : con.select(QStringLiteral("select IdDocument from _DocPlataXFactIn where IdSpatiu = :s and IdDocumentFinanciar = :f"), key)
                             .rows)
        invoices.insert(r[0].toInt());
    for (int invoice : std::as_const(invoices))
        RefreshInvoiceRest(con, PaymentSideOf('O'), spatiu, invoice);
}

// A deleted financial document loses its cost-centre lines with its other
// allocations (the payments' own step gives the invoices their rests back).
void removeCostCentreLines(Connection& con, const documents::DocumentRef& doc, documents::Reversal what)
{
    if (what != documents::Reversal::Delete || doc.kind.letter.compare(QStringLiteral("DF"), Qt::CaseInsensitive) != 0)
        return;
    con.execute(QStringLiteral("delete from _DocumentFinanciarXDocumentCentruCost where IdSpatiu = :s and IdDocumentFinanciar = :f"),
                params({{QStringLiteral("s"), doc.idSpatiu}, {QStringLiteral("f"), doc.idDocument}}));
}

} // namespace costcentrepay

void RegisterCostCentrePaymentProcedures()
{
    ProcedureRegistry::instance().add(def("_GrupeazaPlataPeFactura",
                                          {in("@IdSpatiu", FieldType::Integer), in("@IdDocumentFinanciar", FieldType::Integer)},
                                          costcentrepay::grupeazaPlataPeFactura));
    documents::registerReversalStep(QStringLiteral("cost-centre allocations"), costcentrepay::removeCostCentreLines);
}

} // namespace pv::payments
