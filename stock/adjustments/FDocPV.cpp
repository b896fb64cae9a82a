/*
 * Adds to the outgoing screen the action that picks a composition's destination product, which
 * does nothing for other reports, and decides when the line's modify action is shown.
 */
#include "stock/adjustments/FDocPV.h"

#include <QAction>

#include "framework/forms/FormHostServices.h"
#include "stock/adjustments/BODocPV.h"
#include "stock/adjustments/BODocPVCompunere.h"
#include "stock/database/AdjustmentKinds.h"

namespace pv {

TFFDocPV::TFFDocPV(QObject* owner) : TFFDocOut(owner)
{
    QAction* choose = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acAlegeProdusDestinatie"),
                                 QStringLiteral("..."));
    connect(choose, &QAction::triggered, this, [this] {
        try {
            if (auto* composition = qobject_cast<TFBODocPVCompunere*>(BO))
                composition->ChooseDestinationProduct();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
}

void TFFDocPV::ApplyRights()
{
    TFFDocOut::ApplyRights();
    // Set after the base has applied its rights, so this visibility is the one that stays. Kinds
    // without RePick keep the base's choice.
    if (auto* pv = qobject_cast<TFBODocPV*>(BO); pv && pv->Kind().modify == stock::LineModify::RePick)
        acModifyDetail()->setVisible(RightsMatch());
}

} // namespace pv

#include "moc_FDocPV.cpp"
