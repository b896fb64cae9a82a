#pragma once
// The closing of a promissory note (a bank document of the kind -100)
// received from a client or given to a supplier: a payment or collection of
// the family that refers to the note it closes. "BO inchidere" picks the
// note among the partner's confirmed notes that no other document closes;
// the document takes the note's accounts, currency, rates and value (a
// collection its date too), is saved at once and shows the note's own
// allocations as read-only lines before its own. A note is closed by one
// document only: the list offers no note another document refers to, and
// the save refuses one that another document took meanwhile.

#include "payments/documents/BODocFinanciarAlocare.h"

namespace pv {

class TFFLookupForm;

class TFBODocFinInchidereBO : public TFBODocFinanciarAlocare {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFBODocFinInchidereBO(QObject* owner = nullptr);
    ~TFBODocFinInchidereBO() override;

    TQivClientDataSet* FakeBileteOrdin() const;
    TFFLookupForm* NotePicker() const { return m_picker; }

    // The picker of the partner's notes; nothing while the document cannot
    // be edited.
    void ChooseNote();
    // The document takes the chosen note (the current row of the list)
    // and is saved.
    void ApplyChosenNote();
    // The sum of every line's Valoare, the note's and the document's own.
    Money LinesValueSum() const;

    bool IsClosingLine() const override;
    // The allocation dialog offers the note's own allocations and nettings,
    // negated: a line of this document reverses (part of) one, its value
    // negative, never more than the note allocated to that invoice or
    // netted with that document.
    void RefreshOpenInvoices() override;
    void AllocateAmount(double Amount, double Equivalent) override;
    void AllocateInvoice(double Equivalent) override;
    void AddRowToTotals() override;

    // The allocation dialog opens once the note is chosen (a collection)
    // or its lines are there (a payment).
    Q_INVOKABLE void BOManager_MD_OnAddDetailBO();
    Q_INVOKABLE void MasterIdPartenerChangeBO(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterValDocumentValidateBO(pv::ds::Field* Sender);
    Q_INVOKABLE void MasterIdDocumentFinanciarRefChange(pv::ds::Field* Sender);

protected:
    void DataModuleCreate() override;
    void WriteOwnRowsInTran() override;

private:
    void ReloadNotes();
    // One reversing line of `amount` (positive) for the current offered
    // allocation, then the save.
    void ReverseAllocation(const Money& amount, double Equivalent);

    TFFLookupForm* m_picker = nullptr;
};

} // namespace pv
