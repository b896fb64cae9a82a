#pragma once
// Currencies and their rates by day. A rate (of the day or of the
// revaluation) is a positive number: zero or less is refused as it is typed
// and again when the row is posted, so that no document ever converts at a
// rate of nothing.

#include "masterdata/common/BONomenclatorDetaliu.h"

namespace pv {

class TFBOValuta : public TFBONomenclatorDetaliu {
    Q_OBJECT

public:
    using TFBONomenclatorDetaliu::TFBONomenclatorDetaliu;

    Q_INVOKABLE void BOManager_MD_OnCheckDetail();
    Q_INVOKABLE void DetailCursValidate(pv::ds::Field* Sender);
};

} // namespace pv
