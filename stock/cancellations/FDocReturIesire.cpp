#include "stock/cancellations/FDocReturIesire.h"

#include "framework/data/Resource.h"
#include "platform/widgets/DBEditors.h"
#include "stock/cancellations/BODocReturIesire.h"

namespace pv {

TFFDocReturIesire::TFFDocReturIesire(QObject* owner) : TFFDocIn(owner)
{
    setObjectName(QStringLiteral("FFDocReturIesire"));
    m_acCautare = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acCautare"),
                             QStringLiteral("Cautare"));
    connect(m_acCautare, &QAction::triggered, this, [this] {
        if (auto* bo = qobject_cast<TFBODocReturIesire*>(BO))
            bo->ChooseInitialDocument();
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocReturIesire::ShowDetailView()
{
    TFFDocIn::ShowDetailView();
    // The date is given at the confirmation when left empty.
    edDataDocument()->setReadOnly(true);
    TFBOMasterDetail* bo = BOMD();
    m_acCautare->setEnabled(bo && bo->IsEditable());
}

void TFFDocReturIesire::ApplyRights()
{
    TFFDocIn::ApplyRights();
    // Lines come from the picker: none is changed in place.
    acModifyDetail()->setVisible(false);
}

} // namespace pv

#include "moc_FDocReturIesire.cpp"
