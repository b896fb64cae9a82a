#pragma once
// The salary advance of a month (_HR_AvansSalariu): the list of months,
// and for the open month one row per employee and contract with the
// advance, its deductions, the rest to pay and its card / cash split.

#include "payroll/month/MonthStage.h"

namespace pv {

class TFBOAvans : public TFBOStageMonth {
    Q_OBJECT

public:
    using TFBOStageMonth::TFBOStageMonth;

    QString StageComment() const override { return QStringLiteral("Avans"); }
    QString StageFlagField() const override { return QStringLiteral("StareAvans"); }
    int StageRightTag() const override { return -9839; }
    QString FetchProcedure() const override { return QStringLiteral("_HR_GetAvans"); }
    QString FetchConfirmation(payroll::FetchMode Mode) const override;

    void CheckDetail() override;
    void AfterUpdates() override;

    Q_INVOKABLE void DetailAmountChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DetailPaymentChange(pv::ds::Field* Sender);

private:
    bool m_inRest = false;
    bool m_inSplit = false;
};

} // namespace pv
