#pragma once
// The rules of payments and collections that the procedures, the reversal
// of a financial document and the demo share.

#include <QString>

#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv::payments {

struct PaymentKind;
struct PaymentSide;

// An invoice's rest, the one rule every reader shares: ValDePlata minus
// what the side's view says has been allocated (allocations of financial
// documents not cancelled, and the payments or collections typed on the
// invoice). Written into _Factura.RestDePlata under the invoice's row lock
// and returned.
Money RefreshInvoiceRest(pv::db::Connection& con, const PaymentSide& side, int spatiu, int invoice);

// The partner's row of _SoldPartener for the side: its confirmed invoices
// minus its confirmed payments or collections (leaving out one document,
// when given: one being unconfirmed or deleted).
void RecomputePartnerBalance(pv::db::Connection& con, const PaymentSide& side, int partner, int exceptSpatiu = 0,
                             int exceptDocument = 0);

// What is available of a financial document again, under its row lock:
// its value (a payment's in its invoices' currency) less what it
// allocates to invoices and what is netted with other financial
// documents, from either side. Written into ValDisponibila and returned.
Money RefreshAvailableValue(pv::db::Connection& con, int spatiu, int document);

// The demo templates' account of the money a payment or collection moves
// for the chart symbol `symbol`: a bank symbol (512...) becomes the
// document's own bank account's ledger account (ContBanca of the posting
// source), a cash symbol (531...) its desk's (ContCasa), each falling back
// to the chart's first postable account of the symbol; any other symbol
// is that postable account.
QString moneyAccountOf(pv::db::Connection& con, const char* symbol);

// A demo row of another side's: one bank document of the kind from the own
// account, confirmed, allocated to the invoice for `amount` and posted, as
// a confirming save leaves it.
void DemoSettleInvoice(pv::db::Connection& con, const PaymentKind& kind, int account, int invoice, double amount,
                       const QString& number);

} // namespace pv::payments
