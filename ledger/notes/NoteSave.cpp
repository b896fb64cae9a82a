#include "ledger/notes/NoteSave.h"

#include "ledger/database/NoteProcedures.h"
#include "ledger/notes/NoteLock.h"
#include "ledger/notes/NotePostingModels.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/db/Connection.h"

namespace pv {

bool NoteSave::CanUserChangeNote()
{
    if (!Master()->isActive() || Master()->isEmpty() || F(Master(), "IdPersoana")->isNull())
        return true;
    return dictionary().GetPersonAccessLevel(F(Master(), "IdPersoana")->asInteger()) <= dictionary().NivAccesConta;
}

void NoteSave::BOManager__BeforeUpdates()
{
    m_note.WarnMissingAllocation = true;
    ds::DataSet* m = Master();
    if (m_note.ReadOnlyNote || !m->isActive() || m->isEmpty() || m->updateStatus() == ds::UpdateStatus::Deleted)
        return;
    ds::DataSet* d = Detail();
    if (F(m, "State")->asInteger() == -1 && d->isActive()) {
        const ds::Bookmark mark = d->bookmark();
        for (d->first(); !d->eof(); d->next())
            if (F(d, "IdDocumentFinanciar")->asInteger() == 1) {
                d->gotoBookmark(mark);
                RaiseError(QStringLiteral("Nu puteti anula o nota care are alocari! Deconfirmati alocarile inainte "
                                          "de a anula nota!"));
            }
        if (mark.isValid())
            d->gotoBookmark(mark);
    }
    if (m_note.RecalcDisabled)
        return;
    if (F(m, "State")->asInteger() == 1)
        ValidateNoteLines();
    RecalculateNoteTotal();
}

void NoteSave::RecalculateNoteTotal()
{
    ds::DataSet* d = Detail();
    Money total;
    if (d->isActive()) {
        const ds::Bookmark mark = d->bookmark();
        for (d->first(); !d->eof(); d->next())
            total += moneyOf(F(d, "DebitValue"));
        // A note without lines has no line to go back to.
        if (mark.isValid())
            d->gotoBookmark(mark);
    }
    SetNoteTotal(total);
}

void NoteSave::SetNoteTotal(Money Value)
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    if (F(m, "Valoare")->isNull() || F(m, "Valoare")->asMoney() != Value)
        F(m, "Valoare")->setAsMoney(Value);
    F(m, "IdPersoana")->setValue(dictionary().UserId);
    m->post();
}

void NoteSave::ValidateNoteLines()
{
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return;
    const ds::Bookmark mark = d->bookmark();
    for (d->first(); !d->eof(); d->next()) {
        dictionary().CheckAccountHasNoAnalytics(F(d, "IdDebitAccount")->asInteger(), m_note.plan(), m_note.noteDate());
        dictionary().CheckAccountHasNoAnalytics(F(d, "IdCreditAccount")->asInteger(), m_note.plan(), m_note.noteDate());
        if (m_note.WarnMissingAllocation && (!m_note.BatchValidation || m_note.BatchAllocationAnswer)) {
            const int line = F(d, "IdAccountingNoteDetail")->asInteger();
            CheckCostCentresAllocated(F(d, "IdDebitAccount")->asInteger(), line);
            CheckCostCentresAllocated(F(d, "IdCreditAccount")->asInteger(), line);
        }
    }
    if (mark.isValid())
        d->gotoBookmark(mark);
}

void NoteSave::CheckCostCentresAllocated(int IdAccount, int IdAccountingNoteDetail)
{
    ds::DataSet* accounts = Accounts();
    if (!accounts)
        return;
    if (!accounts->isActive()) {
        accounts->paramByName(QStringLiteral("Data")).value = m_note.noteDate();
        accounts->open();
    }
    if (!accounts->locate(QStringLiteral("IdAccount"), IdAccount))
        return;
    const QString symbol = F(accounts, "Symbol")->asString();
    if (!symbol.startsWith(QLatin1Char('6')) && !symbol.startsWith(QLatin1Char('7')))
        return;
    ds::DataSet* split = NotaXCentruCost();
    if (split->isActive()) {
        FilterScope keep(split);
        split->setFilter(QStringLiteral("IdAccountingNoteDetail = %1 and IdAccount = %2").arg(IdAccountingNoteDetail).arg(IdAccount));
        split->setFiltered(true);
        if (!split->isEmpty())
            return;
    }
    if (m_note.BatchValidation && m_note.BatchSkipAnswer)
        RaiseError(QStringLiteral("Aveti valori nealocate pe centre de cost"));
    TranslatedMessageDlg(QStringLiteral("Aveti valori nealocate pe centre de cost!"), MessageKind::Warning,
                         MessageButtons::Ok);
    m_note.WarnMissingAllocation = false;
}

void NoteSave::BOManager__BeforeUpdatesTran()
{
    m_note.m_lock->ClaimForSave();
    // The session-private table that tells the database a note is being
    // saved; it goes with the transaction when the save fails.
    RequireProgramConnection().execute(QStringLiteral("create temporary table if not exists SalveazaNota (id integer)"));
    // The month the note leaves (a new date, a removal) keeps balances
    // that no longer hold.
    markNoteBalances();
}

void NoteSave::markNoteBalances() { callNoteProcedure(QStringLiteral("_C_MarkNoteBalances")); }

void NoteSave::CleanUpNote() { callNoteProcedure(QStringLiteral("_CleanUpAccountingNote")); }

// Runs a procedure that takes the current note's key.
void NoteSave::callNoteProcedure(const QString& name)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdAccountingNote"), F(m, "IdAccountingNote")->value());
    RequireProgramConnection().callProcedure(name, p);
}

void NoteSave::CorrectStatementNotes()
{
    // The compensation lines of the note (_C_AccountingNoteMasterDetail)
    // belong to their compensation document: the note's save leaves them, so
    // there is nothing of the bank statements to correct here.
}

void NoteSave::BOManager__AfterUpdatesTran()
{
    auto& con = RequireProgramConnection();
    // A removed note has nothing left to clean; a kept one is checked whole:
    // rounded lines, balanced, no side rows of accounts it no longer has.
    if (Master()->isActive() && !Master()->isEmpty()) {
        m_note.m_postingModels->writeModelDocument();
        CleanUpNote();
        markNoteBalances();
        // A note becoming validated keeps the rule of validated notes as it
        // is now stored, the same rule as "Valideaza note".
        const ds::Field* state = F(Master(), "State");
        if (state->asInteger() == 1 && state->oldValue().toInt() != 1) {
            const QString symbol = ledger::FirstAnalyticAccountOfNote(con, F(Master(), "IdSpatiu")->asInteger(),
                                                                      F(Master(), "IdAccountingNote")->asInteger());
            if (!symbol.isEmpty())
                throw EQivException(TranslatedFormat(QStringLiteral("Contul %s are analitice!"), {symbol}));
        }
    }
    m_note.ManualValues = false;
    con.execute(QStringLiteral("drop table if exists SalveazaNota"));
    CorrectStatementNotes();
    // The lock a save took for itself goes with the save.
    m_note.m_lock->ReleaseSaveLock();
}

void NoteSave::BOManager__AfterCancelUpdates()
{
    m_note.ManualValues = false;
    m_note.m_lock->ForgetSave();
    // A failed save leaves its temporary table with the rolled-back work on
    // PostgreSQL; on SQLite a temporary table outlives a rollback.
    RequireProgramConnection().execute(QStringLiteral("drop table if exists SalveazaNota"));
}

} // namespace pv
