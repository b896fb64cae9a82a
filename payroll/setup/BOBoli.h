#pragma once
// The diseases of medical-leave certificates (_HR_Boala) and the extra data
// a certificate for each must carry. A head-office list.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOBoli : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    // A new disease is active and asks for neither a CNP nor an expert
    // opinion; its key comes from the counter "Boala".
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // The name, then the code.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
    // Re-reads the dictionaries a disease may require.
    Q_INVOKABLE void BOManagerInitializeDictionary();
};

} // namespace pv
