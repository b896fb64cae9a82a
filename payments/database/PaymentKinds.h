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

// What has been allocated of the invoice whose key (IdSpatiu, IdDocument)
// the statement's `alias` carries: the side's view (allocatedView) written
// out as an expression. A statement that lists or checks thousands of
// invoices uses it instead of joining the view: SQLite joins the view
// through a second seek into the invoices for every row (an UPDATE ... FROM
// the view even through a table of the joined rows), a third of the
// statement's time; the sums themselves are the view's. Both say the same:
// a change to one is a change to the other.
QString AllocatedSumOf(const PaymentSide& side, const QString& alias);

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
    // The business object's and the screen's classes of the kind (the
    // allocating documents' when not named).
    const char* boClass = "TFBODocFinanciarAlocare";
    const char* formClass = "TFFDocFinanciar";
    // A cash document (_DocumentCasa): its cash desk's currency is the
    // document's.
    bool cash = false;
    // The account the demo template posts against the money (the side's
    // partner account when not named).
    const char* counterAccount = nullptr;
    // A screen over documents of several kinds (the later allocation): no
    // transaction type, no documents of its own.
    bool allocationScreen = false;
    // The number counter of a kind numbered on confirmation.
    const char* numberCounter = nullptr;
    // A kind paid from an own bank account or from a cash desk: the demo
    // chart's account of the money of a document with a desk
    // (`moneyAccount` the bank's).
    const char* deskAccount = nullptr;
};

const QList<PaymentKind>& PaymentKinds();
const PaymentKind* PaymentKindByName(const QString& kindOrForm);
const PaymentKind* PaymentKindByType(int idTipTran);

// Fixed values of the family.
constexpr int TipPlataBanca = 2032;
// The state budget: the supplier of the debts to the state budget (marked
// neither supplier nor client; the supplier payments list it by its id).
constexpr int FirmaBugetStat = -100001;
constexpr int TipIncasareBanca = -250;
// The closing of a promissory note received from a client or given to a
// supplier.
constexpr int TipIncasareInchidereBO = -371;
constexpr int TipPlataInchidereBO = -372;
// Miscellaneous closing of invoices, and the other payments and
// collections by cash and by bank.
constexpr int TipPlataDiverse = -1020;
constexpr int TipIncasareDiverse = -1021;
constexpr int TipAltePlatiCash = -110119;
constexpr int TipAltePlatiBanca = -110120;
constexpr int TipAlteIncasariCash = -110121;
constexpr int TipAlteIncasariBanca = -110122;
// The explanations' dictionary of the other financial documents.
constexpr int DicExplicatieDocFin = -23;
// The operation of a document naming a person.
constexpr int OperatiePersoanaPlata = -120035;
constexpr int OperatiePersoanaIncasare = -11101000;
// A month of a payment spread over months.
constexpr int ActiuneLunaPerioada = -2;
// The kinds of the common financial document (a payment of invoices and a
// collection of invoices) and its ways of payment (dictionary -5001).
constexpr int TipPlataCommon = -3091;
constexpr int TipIncasareCommon = -3093;
// The common document's article kinds (lines of articles with their VAT).
constexpr int TipPlataCommonArticole = -3092;
constexpr int TipIncasareCommonArticole = -3094;
// The expense type of a payment's cost-centre split rows.
constexpr int TipCheltuialaPlata = -120026;
constexpr int ModalitateBanca = -500101;
constexpr int ModalitateCasa = -500102;
constexpr int ModalitateDecont = -500103;
constexpr int ModalitateBO = -500104;
constexpr int ModalitateAlte = -500105;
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
// The cash receipt of a client and the payment of a supplier by receipt.
constexpr int TipChitantaCasa = 2031;
constexpr int TipPlataChitanta = -333;
// A rest below half a cent is nothing.
constexpr double RestTolerance = 0.005;

// The settlements without money moving.
constexpr int TipCesiuneClient = -1021;
constexpr int TipCompensare = 2035;
constexpr int TipDiscountClient = -251;
constexpr int TipCreditNotaClient = -255;
constexpr int TipDiscountFurnizor = -256;
constexpr int TipCreditNotaFurnizor = 2037;
// The document that reverses a payment.
constexpr int TipStornarePlata = -253;

} // namespace pv::payments
