#include "stock/adjustments/FDocPV.h"

#include <QAction>

#include "stock/adjustments/BODocPV.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv {

void TFFDocPV::ApplyRights()
{
    TFFDocOut::ApplyRights();
    if (auto* pv = qobject_cast<TFBODocPV*>(BO); pv && pv->Kind().modify == stock::LineModify::RePick)
        acModifyDetail()->setVisible(RightsMatch());
}

} // namespace pv
