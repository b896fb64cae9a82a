#pragma once
// The family of supplier invoices: the invoice for services, expenses and
// assets, the sponsorship, the supplier delivery note and the foreign
// supplier invoice. They share one business object and one screen; each
// kind is a row here (its codes, counters, captions, the sources of lines
// it offers, whether it takes payments, a currency or deductions) plus the
// resources of its object and screen. The objects read their row at
// creation; the database side (procedures, demo templates, the screen of a
// transaction type) reads the same rows.

#include <QList>
#include <QString>

#include "purchasing/database/PurchasingTypes.h"

namespace pv::purchasing {

struct PurchaseInvoiceKind {
    const char* kind;           // business-object kind (or the class itself)
    const char* form;           // its screen (a kind of TFFFacturaIntrareAlte, or the class)
    const char* caption;        // the screen's caption
    const char* action;         // the main-window action that opens it
    int actionTag;              // the action's rights key (also the unconfirm right)
    int idTipTran;
    int idCategTran;
    const char* counter;        // number counter on confirmation
    const char* description;    // default description
    const char* receiptCounter; // the reception sheet's counter (NrPVReceptie)
    int templateType;           // the line templates it lists (_MachetaDocument.IdTipDocument)
    bool payments;              // payments typed on the invoice
    bool csvImport;             // the comma-separated import fills an open document
    bool cloning;               // "Creeaza factura similara"
    bool foreignCurrency;       // currency and rate of its own; lei values beside
    bool deductions;            // dated deductions linked under it, within its value
    const char* expenseAccount; // the demo template's debit for the lines
    // A supplier chosen on a new document offers, in turn, its
    // not-yet-received invoices, proformas and delivery-note lines.
    bool partnerSources = false;
    // A service invoice: its lines are classed by article (consumable,
    // inventory object, fixed asset, other) instead of being put on a stock
    // location, nothing enters stock on its confirmation, and a line may be
    // priced in a currency at a rate of its own.
    bool serviceLines = false;
    // The classes the kind is a kind of (nullptr: the family's own classes).
    const char* boClass = nullptr;
    const char* formClass = nullptr;
};

// The family, in the order of the main window's menu.
const QList<PurchaseInvoiceKind>& PurchaseInvoiceKinds();
// The row of a business-object kind, a screen or a transaction type;
// nullptr when none.
const PurchaseInvoiceKind* PurchaseInvoiceKindByName(const QString& kindOrForm);
const PurchaseInvoiceKind* PurchaseInvoiceKindByType(int idTipTran);

// The fixed values of the family (the types: PurchasingTypes.h).
// A payment typed on the invoice, by cash desk or by bank account: the
// financial document type of the payment document it becomes.
constexpr int CashPaymentKind = -819001;
constexpr int BankPaymentKind = -819002;

} // namespace pv::purchasing
