#pragma once
// The note's save: the checks before it (a cancelled note with
// allocations, the lines' accounts and their cost-centre allocation when the
// note is validated), the total, the steps inside the transaction (the
// note's lock and version, the balances of its month, the model document,
// the clean-up, the analytic-account rule of validated notes) and the undo
// of a failed save. TFBONotaContabila's save handlers forward here.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "ledger/notes/NoteSection.h"

namespace pv {

class NoteSave : public NoteSection {
public:
    explicit NoteSave(TFBONotaContabila& note) : NoteSection(note) {}

    // The operator of the note is not above the user's accounting level.
    bool CanUserChangeNote();
    // After the base class's own.
    void BOManager__BeforeUpdates();
    void RecalculateNoteTotal();
    void SetNoteTotal(Money Value);
    void ValidateNoteLines();
    void CheckCostCentresAllocated(int IdAccount, int IdAccountingNoteDetail);
    void BOManager__BeforeUpdatesTran();
    void CleanUpNote();
    void CorrectStatementNotes();
    void BOManager__AfterUpdatesTran();
    void BOManager__AfterCancelUpdates();

private:
    // Marks the balances of the current note's month (as the database holds
    // it) to be recomputed when next read.
    void markNoteBalances();
    void callNoteProcedure(const QString& name);
};

} // namespace pv
