#pragma once
// Payments and deductions of employees for the salary stages (one-off or
// scheduled, taken at the advance or the settlement, from gross or net), and
// the meal-voucher entitlements of employees. Both lists are keyed by keys
// they read and write: a payment or deduction by its IdRetinere, an
// entitlement by person, voucher type and start.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBORetineri : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    void DataModuleCreate() override;
    // The months that applied the current row ("Luni efectuate"), read
    // again by RefreshAppliedMonths.
    ds::DataSet* LuniEfectuate() const;
    void RefreshAppliedMonths();
    // A row no salary month has applied yet is freely editable.
    bool IsRowEditable();
    // A row already applied that is scheduled and open-ended may still get
    // an end date.
    bool IsEndDateEditable();
    // "Alege": copies the current employee of the picker list into the row.
    void ChooseEmployee();
    // "X": the row is put in edit with its end date cleared, for a new end.
    void EndScheduled();

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);
    Q_INVOKABLE void MasterBeforeEdit(pv::ds::DataSet* DataSet);

private:
    bool m_endingScheduled = false;
};

class TFBOTichete : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    void DataModuleCreate() override;
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    Q_INVOKABLE void ValueChange(pv::ds::Field* Sender);
    Q_INVOKABLE void DateChange(pv::ds::Field* Sender);
};

} // namespace pv
