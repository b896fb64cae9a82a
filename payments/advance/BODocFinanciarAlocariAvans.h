#pragma once
// Advance closing documents: a financial document of its own kind that
// settles a partner's open invoices from the unallocated rest of an earlier,
// confirmed payment to a supplier or collection from a client (the advance
// document, IdDocumentFinanciarRef). One class carries both sides, as the
// payment family does; its kinds are rows of the family table
// (payments/database/PaymentKinds.cpp).
//
// "Alegere document" picks the advance among the confirmed documents with a
// rest whose partner has something open to settle; the head takes its
// partner, currencies and rest. The lines are made by the allocation dialog
// of the family. Every save of a confirmed closing runs
// _C_CalculInchidereAvans in the save transaction: the advance's rest is
// written again from its own allocations and its confirmed closings, and a
// closing taking more than is left is refused. Closings post through the
// ledger as the family's kinds do (the partner against the advances
// account) and do not move the partner's balance (the advance did).
//
// Supplier side: the value is the advance's rest in its account's currency
// (ValDisponibilaCont), what the invoices may take is its rest in the
// invoices' currency (ValoareValutaFacturi); confirmed, the value becomes
// the lines' total in the account's currency, each line counting its
// equivalent where it has one. Client side: the value is the lines' total,
// ValDisponibila what is left of the advance's rest (ValDisp).

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFFLookupFormEx;

class TFBODocFinanciarAlocariAvans : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinanciarAlocariAvans(QObject* owner = nullptr);

    // The documents whose rest may be closed (the picker's list).
    TQivClientDataSet* AdvanceDocuments() const;
    TFFLookupFormEx* Picker() const { return m_picker; }

    // "Alegere document": only on an open document without lines; nothing
    // happens without a candidate.
    bool CanChooseAdvance() const;
    void ChooseAdvanceDocument();
    // The picker's callback: the head takes the current candidate.
    void FillFromAdvanceDocument();
    // The lines' total in the advance's account currency: each line's
    // equivalent where it has one, else its value.
    Money LinesAccountTotal() const;

    void ResetTotals() override;
    void AddRowToTotals() override;
    void WriteTotals() override;
    void ValidateHeader() override;
    // No unallocated-rest question; a supplier closing takes its lines'
    // account total as its value.
    void CheckConfirmation() override;
    // The advance moved the partner's balance already.
    void UpdatePartnerCredit() override;
    // A typed amount is held to what is left of the advance on both sides;
    // a supplier closing in another currency than its invoices' gets the
    // equivalent at the advance's own ratio when none was typed.
    void AllocateAmount(double Amount, double Equivalent) override;
    // A supplier closing is offered invoices of its invoices' currency only.
    void RefreshOpenInvoices() override;
    Q_INVOKABLE void Unconfirm() override;
    Q_INVOKABLE void DeleteDocument() override;
    // "Nota contabila": the note the confirmed closing was posted with
    // (one to choose when it made several); nothing for a closing not
    // posted.
    void ShowAccountingNote() override;

    // --- handlers bound by the resource (replacing the family's)
    Q_INVOKABLE void MasterValDocumentChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentValidate(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterCursValutarAlocareChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValoareValutaFacturiChange(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterDataChangeAlocare(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void WriteOwnRowsInTran() override;

private:
    // The advance's rest written again outside a save (after an unconfirm
    // or a delete of a closing).
    void RecomputeAdvance(int spatiu, int advance);

    TFFLookupFormEx* m_picker = nullptr;
    Money m_lines;
    Money m_running;
    bool m_writing = false;
};

} // namespace pv
