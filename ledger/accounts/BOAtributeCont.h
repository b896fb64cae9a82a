#pragma once
// Account attributes (_C_AccountAttribute) and their allowed values
// (_C_AccountAttributeValue). A system attribute belongs to the database's
// own logic: its values can be neither added nor removed here.

#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOAtributeCont : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    // The list is open, the user may change it and the attribute is not a
    // system attribute.
    bool IsEditable() override;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void BOManager_MD_OnAddDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanInsertDetail();
    Q_INVOKABLE bool BOManager_MD_OnCanDeleteDetail();
};

} // namespace pv
