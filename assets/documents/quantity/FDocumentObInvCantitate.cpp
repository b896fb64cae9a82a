/*
 * Shows the quantity documents on the outgoing document's form, with the ordinary ways of adding
 * and changing a line taken away. The one added action hands over to ChooseCard of the business
 * object, which asks for the card and then opens its stock.
 */
#include "assets/documents/quantity/FDocumentObInvCantitate.h"

#include <QAction>

#include "assets/documents/quantity/BODocumentMFCantitate.h"
#include "framework/data/Resource.h"

namespace pv {

TFFDocumentObInvCantitate::TFFDocumentObInvCantitate(QObject* owner) : TFFDocOut(owner)
{
    setObjectName(QStringLiteral("FFDocumentObInvCantitate"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAdaugaMF = makeAction(list, QStringLiteral("acAdaugaMF"), QStringLiteral("Adauga Ob Inv"));
    LoadClassResource(this, &staticMetaObject);
}

TFBODocumentMFCantitate* TFFDocumentObInvCantitate::BOCantitate() const { return qobject_cast<TFBODocumentMFCantitate*>(BO); }

// Lines come from the card's stock through "Adauga Ob Inv" only.
void TFFDocumentObInvCantitate::FormCreate()
{
    TFFDocOut::FormCreate();
    for (QAction* a : {acAddDetail(), acModifyDetail(), acCalcul(), acCentruCost(), acCentruBugetat()})
        a->setVisible(false);
}

void TFFDocumentObInvCantitate::ActionList1Update()
{
    TFFDocOut::ActionList1Update();
    // Hidden again after the base's update, so that nothing it does to these two actions brings
    // them back.
    for (QAction* a : {acAddDetail(), acModifyDetail()})
        a->setVisible(false);
    TFBODocumentMFCantitate* bo = BOCantitate();
    // Needs an open page and an editable document; the list view alone does not enable it.
    m_acAdaugaMF->setEnabled(InDetailView && bo && bo->IsEditable());
}

void TFFDocumentObInvCantitate::acAdaugaMFExecute()
{
    if (TFBODocumentMFCantitate* bo = BOCantitate())
        bo->ChooseCard();
}

} // namespace pv

#include "moc_FDocumentObInvCantitate.cpp"
