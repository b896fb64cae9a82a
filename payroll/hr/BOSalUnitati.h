#pragma once
// The performance-pay data set's own dictionaries: its units (warehouses,
// pharmacies), its staff, and free categories with their elements. Each new
// row takes its key from its own counter.

#include "framework/data/BOMaster.h"
#include "framework/data/BOMasterDetail.h"

namespace pv {

class TFBOSalUnitati : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    void DataModuleCreate() override;
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManagerInitializeDictionary();
    // "DA" for an active unit, "-" otherwise; "DA" typed stores 1, any other
    // text 0.
    Q_INVOKABLE void IsActivGetText(pv::ds::Field* Sender, QString& Text, bool DisplayText);
    Q_INVOKABLE void IsActivSetText(pv::ds::Field* Sender, const QString& Text);
};

class TFBOSalariati : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    void DataModuleCreate() override;
    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManagerInitializeDictionary();
};

class TFBOSalDictionare : public TFBOMasterDetail {
    Q_OBJECT

public:
    using TFBOMasterDetail::TFBOMasterDetail;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_MD_OnPutDetailId();
};

} // namespace pv
