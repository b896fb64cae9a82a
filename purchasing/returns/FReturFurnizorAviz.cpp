/*
 * Adds to the base document screen one action that hands over to the business object's
 * ChooseReturnNote and is enabled as CanChooseReturnNote answers each time the actions are
 * updated.
 */
#include "purchasing/returns/FReturFurnizorAviz.h"

#include "framework/data/Resource.h"
#include "purchasing/returns/BOReturFurnizorAviz.h"

namespace pv {

TFFReturFurnizorAviz::TFFReturFurnizorAviz(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFReturFurnizorAviz"));
    m_acAlegeAviz = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acAlegeAviz"),
                               QStringLiteral("Alege aviz initial"));
    connect(m_acAlegeAviz, &QAction::triggered, this, [this] {
        if (auto* bo = qobject_cast<TFBOReturFurnizorAviz*>(BO))
            bo->ChooseReturnNote();
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFReturFurnizorAviz::ShowDetailView()
{
    TFFDoc::ShowDetailView();
    ActionList1Update();
}

void TFFReturFurnizorAviz::ActionList1Update()
{
    TFFDoc::ActionList1Update();
    auto* bo = qobject_cast<TFBOReturFurnizorAviz*>(BO);
    // Without a business object of the expected class the action is disabled, not left as it was.
    if (m_acAlegeAviz)
        m_acAlegeAviz->setEnabled(bo && bo->CanChooseReturnNote());
}

void TFFReturFurnizorAviz::ApplyRights()
{
    TFFDoc::ApplyRights();
    // Hidden after the base has applied the rights, so whatever it decided for these three
    // actions, they end up hidden.
    acAddDetail()->setVisible(false);
    acModifyDetail()->setVisible(false);
    acDeleteDetail()->setVisible(false);
}

} // namespace pv

#include "moc_FReturFurnizorAviz.cpp"
