#pragma once
// The locations of the ledger's set-up (_Locatie): a single list whose key
// the user types in (no counter).

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOLocatie : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // A new location starts active; its key is left to the user.
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // Key, name and type are required, asked for in that order.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

} // namespace pv
