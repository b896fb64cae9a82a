/*
 * Removes, copies and validates accounting notes, singly or from a list of ids. Both removals end
 * in deleteCurrentHeader, which deletes and saves one note at a time. Copying is left to a stored
 * procedure, after which the list is loaded again with the copy alone. Removal and validation turn
 * ListMode off while they work, because the note's own save rules must run even when the call
 * comes from the list.
 */
#include "ledger/notes/NoteRemoval.h"

#include "framework/data/FilterClientDataset.h"
#include "platform/db/Procedures.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/db/Connection.h"

namespace pv {

// Deletes the note the header stands on and saves at once. It checks neither the user's level nor
// the State, so callers must do both first. The flags are set outside the try block and so still
// apply while the catch cancels the changes.
void NoteRemoval::deleteCurrentHeader()
{
    FlagScope noRecalc(m_note.RecalcDisabled, true);
    // The removed note leaves the document page's record behind.
    FlagScope scroll(m_note.ScrollAllowed, true);
    // From the list too the note's own save steps run (its month's
    // balances are marked).
    FlagScope notList(m_note.ListMode, false);
    try {
        Master()->deleteRecord();
        m_note.Save();
    } catch (...) {
        // A refused removal leaves the note as it was.
        m_note.CancelChangesWithoutQuestion();
        // Passed on, the error also ends the loop in DeleteNotes; the notes removed before it have
        // each had their own save.
        throw;
    }
}

// The operator's level is checked before anything else and raises an error. State -1 marks a
// cancelled note, the only kind that can be removed, after a confirmation; any other State, or no
// note at all, ends in the warning.
void NoteRemoval::DeleteCurrentNote()
{
    if (!m_note.CanUserChangeNote())
        RaiseError(QStringLiteral("Nu puteti sterge o nota creata de un operator de nivel superior!"));
    ds::DataSet* m = Master();
    if (m->isActive() && !m->isEmpty() && F(m, "State")->asInteger() == -1) {
        if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti definitiv nota contabila selectata?"),
                                 MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
            return;
        deleteCurrentHeader();
        return;
    }
    TranslatedMessageDlg(QStringLiteral("Se pot sterge DOAR note anulate!"), MessageKind::Warning, MessageButtons::Ok);
}

// Asks once for the whole list and returns how many notes were removed. A refused note does not
// stop the rest: of three ids, one cancelled, one not cancelled and one not found, the result is 1
// and the closing message names only the second.
int NoteRemoval::DeleteNotes(const QList<int>& IdAccountingNotes)
{
    if (TranslatedMessageDlg(QStringLiteral("Doriti stergerea notelor selectate?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return 0;
    // Each note passes the rules of "Sterge nota curenta": only cancelled
    // notes, and only those of an operator not above the user's level.
    int removed = 0;
    QStringList refused;
    ds::DataSet* m = Master();
    for (const int id : IdAccountingNotes) {
        if (!m->locate(QStringLiteral("IdAccountingNote"), id))
            continue;
        // A note without a number is named by its id, so the message has no blank entry.
        const QString number = F(m, "Number")->asString().isEmpty() ? QString::number(id) : F(m, "Number")->asString();
        if (!m_note.CanUserChangeNote() || F(m, "State")->asInteger() != -1) {
            refused << number;
            continue;
        }
        deleteCurrentHeader();
        ++removed;
    }
    if (!refused.isEmpty())
        TranslatedMessageDlg(Translate(QStringLiteral("Se pot sterge DOAR note anulate, create de operatori de nivel "
                                                      "cel mult egal cu al dumneavoastra! Nu s-au sters: "))
                                 + refused.join(QStringLiteral(", ")),
                             MessageKind::Warning, MessageButtons::Ok);
    return removed;
}

// Returns the id of the copy, or 0 when there is no current note or the user answers No.
int NoteRemoval::CloneNote(const QDate& Date)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return 0;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa creeati o nota similara?"), MessageKind::Confirmation,
                             MessageButtons::YesNo) != MessageButton::Yes)
        return 0;
    auto& con = RequireProgramConnection();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdAccountingNote"), F(m, "IdAccountingNote")->value());
    p.set(QStringLiteral("@data"), QDateTime(Date, QTime(0, 0)));
    // The 0 holds the place of the procedure's output; the new id is read back from the same entry
    // after the call.
    p.set(QStringLiteral("@IdAccountingNoteNew"), 0);
    {
        // The block ends the transaction before the list is loaded again, so the reload finds the
        // copy already committed.
        DataModuleTransactionScope tran;
        con.callProcedure(QStringLiteral("_C_CloneazaNota;1"), p);
        tran.commit();
    }
    const int id = p.value(QStringLiteral("@IdAccountingNoteNew")).toInt();
    // The list shows the copy alone.
    m->close();
    // The condition is set while the header is closed, so that the open below loads the copy and
    // nothing else.
    if (TFilterClientDataset* filter = m_note.Filter()) {
        filter->ClearConditions();
        filter->AddCondition(QStringLiteral("Id"), QStringLiteral("="), QString::number(id), id);
        filter->SetActive(false);
    }
    m->open();
    Detail()->close();
    m_note.SyncMasterDetail();
    return id;
}

// Returns the ids whose save succeeded. With ids 5, 6 and 7 and a failure on 6, SkipAnswer true
// gives back 5 and 7; false cancels the changes to 6 and passes the error on, with 5 already saved
// and 7 not tried.
QList<int> NoteRemoval::ValidateNotes(const QList<int>& IdAccountingNotes, bool AllocationAnswer, bool SkipAnswer)
{
    QList<int> done;
    FlagScope batch(m_note.BatchValidation, true);
    FlagScope alloc(m_note.BatchAllocationAnswer, AllocationAnswer);
    FlagScope skip(m_note.BatchSkipAnswer, SkipAnswer);
    // The notes are validated from the list: each save runs the note's own
    // rules (the validation, the lock and version of the note, the clean-up)
    // as on its page.
    FlagScope notList(m_note.ListMode, false);
    ds::DataSet* m = Master();
    for (const int id : IdAccountingNotes) {
        if (!m->locate(QStringLiteral("IdAccountingNote"), id))
            continue;
        try {
            // The lines must be those of the note just located before its State changes and the
            // save runs.
            m_note.SyncMasterDetail();
            m->edit();
            F(m, "State")->setValue(1);
            m->post();
            m_note.Save();
            done << id;
        } catch (...) {
            if (!SkipAnswer) {
                m_note.CancelChangesWithoutQuestion();
                throw;
            }
            m_note.CancelChangesWithoutQuestion();
        }
        // Asked after every note tried, a skipped failure included; true ends the batch and keeps
        // what is done. An id not found passes this by.
        if (m_note.OnBatchStep && m_note.OnBatchStep())
            break;
    }
    return done;
}

} // namespace pv
