#pragma once
// The company's own locations (_PunctLucruPropriu): a single list.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOPunctLucruPropriu : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // A new location takes its id from the "PunctLucruPropriu" counter.
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // A location needs a name.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    QString GetListSQL() override;
};

} // namespace pv
