#pragma once
// The user groups (_Grup) and the commands that carry rights (_Actiune):
// single lists whose new rows take their key from a counter and whose names
// are required and unique.

#include "framework/data/BOMaster.h"

namespace pv {

class TFBOGrup : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

class TFBOActiune : public TFBOMaster {
    Q_OBJECT

public:
    using TFBOMaster::TFBOMaster;

    Q_INVOKABLE void BOManager_M_OnPutMasterId();
    // A name and a tag are required; one command per tag.
    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

namespace admin {
// Raises `message` + the value when another saved row of `table` than the
// one keyed by the old value of `keyField` has `column` equal to the current
// row's value (texts without regard to case).
void RefuseDuplicate(
    TFBOMaster* bo, const QString& table, const QString& keyField, const QString& column, const QString& message);
} // namespace admin

} // namespace pv
