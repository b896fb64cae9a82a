#pragma once
// The purchasing documents' procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

namespace pv::db {
class Connection;
}

namespace pv::purchasing {

// The supplier invoices and their family: services, goods, sponsorship, delivery notes, foreign invoices.
void RegisterPurchaseInvoiceProcedures();
void LoadPurchaseInvoiceDemo(pv::db::Connection& con);
// The posting templates of the family's kinds (value and VAT to the supplier).
void LoadPurchaseInvoiceTemplates(pv::db::Connection& con);

// The goods purchase invoice, the own-location incoming note, the NIR and the customs declaration.
void RegisterReceiptProcedures();
void LoadReceiptDemo(pv::db::Connection& con);

// The cancellations of incoming documents and the returns to the supplier.
void RegisterPurchaseReturnProcedures();
void LoadPurchaseReturnDemo(pv::db::Connection& con);

// Supplier orders and offers, the supply orders from forecast, and their demo orders.
void RegisterSupplierOrderProcedures();
void LoadSupplierOrderDemo(pv::db::Connection& con);

} // namespace pv::purchasing
