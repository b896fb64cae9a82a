#pragma once
// The salary months of every employer firm (_HR_LunaSalariu), edited as a
// list: year, month, firm, the month's state and its stages' flags with
// their comments. Closing and reopening a month is ToggleMonthState.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOLunaSalariala : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // The rights key whose full right closing and reopening a month needs
    // (the month screens' own key: changing the list is not enough).
    static constexpr int MonthStateRightTag = -9841;

    // Closes an open month whose timesheet, advance and settlement are
    // finalised (the meal vouchers do not count), or reopens a closed one,
    // each after its confirmation; the change is saved at once.
    void ToggleMonthState();

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // A closed month is neither changed nor deleted from the list, and the
    // month's state is never typed here (ToggleMonthState alone changes it).
    Q_INVOKABLE void MasterBeforeChange(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void LunaGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void LunaSetText(pv::ds::Field* Sender, const QString& Text);

private:
    bool m_changingState = false;
};

} // namespace pv
