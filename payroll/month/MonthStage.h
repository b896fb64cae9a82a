#pragma once
// What every stage of a salary month shares (timesheet, advance,
// settlement): the stage lock taken through _LockHR, the fetch by which the
// stage's procedure rebuilds its rows on the server, and the rule that
// says when the stage's rows may change.

#include <QString>
#include <QVariant>

#include "framework/data/BOMasterDetail.h"

namespace pv::payroll {

// Takes the month's stage lock for this session; raises the server's
// refusal text (the holder's name) when another user holds it.
void LockStage(int IdLunaSalariu, const QString& Comment);
// Gives the lock back; never fails.
void UnlockStage(int IdLunaSalariu, const QString& Comment) noexcept;

enum class FetchMode { All, Missing, Current };

// The month a fetch works on.
struct StageMonth {
    int IdLunaSalariu = 0;
    int idFG = 0;
    int An = 0;
    int Luna = 0;
};

// Runs a stage's fetch procedure in a transaction of its own (rolled back
// and re-raised on error): @An, @Luna, @IdFG, @IdLunaSalariu of the month,
// @IdAngajat (null unless Current) and @Diference (1 for Missing, else
// null), plus the extra parameters given.
void RunStageProcedure(const QString& Procedure, const StageMonth& Month, FetchMode Mode, const QVariant& IdAngajat,
                       const QList<QPair<QString, QVariant>>& Extra = {});

// The rest to pay split between card and cash when one of the three
// changes: a new rest goes to cash unless some card payment exists (then
// the card part absorbs the change); a changed card payment leaves the
// rest in cash and the reverse.
void SplitCardCash(ds::Field* Changed);

} // namespace pv::payroll

namespace pv {

// A stage screen's business object whose list (Master) is the salary
// months and whose detail holds the stage rows of the open month. Opening a
// month takes the stage lock first (a refusal leaves the list as it was,
// entering nothing); leaving the month, and destroying the object, give it
// back. The lock is asked again before every save, so a save never writes
// over another user's stage.
class TFBOStageMonth : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;
    ~TFBOStageMonth() override;

    // The stage's lock comment ("Avans", "Lichidare", ...).
    virtual QString StageComment() const = 0;
    // The stage's flag column of the month ("StareAvans", ...).
    virtual QString StageFlagField() const = 0;
    // The rights key of the stage's command: finalising or reopening the
    // stage needs its full right, not only the right to change the rows.
    virtual int StageRightTag() const = 0;
    // The fetch procedure and the confirmation of each mode.
    virtual QString FetchProcedure() const = 0;
    virtual QString FetchConfirmation(payroll::FetchMode Mode) const = 0;

    void LockDocument() override;
    void UnlockDocument() override;
    void GoToDetail() override;
    void GoToMaster() override;
    // Months are made on the month list, never here: nothing happens.
    void AddMaster() override;

    // The month of the current list row.
    payroll::StageMonth CurrentMonth() const;
    // The month is closed (Stare).
    bool MonthClosed() const;
    // The stage's rows may change: the month is open and the stage is not
    // finalised.
    virtual bool StageEditable() const;

    // The three fetch modes: ask, run, re-read. A stage that may not change
    // refuses to be fetched again.
    void FetchAll();
    void FetchMissing();
    void FetchCurrent();

    // The employee of the current stage row, null when there is none.
    virtual QVariant CurrentEmployee() const;

    Q_INVOKABLE void MonthAfterInsertAbort(pv::ds::DataSet* DataSet);

    void BeforeUpdates() override;
    // In the save's transaction: a month whose note was posted keeps it in
    // step with what the save wrote (_HR_ContareLichidare: posted again,
    // or removed when the settlement is no longer finalised).
    void AfterUpdatesTran() override;
    void AfterUpdates() override;
    void AfterCancelUpdates() override;

    // The posting kind of the month's note ("L" for the settlement), empty
    // for a stage that has none.
    virtual QString NoteKind() const { return QString(); }
    // "Nota contabila": the note of the month's document (idFG,
    // IdLunaSalariu) of NoteKind, posted when it has none yet, shown by the
    // dictionary; nothing for a stage without a note.
    void ShowAccountingNote() override;

protected:
    // Runs one fetch mode after its confirmation; false when declined.
    virtual bool Fetch(payroll::FetchMode Mode);
    // Re-reads the rows a fetch has rebuilt.
    virtual void ReReadAfterFetch(payroll::FetchMode Mode);

    int m_lockedMonth = 0;
    // The stage was reopened by a recomputation, not by the user's box.
    bool m_systemReopen = false;
    QString m_lockedComment;
};

} // namespace pv
