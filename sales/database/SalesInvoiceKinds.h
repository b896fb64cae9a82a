#pragma once
// The client invoice family: the client invoice, the client delivery note,
// the proforma and the invoice-like client order. One class implements them
// (TFBOFacturaIesireAlte); what differs between them is data, one row per
// kind: its codes, the procedures its save runs, how its totals are made,
// how it is numbered and printed, which partner balance it moves. The
// business objects read their row at creation; the database side (rights,
// the screen of a transaction type, demo templates) reads the same rows.

#include <QList>
#include <QString>

namespace pv::sales {

// How a kind's totals are made from its lines.
enum class InvoiceTotals {
    // Line VAT at four decimals, summed and rounded once to the cent;
    // reverse-charge lines ("TI" codes) add their VAT to ValTVA but not to
    // what the client pays; line values rounded to the cent.
    Invoice,
    // Base plus VAT, every line alike; the document value is their sum.
    Simple,
};

// Where a confirmed document's number comes from when it has none.
enum class InvoiceNumbering {
    Series,         // the series valid at the date (or the type's yearly counter)
    Administrative, // the invoices' administrative counter, replacing a typed number
};

// How the report file is chosen.
enum class InvoicePrint {
    Search,        // class, component, general and client suffixes, first found
    ComponentOnly, // component + general suffix + client suffix, no search
    Base,          // the document base's rule (class or component name)
};

struct SalesInvoiceKind {
    const char* kind;         // business-object kind
    const char* form;         // its screen
    const char* caption;
    const char* action;       // the main-window action
    int actionTag;
    int idTipTran;
    int idCategTran;
    const char* counter;      // counter of the document kind (not used for numbering)
    const char* description;
    const char* stockOut;     // spTran: the goods go out at confirmation (empty: none)
    bool posted;              // posted with the letter D at confirmation
    int creditSign;           // _SaveCreditDocumentIntrare @Sens on confirmation (0: none)
    bool consecutive;         // _CheckConsecutiveNumber on confirmation
    bool keepsReservations;   // a saved document holds its lines' stock (else: released at save)
    InvoiceTotals totals;
    InvoiceNumbering numbering;
    InvoicePrint print;
    bool collections;         // collections on the document
    bool costCentreCheck;     // FACTOUT-CCMANDATORY on confirmation
    bool series;              // may take a series ("Serii factura client")
    const char* generator;    // the procedure that makes invoices of it (empty: none)
};

const QList<SalesInvoiceKind>& SalesInvoiceKinds();
const SalesInvoiceKind* SalesInvoiceKindByName(const QString& kindOrForm);
const SalesInvoiceKind* SalesInvoiceKindByType(int idTipTran);

// The family's fixed values.
constexpr int TipFacturaClient = -1005;
constexpr int TipAvizClient = -12002;
constexpr int TipProforma = -400031;
constexpr int TipComandaFactura = -2026700;
// The kinds of a collection typed on a client invoice: the financial
// document type of the collection document it becomes.
constexpr int CollectionByReceipt = -819101;
constexpr int CollectionByPaymentOrder = -819102;
constexpr int CollectionByCard = -819103;
// Client invoice templates are kept under the client service invoice's type.
constexpr int TipMachetaFactura = -120002;
// The screen that allocates a client's collections to its invoices (opened
// for one client as a new allocation).
inline constexpr char AdvanceAllocationForm[] = "TFFDocFinanciarIncasareAlocari";
// The invoices read by the sales invoice viewer.
constexpr int TipFacturaVizualizare = 802;

} // namespace pv::sales

#include "platform/db/Money.h"

#include <QVariant>

namespace pv::db {
class Connection;
}

namespace pv::sales {

// The family's arithmetic, in four-decimal fixed point, every result
// rounded a half away from zero where it is kept (the documents' money rule).
// Quantity x price x (1 - discount/100) x (1 - invoice discount/100).
Money LineNet(Money quantity, Money price, Money discount, Money invoiceDiscount);
// value x rate / 100.
Money PercentOf(Money value, Money rate);
// To the cent, a half away from zero (2.345 gives 2.35).
Money RoundCents(Money value);

// Each line of a document that took goods out of stock gets its cost of
// goods sold (ValCost) from the stock entries it took: quantity x cost of
// each, summed exactly and rounded once to the ban, as the note posts it
// (607 = 371 in whole bani). The stock keeps its costs at four decimals; the
// fraction of a ban stays on the stock account until the goods are gone.
void WriteCostOfGoodsSold(db::Connection& con, const QVariant& IdSpatiu, const QVariant& IdDocument);

} // namespace pv::sales
