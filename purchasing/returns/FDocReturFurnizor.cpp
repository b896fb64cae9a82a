#include "purchasing/returns/FDocReturFurnizor.h"

#include "framework/data/Resource.h"
#include "purchasing/returns/BODocReturFurnizor.h"

namespace pv {

TFFDocReturFurnizor::TFFDocReturFurnizor(QObject* owner) : TFFDocOut(owner)
{
    setObjectName(QStringLiteral("FFDocReturFurnizor"));
    m_acCautare = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acCautare"),
                             QStringLiteral("Cautare document"));
    connect(m_acCautare, &QAction::triggered, this, [this] {
        if (auto* bo = qobject_cast<TFBODocReturFurnizor*>(BO))
            bo->ChooseInitialDocument();
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocReturFurnizor::ShowDetailView()
{
    TFFDocOut::ShowDetailView();
    ActionList1Update();
}

void TFFDocReturFurnizor::ActionList1Update()
{
    TFFDocOut::ActionList1Update();
    auto* bo = qobject_cast<TFBODocReturFurnizor*>(BO);
    if (m_acCautare)
        m_acCautare->setEnabled(bo && bo->Master()->isActive() && !bo->Master()->isEmpty() && bo->CanChooseInitialDocument());
}

} // namespace pv
