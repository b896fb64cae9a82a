#pragma once
// The month's close actions (TFBOCloseAction): a name, the closing
// procedure it runs and its order. Besides the required fields of the list,
// a row is saved only when its procedure is one of the registered closing
// procedures: the name is run by the month closing, so nothing else may be
// stored as one.

#include "framework/data/BONomenclator.h"

namespace pv {

class TFBOCloseAction : public TFBONomenclator {
    Q_OBJECT

public:
    using TFBONomenclator::TFBONomenclator;

    Q_INVOKABLE void BOManager_M_OnCheckMaster();
};

} // namespace pv
