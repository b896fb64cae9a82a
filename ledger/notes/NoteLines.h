#pragma once
// The rules and tools of the note's lines: the credit side, the deductible
// value and the currency amounts following the debit value and the rate,
// the VAT entry (base, rate, total) and its base on the clipboard, a line
// copied and pasted through the program's own clipboard format, a line
// duplicated, the account picker of the account columns and the account's
// journal, the half-deductible value and the removal of empty lines. It
// owns the account picker and the guards that keep the rules from running
// into each other; TFBONotaContabila forwards its public methods and the
// lines' handlers here.

#include <QString>

#include "ledger/notes/NoteSection.h"

namespace pv {

class TFFAlegereCont;

class NoteLines : public NoteSection {
public:
    explicit NoteLines(TFBONotaContabila& note) : NoteSection(note) {}

    void RecalculateDetailRow();
    void DuplicateLine();
    void PickAccount(const QString& ColumnName, int& Key);
    Money LineVatRate();
    void ShowVatEntry();
    void CopyVatBase();
    void CopyLine();
    void PasteToLine();
    void PasteLine();
    void SetHalfDeductible();
    void DeleteNullLines();

    // The lines' and the VAT entry's field events.
    void DetailDebitValueChange(ds::Field* Sender);
    void DetailDebitExchangeRateChange(ds::Field* Sender);
    void DetailRefDebitValueChange(ds::Field* Sender);
    void DetailIdValutaDebitChange(ds::Field* Sender);
    void DetailCodTVAChange(ds::Field* Sender);
    void FakeBazaImpozitareChange(ds::Field* Sender);
    void FakeValTotalChange(ds::Field* Sender);
    void DetailIdDebitAccountChange(ds::Field* Sender);
    void DetailIdCreditAccountChange(ds::Field* Sender);

private:
    void applyVatBase();
    void accountJournal(ds::Field* account, const char* journalField);

    TFFAlegereCont* m_accountPicker = nullptr;
    bool m_currencyGuard = false;
    bool m_vatGuard = false;
};

} // namespace pv
