#pragma once
// Regularisation of invoices through accounting notes: a payment note that
// still has an amount to allocate (chosen with "Alege document") shares it
// out to invoice notes of its partner, currency and side, one line each,
// added and removed as the compensation's lines are (saved at once).
// Confirming checks the allocation and runs _C_SaveRegularizare in the
// save's transaction, which writes the regularisation's note. What the
// lines take can never exceed what the note has left (DeAlocat), here and
// in the database.

#include "ledger/allocation/BOCompensare.h"

namespace pv {

class TFBOAlocareNote : public TFBOCompensare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBOAlocareNote(QObject* owner = nullptr);

    TQivClientDataSet* spNoteDeAlocat() const;

    // "Alege document": the notes to allocate, read again.
    void RefreshNotesToAllocate();
    // "Adauga nota": the chooser's current note becomes the document's.
    void TakeChosenNote();
    // The invoice notes of the note's partner, currency and side.
    void ReloadInvoices() override;
    // "Adauga Inchidere": the current invoice with the smaller of what it
    // has left and what the note has left.
    void AddClosingDocument() override;
    // "Vezi nota document", "Vezi nota regularizare", "Vezi".
    void ShowDocumentNote();
    void ShowRegularisationNote();
    void ShowLineNote();
    // The note the confirmation wrote (0: none).
    int RegularisationNote();
    bool IsEditable();

    QString GetMasterSQL() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterIdRegularizare();
    Q_INVOKABLE void BOManager_M_OnCheckMasterRegularizare();
    Q_INVOKABLE void BOManager__BeforeUpdatesRegularizare();
    Q_INVOKABLE void BOManager__AfterUpdatesTranRegularizare();
};

} // namespace pv
