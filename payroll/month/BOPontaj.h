#pragma once
// The timesheet of a salary month (_HR_Pontaj): the summary per employee
// and contract annex of the chosen month (Master), its day lines (Detail)
// and the month list the month is chosen from. The month's stage lock is
// taken when a month is chosen and given back when another is chosen or
// the object goes.

#include "payroll/month/MonthStage.h"

namespace pv {

class TFBOPontaj : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;
    ~TFBOPontaj() override;

    // Asks for a month in the picker and works on it (ChooseMonth); false
    // when the choice was cancelled.
    bool NewMonth();
    // Leaves the month worked on (its lock given back), locks the chosen
    // one and shows its timesheet, generating it when it has none. A
    // refused lock leaves the object on no month.
    void ChooseMonth(int IdLunaSalariu);
    int ChosenMonth() const { return m_month.IdLunaSalariu; }

    void FetchAll();
    void FetchMissing();
    void FetchCurrent();
    // After the leaves of the current employee were edited: redoes their
    // leave hours only.
    void RefreshLeaves();
    // The employee form's page for the leaves of an hour column: 3 (leaves)
    // for technical unemployment, annual leave and unpaid leave, 4 (medical
    // leaves) for the others.
    static int LeavePage(const QString& FieldName);
    // A click on an hour column's title: the month's stage lock asked
    // again, the changes saved, the employee form opened on the current
    // employee's leaves page, then his leave hours redone.
    void EditLeavesFromColumn(const QString& FieldName);

    void AddMaster() override {}
    void BeforeUpdates() override;

    Q_INVOKABLE void DetailHoursChange(pv::ds::Field* Sender);
    Q_INVOKABLE void LunaGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    // Ziua: the day of the week of the line's date, 1 = Monday.
    Q_INVOKABLE void DetailCalcFields(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void ZiuaGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    // A probation day shows "Da", any other nothing.
    Q_INVOKABLE void ProbaGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);

private:
    bool Fetch(payroll::FetchMode Mode, const QString& Question);
    void ShowMonth();
    payroll::StageMonth m_month;
    bool m_locked = false;
};

} // namespace pv
