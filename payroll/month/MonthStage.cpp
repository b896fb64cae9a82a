/*
 * Takes a stage of a salary month from lock to save. GoToDetail locks the month through _LockHR
 * before its rows open, and GoToMaster or the destructor gives the lock back; m_lockedMonth, 0
 * when nothing is held, tells them which month. The three fetch commands go through Fetch, which
 * checks, asks, runs the stage's procedure in a transaction and re-reads the detail. A save asks
 * for the lock again in BeforeUpdates and has the month's note updated in AfterUpdatesTran.
 * Derived stages supply the names, texts and rights key through virtual methods.
 */
#include "payroll/month/MonthStage.h"


#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/BusyWindow.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::payroll {

namespace {
// Taking and releasing use the same procedure and differ only in @IsLock, 1 or 0. The comment
// tells one stage's lock from another's in the same month, so both calls must pass the same text.
db::ResultSet callLock(int IdLunaSalariu, const QString& Comment, int IsLock)
{
    db::Params p;
    p.set(QStringLiteral("@IdAngajat"), QVariant());
    p.set(QStringLiteral("@IdLunaSalariu"), IdLunaSalariu);
    p.set(QStringLiteral("@IsLock"), IsLock);
    p.set(QStringLiteral("@LockComment"), Comment);
    return RequireProgramConnection().callProcedure(QStringLiteral("_LockHR"), p);
}
} // namespace

void LockStage(int IdLunaSalariu, const QString& Comment)
{
    const db::ResultSet rows = callLock(IdLunaSalariu, Comment, 1);
    // No rows means the lock was granted; a row is a refusal, and its first column holds the text
    // to show.
    if (!rows.isEmpty())
        RaiseError(rows.rows[0][0].toString());
}

void UnlockStage(int IdLunaSalariu, const QString& Comment) noexcept
{
    // The destructor calls this, and an exception leaving a noexcept function would end the
    // program, so a failed release is swallowed.
    try {
        callLock(IdLunaSalariu, Comment, 0);
    } catch (...) {
        // A lock that cannot be given back dies with the session.
    }
}

