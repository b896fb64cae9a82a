#pragma once
// The logged-in user's personal parameters: the catalogue (_PersonalParamDef)
// with the user's own value of each (_PersonalParam, by name and person).
// The catalogue's description and group may be edited; the value of a
// parameter the program sets itself (Automatic 1) may not.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOParameters : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // The list reads the values of the logged-in user.
    void DataModuleCreate() override;
    void SetPerson(int IdPersoana);

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    // A row entering edit without a value of the user's becomes the user's.
    Q_INVOKABLE void MasterAfterEdit(pv::ds::DataSet* DataSet);
    // The value of a parameter the program sets itself is read-only on its
    // row; every other cell stays editable.
    Q_INVOKABLE void MasterAfterScroll(pv::ds::DataSet* DataSet);

private:
    int m_person = 0;
};

} // namespace pv
