#pragma once
// The payment and collection family: every kind is one class
// (TFBODocFinanciarAlocare, on the financial document base) and a row here:
// its codes, its side (a payment "O" to suppliers or a collection "I" from
// clients), whether it is a bank document, the questions its confirmation
// asks, the money account its posting moves. The business objects read
// their row at creation; the database side (kinds of financial documents,
// the screen of a transaction type, demo templates) reads the same rows.

#include <QList>
#include <QString>

namespace pv::payments {

// One side of the family: what a payment and a collection do differently.
struct PaymentSide {
    char sens;                   // 'O' a payment, 'I' a collection
    const char* allocationTable; // one row per allocated invoice
    const char* momentTable;     // the allocation's date
    const char* allocatedView;   // what has been allocated of each invoice
    const char* invoiceTypes;    // the invoices it may pay or collect (a list for "in (...)")
    const char* partnerAccount;  // the partner account of the demo chart
    const char* balanceTip;      // _SoldPartener.Tip and @Tip of the partner credit
    double restAbove;            // an invoice is open while its rest is above this
};

const PaymentSide& PaymentSideOf(char sens);

struct PaymentKind {
    const char* kind;    // business-object kind
    const char* form;    // its screen
    const char* caption;
    const char* action;  // the main-window action
    int idTipTran;       // IdTipDocument of its documents
    char sens;           // 'O' payment, 'I' collection
    const char* name;    // the kind's name among the financial document kinds
    bool bank;           // a bank document (_DocumentBanca)
    bool askRest;        // confirming asks about a rest left unallocated
    bool allowNegative;  // the value need only differ from zero
    const char* moneyAccount; // the demo chart's account of the money moved
    // A kind on a class of its own (registered by its folder), else the
    // family's class and screen.
    const char* boClass = nullptr;
    const char* formClass = nullptr;
    // The number counter of a kind numbered on confirmation.
    const char* numberCounter = nullptr;
};

const QList<PaymentKind>& PaymentKinds();
const PaymentKind* PaymentKindByName(const QString& kindOrForm);
const PaymentKind* PaymentKindByType(int idTipTran);

// Fixed values of the family.
constexpr int TipPlataBanca = 2032;
constexpr int TipIncasareBanca = -250;
// The default kind of bank document, and the promissory note.
constexpr int TipDocBancaOrdinPlata = 1602;
constexpr int TipDocBancaBiletOrdin = -100;
// Document actions of a promissory note.
constexpr int ActiuneDepunereBO = -4;
constexpr int ActiuneIncasareBO = -3;
// The advance closing documents: they settle invoices from the rest of an
// earlier payment or collection; neither moves the partner's balance.
constexpr int TipInchidereAvansPlata = -12003;
constexpr int TipInchidereAvansIncasare = -12004;
// Payments allocated to the cost-centre lines of supplier invoices.
constexpr int TipPlataCentruCost = -1000132;
// A rest below half a cent is nothing.
constexpr double RestTolerance = 0.005;

} // namespace pv::payments
