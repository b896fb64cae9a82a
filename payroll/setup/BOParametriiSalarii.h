#pragma once
// The salary parameters (_HR_Parametru) and their values by period
// (_HR_ParametruValoare). The parameters are defined in the database; a
// system parameter (IsSystem = 1) is read-only here, with its values.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOParametriiSalarii : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The current parameter is a system one.
    bool IsSystemParameter() const;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    // "Adauga" and "Sterge" on the values: any parameter's but a system one's.
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
    // The silent refusals that protect a system parameter and its values.
    Q_INVOKABLE void RefuseOnSystem(pv::ds::DataSet* DataSet);
    // A firm's own copy of the current system parameter, with the system's
    // values, made current for the firm to correct: the payroll reads a
    // firm's row before the general one. A copy the firm has is only found.
    Q_INVOKABLE void CorrectForFirm(int idFG);

    // After the inherited step: the parameter has a value, and no two of
    // its periods share a day.
    void BeforeUpdates() override;

protected:
    void DataModuleCreate() override;
};

} // namespace pv
