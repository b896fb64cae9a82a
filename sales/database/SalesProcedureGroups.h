#pragma once
// The sales documents' procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

namespace pv::db {
class Connection;
}

namespace pv::sales {

// The client orders, own-units orders and their print notices.
void RegisterOrderProcedures();
void LoadOrderDemo(pv::db::Connection& con);

// The client invoices and their family: delivery notes, proformas, invoice-like orders.
void RegisterSalesInvoiceProcedures();
void LoadSalesInvoiceDemo(pv::db::Connection& con);
// The posting templates of the collections typed on a client invoice (made
// when missing).
void LoadInvoiceCollectionTemplates(pv::db::Connection& con);
// Advance reversals on client invoices tied to the advance invoices they
// regularise (_DoDocumenteAvansFacturaClient).
void RegisterAdvanceInvoiceProcedures();

// The agents' bonuses; the sales promotions', bonuses' and status changes'
// demo rows.
void RegisterBonusProcedures();
void LoadPromotionDemo(pv::db::Connection& con);

// The cancellations of client returns; the demo company's cancelled return.
void RegisterReturnCancellationProcedures();
void LoadReturnCancellationDemo(pv::db::Connection& con);

// The status of client invoices and the documents that change it.
void RegisterStatusChangeProcedures();
// The demo company's status change (its first client invoice made "IN").
void LoadStatusChangeDemo(pv::db::Connection& con);
// The demo company's transferred documents (client invoices of the
// transferred type -600001), one confirmed and posted.
void LoadTransferredDocumentDemo(pv::db::Connection& con);
// The client service invoices and the client contracts.
void RegisterServiceContractProcedures();
void LoadServiceContractDemo(pv::db::Connection& con);
// The returns of client service invoices.
void RegisterServiceReturnProcedures();

} // namespace pv::sales
