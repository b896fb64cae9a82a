#pragma once
// The salary settlement of a month: the list of months, and for the open
// month one row per employee and contract (_HR_LichidareG) with the
// employee's tax data, the breakdown by cost centre (_HR_Lichidare), the
// contributions owed to the state, the reports and the month's D112.

#include "payroll/month/MonthStage.h"

namespace pv {

class TFBOLichidare : public TFBOStageMonth {
    Q_OBJECT

public:
    using TFBOStageMonth::TFBOStageMonth;

    QString StageComment() const override { return QStringLiteral("Lichidare"); }
    QString StageFlagField() const override { return QStringLiteral("StareLichidare"); }
    int StageRightTag() const override { return -9838; }
    QString FetchProcedure() const override { return QStringLiteral("_HR_GetLichidare"); }
    // The settlement is the month's document in the books (kind L).
    QString NoteKind() const override { return QStringLiteral("L"); }
    QString FetchConfirmation(payroll::FetchMode Mode) const override;
    // The settlement's rows may change while the month is open (the stage
    // flag does not close them: the stage is finalised by its box).
    bool StageEditable() const override;

    // Recomputes the contributions owed to the state after confirmation;
    // the settlement stage becomes unfinalised (saved with the next save).
    void CalcStateContributions();
    // Fills the month's D112 declaration from the settlement and answers its
    // keys (employer firm, declaration number), for the D112 screen.
    QPair<int, int> FillDeclaration112();
    // Writes the month's D112 file: fills the declaration (refused while
    // another user has it open, asking before it replaces corrections),
    // runs its check and, when the check finds errors, asks before saving;
    // its lines, each ended by CR LF, go to FileName with ".xml" added
    // unless it has it. An empty FileName asks for one; cancelling writes
    // nothing.
    void SaveDeclaratie112(const QString& FileName = QString());
    // Previews one of the payroll reports (1..7) for the month.
    void PrintPayrollReport(int Kind);
    // The report file and parameters of a kind (empty name for an unknown
    // kind).
    void PayrollReport(int Kind, QString& File, QStringList& Names, QStringList& Values) const;
    // Saves, then rebuilds the current employee's rows (after asking); the
    // amounts the user typed are kept by the server.
    void SaveAndRefetchCurrent();

    // The cost-centre breakdown of the month (read with the month when it
    // changes), shown for the current settlement row's contract only.
    ds::DataSet* Breakdown() const;
    void FollowBreakdown();
    // The deductions (Popriri, Garantii, Retineri, Penalizari) or bonuses
    // (Premii, AlteDrepturi) of the current row's employee in the month,
    // filtered to the dictionary named TypeName.
    ds::DataSet* DeductionList(const QString& TypeName);
    // Shows that list in the grid window, captioned with the type's name.
    void ShowDeductionList(const QString& TypeName);

    Q_INVOKABLE void DetailAmountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailProcChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPaymentChange(pv::ds::Field* Sender);

protected:
    bool Fetch(payroll::FetchMode Mode) override;
    // The cost-centre breakdown is read again with the rows.
    void ReReadAfterFetch(payroll::FetchMode Mode) override;

private:
    bool m_inTotal = false;
    bool m_inSplit = false;
};

} // namespace pv
