#pragma once
// Allocation of a payment note ("nota doc fin") to the invoice notes of the
// same partner that it settles. The header is a financial document of kind
// -400040 holding the payment note; each line gives one invoice note a
// value. Every change of lines is saved at once; a confirmed allocation is
// posted by the database inside the save (_C_AccountingNote_Alocare_Contare)
// and un-posted by "Deconfirmare".
//
// Available value: ValDisponibila = ValoareNealocata (what the payment note
// still has once its other allocations are taken) minus the lines' values.

#include <QPointer>

#include "framework/data/BOMasterDetail.h"
#include "platform/db/Money.h"

namespace pv {

class TQivClientDataSet;

class TFBOAlocareNoteContabile : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    TQivClientDataSet* qDocumenteFin() const;
    TQivClientDataSet* DocumenteDoc() const;

    bool AddingForNote = false;
    int NoteToAllocate = 0;
    bool Rereading = false;

    // A new allocation of one payment note, saved at once; refused when the
    // note is not a payment note that may be allocated.
    void AddForNote(int IdSpatiu, int IdAccountingNote);
    // One line for the current invoice with the value (at most what is
    // available); refusals: "Alegeti o factura!", the rest, a second line
    // for the same invoice.
    void AddValue(Money Value);
    // One line for the current invoice with all it may take.
    void AddAll();
    // Lines for the invoices in list order until nothing is available. An
    // invoice that already has a line stops it: the lines added before it
    // are saved and the error says which invoice stopped it and how many
    // lines were kept.
    void AddFifo();
    // Re-reads the invoice list of the allocation's partner, keeping the
    // position.
    void ReloadInvoices();
    // Available = ValoareNealocata - the lines' values, stored in the header
    // when it differs.
    void RecalcAvailable();
    // Asks, un-posts in its own transaction and saves the allocation
    // unconfirmed.
    void Deconfirm();
    // Un-confirming takes the rights level that confirming takes (2).
    bool CanDeconfirm() const;
    // "Vezi nota doc fin" and "Vezi": the note in the allocation's own note
    // viewer, shown without being modal.
    void ShowPaymentNote();
    void ShowInvoiceNote();
    // The note viewer, made on first use and kept (nullptr before).
    QObject* NoteViewer() const { return m_noteViewer; }
    void ShowAccountingNote() override;

    // The SELECT of the allocations of one payment note (location, note).
    QString GetMasterSQL() override;
    void GoToDetail() override;
    bool CanInsertDetail() override;
    bool CanDeleteDetail() override;
    bool CanModifyDetail() override { return false; }

    Q_INVOKABLE void BOManager__AfterUpdatesTran();
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnAddMaster();
    Q_INVOKABLE void BOManager_MD_OnDeleteDetail();

protected:
    void DataModuleCreate() override;

private:
    // Fills a new header from the current row of qDocumenteFin.
    void newHeaderFromPaymentNote();
    bool hasLineFor(int IdAccountingNoteDoc);
    // Appends a posted line for the current invoice; answers its key.
    int appendLine(Money Value);
    // Saves the lines just added; a failed save removes them again (the
    // database keeps its previous state) and the error goes on.
    void saveAddedLines(const QList<int>& added);
    bool editableLines();
    void showNote(int IdSpatiu, int IdAccountingNote);
    QPointer<QObject> m_noteViewer;
};

} // namespace pv
