#pragma once
// Lookup fields (_C_FieldLookup): reusable drop-down lists a document
// definition field may point to.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOLookUpFields : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // A new row's key from the counter "FieldLookup".
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
};

} // namespace pv