void RunStageProcedure(const QString& Procedure, const StageMonth& Month, FetchMode Mode, const QVariant& IdAngajat,
                       const QList<QPair<QString, QVariant>>& Extra)
{
    db::Params p;
    p.set(QStringLiteral("@An"), Month.An);
    p.set(QStringLiteral("@Luna"), Month.Luna);
    p.set(QStringLiteral("@IdFG"), Month.idFG);
    p.set(QStringLiteral("@IdLunaSalariu"), Month.IdLunaSalariu);
    p.set(QStringLiteral("@IdAngajat"), Mode == FetchMode::Current ? IdAngajat : QVariant());
    p.set(QStringLiteral("@Diference"), Mode == FetchMode::Missing ? QVariant(1) : QVariant());
    for (const auto& [name, value] : Extra)
        p.set(name, value);
    // The stage runs on the user's own connection (its transaction, the
    // month's lock); while it works a window says what runs, for which
    // month, and how far it has got when the procedure counts its steps.
    const QString what = Procedure.compare(QLatin1String("_HR_GetPontaj"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Se genereaza pontajul")
                         : Procedure.compare(QLatin1String("_HR_GetLichidare"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Se calculeaza lichidarea")
                         : Procedure.compare(QLatin1String("_HR_GetAvans"), Qt::CaseInsensitive) == 0
                             ? QStringLiteral("Se calculeaza avansul")
                             : QStringLiteral("Se aduc datele");
    // Only the sentence is translated; the month is appended afterwards, so the lookup text stays
    // the same for every month. Luna 3 of An 2024 adds " - 03/2024".
    BusyWindow busy(QStringLiteral("Salarii"),
        Translate(what) + QStringLiteral(" - %1/%2").arg(Month.Luna, 2, 10, QLatin1Char('0')).arg(Month.An));
    // Declared after busy and so destroyed before it: the window is still up while a transaction
    // left uncommitted by an exception is ended.
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(Procedure, p);
    tran.commit();
}

// Works out one part from the other two so that PlataCard plus PlataCash equals RestPlata. Should
// writing that part bring a call for it in turn, the sum gives back the value already there, so
// the fields settle.
void SplitCardCash(ds::Field* Changed)
{
    ds::DataSet* d = Changed->dataSet();
    ds::Field* rest = d->fieldByName(QStringLiteral("RestPlata"));
    ds::Field* card = d->fieldByName(QStringLiteral("PlataCard"));
    ds::Field* cash = d->fieldByName(QStringLiteral("PlataCash"));
    if (Changed == rest) {
        // With 700 on card and 300 in cash, a new rest of 1200 makes the card 900 and leaves the
        // cash; with nothing on card, the cash becomes 1200.
        if (card->asMoney() > Money())
            card->setAsMoney(rest->asMoney() - cash->asMoney());
        else
            cash->setAsMoney(rest->asMoney() - card->asMoney());
    } else if (Changed == card) {
        cash->setAsMoney(rest->asMoney() - card->asMoney());
    } else if (Changed == cash) {
        card->setAsMoney(rest->asMoney() - cash->asMoney());
    }
}

} // namespace pv::payroll

namespace pv {

using payroll::FetchMode;

TFBOStageMonth::~TFBOStageMonth()
{
    // The stage's name was kept when the lock was taken: no virtual call
    // reaches a derived object that is gone.
    if (m_lockedMonth != 0)
        payroll::UnlockStage(m_lockedMonth, m_lockedComment);
}

// Without a current row the result keeps its zeros, and callers take IdLunaSalariu 0 as no month.
payroll::StageMonth TFBOStageMonth::CurrentMonth() const
{
    payroll::StageMonth m;
    ds::DataSet* d = Master();
    if (!d->isActive() || d->isEmpty())
        return m;
    m.IdLunaSalariu = d->fieldByName(QStringLiteral("IdLunaSalariu"))->asInteger();
    m.idFG = d->fieldByName(QStringLiteral("idFG"))->asInteger();
    m.An = d->fieldByName(QStringLiteral("An"))->asInteger();
    m.Luna = d->fieldByName(QStringLiteral("Luna"))->asInteger();
    return m;
}

// A closed or empty list also gives false, so false alone does not prove that an open month is
// there; StageEditable checks for the row itself first.
bool TFBOStageMonth::MonthClosed() const
{
    ds::DataSet* d = Master();
    return d->isActive() && !d->isEmpty() && d->fieldByName(QStringLiteral("Stare"))->asInteger() != 0;
}

bool TFBOStageMonth::StageEditable() const
{
    ds::DataSet* d = Master();
    if (!d->isActive() || d->isEmpty())
        return false;
    return !MonthClosed() && d->fieldByName(StageFlagField())->asInteger() == 0;
}

void TFBOStageMonth::LockDocument()
{
    const int month = CurrentMonth().IdLunaSalariu;
    if (month == 0)
        return;
    // The new month is locked before the old one is released, so a refusal raises here with the
    // old lock and m_lockedMonth untouched. Going from month 5 to month 6 locks 6, releases 5 and
    // then records 6. For a month already held, the lock is simply asked for again.
    payroll::LockStage(month, StageComment());
    if (m_lockedMonth != 0 && m_lockedMonth != month)
        payroll::UnlockStage(m_lockedMonth, StageComment());
    m_lockedMonth = month;
    m_lockedComment = StageComment();
}

void TFBOStageMonth::UnlockDocument()
{
    if (m_lockedMonth == 0)
        return;
    payroll::UnlockStage(m_lockedMonth, StageComment());
    m_lockedMonth = 0;
}

void TFBOStageMonth::GoToDetail()
{
    // The lock comes first: a refused month is never entered.
    const bool hadLock = m_lockedMonth == CurrentMonth().IdLunaSalariu && m_lockedMonth != 0;
    LockDocument();
    try {
        TFBOMasterDetail::GoToDetail();
    } catch (...) {
        if (!hadLock)
            UnlockDocument();
        throw;
    }
}

void TFBOStageMonth::GoToMaster()
{
    // The base leaves the month first; if it raises, the lock is kept, since the month is still
    // being worked on.
    TFBOMasterDetail::GoToMaster();
    UnlockDocument();
}

void TFBOStageMonth::AddMaster() {}

void TFBOStageMonth::MonthAfterInsertAbort(ds::DataSet* DataSet)
{
    // The row just begun is cancelled before Abort breaks off the insert, so no half-made month
    // stays in the list.
    DataSet->cancel();
    Abort();
}

void TFBOStageMonth::BeforeUpdates()
{
    // The stage's box changed on a month row being saved: the full right.
    ds::DataSet* m = Master();
    if (m->isActive() && !m->isEmpty()) {
        ds::Field* flag = m->fieldByName(StageFlagField());
        const QVariant old = flag->oldValue();
        const bool reopenedBySystem = m_systemReopen && flag->asInteger() == 0;
        // Only a changed flag is checked: going from 0 to 1 needs a right of at least 2, while 1
        // staying 1 needs none, and a null old value does not count as a change. m_systemReopen
        // excuses a change to 0 only, so finalising still needs the right.
        if (!old.isNull() && old.toInt() != flag->asInteger() && !reopenedBySystem &&
            DictionaryUserActionRight(StageRightTag()) < 2)
            RaiseError(QStringLiteral("Nu aveti dreptul sa finalizati sau sa redeschideti aceasta etapa!"));
    }
    // A lock lost meanwhile (a session that ended and was taken over) must
    // not let this save write the stage.
    if (m_lockedMonth != 0)
        payroll::LockStage(m_lockedMonth, StageComment());
    TFBOMasterDetail::BeforeUpdates();
}

void TFBOStageMonth::AfterUpdatesTran()
{
    TFBOMasterDetail::AfterUpdatesTran();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // Called for any stage with a current month, whatever its NoteKind; the procedure itself
    // decides whether there is a note to change.
    db::Params p;
    p.set(QStringLiteral("@IdLunaSalariu"), m->fieldByName(QStringLiteral("IdLunaSalariu"))->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_HR_ContareLichidare"), p);
}

void TFBOStageMonth::ShowAccountingNote()
{
    TFBOMasterDetail::ShowAccountingNote();
    ds::DataSet* m = Master();
    if (NoteKind().isEmpty() || !m->isActive() || m->isEmpty() || !FBODictionary())
        return;
    FBODictionary()->ShowDocumentAccountingNote(m->fieldByName(QStringLiteral("idFG"))->asInteger(),
                                                m->fieldByName(QStringLiteral("IdLunaSalariu"))->asInteger(),
                                                NoteKind(), 0);
}

void TFBOStageMonth::AfterUpdates()
{
    // The excuse for a reopening by recomputation lasts for one save. It is cleared here and in
    // AfterCancelUpdates, ahead of the base call, so a later reopening by hand meets the rights
    // check.
    m_systemReopen = false;
    TFBOMasterDetail::AfterUpdates();
}

void TFBOStageMonth::AfterCancelUpdates()
{
    m_systemReopen = false;
    TFBOMasterDetail::AfterCancelUpdates();
}

QVariant TFBOStageMonth::CurrentEmployee() const
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return {};
    return d->fieldByName(QStringLiteral("IdAngajat"))->value();
}

bool TFBOStageMonth::Fetch(FetchMode Mode)
{
    if (CurrentMonth().IdLunaSalariu == 0)
        return false;
    // Checked before the question, so nobody confirms a fetch that would then be refused. The call
    // is virtual, and a stage with a wider rule of its own is judged by that rule.
    if (!StageEditable())
        RaiseError(QStringLiteral("Etapa este finalizata sau luna este inchisa: datele nu pot fi readuse!"));
    QVariant employee;
    if (Mode == FetchMode::Current) {
        // Read before the question as well: with no current employee the fetch ends quietly, and
        // no null reaches the procedure, where it would look like a fetch of all employees.
        employee = CurrentEmployee();
        if (employee.isNull())
            return false;
    }
    if (TranslatedMessageDlg(FetchConfirmation(Mode), MessageKind::Confirmation, MessageButtons::YesNo) !=
        MessageButton::Yes)
        return false;
    payroll::RunStageProcedure(FetchProcedure(), CurrentMonth(), Mode, employee);
    ReReadAfterFetch(Mode);
    return true;
}

void TFBOStageMonth::ReReadAfterFetch(FetchMode)
{
    // Closing drops the rows loaded before the procedure rebuilt them. SyncMasterDetail may
    // already reopen the detail for the current month, so open is called only if it is still
    // closed.
    Detail()->close();
    SyncMasterDetail();
    if (!Detail()->isActive())
        Detail()->open();
}

// The result is dropped in these three: a declined question or a missing month needs no message,
// and a refusal arrives as an exception.
void TFBOStageMonth::FetchAll() { Fetch(FetchMode::All); }
void TFBOStageMonth::FetchMissing() { Fetch(FetchMode::Missing); }
void TFBOStageMonth::FetchCurrent() { Fetch(FetchMode::Current); }

} // namespace pv

#include "moc_MonthStage.cpp"
