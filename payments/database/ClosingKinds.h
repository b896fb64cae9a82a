#pragma once
// The closing documents of what is left unallocated of collections and
// payments: a document of its own (_Document) whose lines take the rest
// (ValDisponibila) of confirmed financial documents of one partner. One
// class carries both kinds; a kind is a row here, read by the business
// object when it is made and by the database side (the closing procedure,
// the reversal on unconfirm and delete).

#include <QList>
#include <QString>

namespace pv::payments {

struct ClosingKind {
    const char* kind;           // business-object kind
    const char* form;           // its screen
    const char* caption;
    const char* action;         // the main-window action
    int idCategTran;
    int idTipTran;
    char sens;                  // the side of the documents it closes: 'I' collections, 'O' payments
    const char* description;    // Descriere of a new document
    const char* counter;        // number counter
    const char* closingProcedure;
    const char* creditTip;      // @Tip of _SaveCreditDocumentIntrare
    const char* financialTypes; // the kinds of financial document it closes ("" any of its side)
    bool workPointRequired;     // lines need the partner's work point
};

const QList<ClosingKind>& ClosingKinds();
const ClosingKind* ClosingKindByName(const QString& kindOrForm);
const ClosingKind* ClosingKindByType(int idTipTran);

} // namespace pv::payments
