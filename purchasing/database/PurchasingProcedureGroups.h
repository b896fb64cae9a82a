#pragma once
// The purchasing documents' procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

#include <QtGlobal>
#include <functional>

class QDate;
class QString;

namespace pv::db {
class Connection;
}

namespace pv::purchasing {

// The supplier invoices and their family: services, goods, sponsorship, delivery notes, foreign invoices.
void RegisterPurchaseInvoiceProcedures();
void LoadPurchaseInvoiceDemo(pv::db::Connection& con);
// The posting templates of the family's kinds (value and VAT to the supplier).
void LoadPurchaseInvoiceTemplates(pv::db::Connection& con);
struct PurchaseInvoiceKind;
// The debit account of a line of an invoice of the kind, as a template
// expression over the stock documents' posting source: where the lines
// may be goods, what enters a store goes to the stock account of its
// store or product type (371 when neither has one), a service to its
// product type's expense account (the kind's own, or 628, otherwise),
// goods billed before they arrive to the invoices to receive (408), which
// the NIR that receives them clears; other kinds post on their own account.
QString DemoPurchaseLineAccount(pv::db::Connection& con, const PurchaseInvoiceKind& kind);
struct PurchaseInvoiceKind;
// One confirmed, posted demo invoice of a kind with one line; `beforePosting`
// adds rows of the line (its id given) before the posting runs.
int DemoPurchaseInvoice(pv::db::Connection& con, const PurchaseInvoiceKind& kind, const QDate& day, int partner, int product,
                        double quantity, double price, double vatRate, const QString& number,
                        const std::function<void(qint64 line)>& beforePosting = {});

// The supplier service invoices and their not-yet-received forms, the
// leasing contracts: procedures, posting templates, demo rows.
void RegisterServiceInvoiceProcedures();
void LoadServiceInvoiceTemplates(pv::db::Connection& con, int noteType);
void LoadServiceInvoiceDemo(pv::db::Connection& con);
void RegisterLeasingProcedures();
void RegisterContractProcedures();
// Purchase requests, supplier contracts and the cession take-over.
void RegisterRequestProcedures();
void LoadRequestDemo(pv::db::Connection& con);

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
