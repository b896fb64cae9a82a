#include "assets/documents/composition/FPVMFCompunere.h"

#include <QAction>

#include "assets/documents/composition/BOPVMFCompunere.h"
#include "framework/data/Resource.h"

namespace pv {

TFFPVMFCompunere::TFFPVMFCompunere(QObject* owner) : TFFDoc(owner)
{
    setObjectName(QStringLiteral("FFPVMFCompunere"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acVeziFisa = makeAction(list, QStringLiteral("acVeziFisa"), QStringLiteral("Vezi Fisa MF"));
    for (QAction* a : {acCalcul(), acCentruCost(), acCentruBugetat(), acModifyDetail(), acStergere(), acDeconfirmare()})
        a->setVisible(false);
    LoadClassResource(this, &staticMetaObject);
}

TFBOPVMFCompunere* TFFPVMFCompunere::BOCompunere() const { return qobject_cast<TFBOPVMFCompunere*>(BO); }

void TFFPVMFCompunere::FormCreate()
{
    TFFDoc::FormCreate();
    for (QAction* a : {acModifyDetail(), acStergere(), acDeconfirmare()})
        a->setVisible(false);
}

void TFFPVMFCompunere::ActionList1Update()
{
    TFFDoc::ActionList1Update();
    acStergere()->setVisible(false);
    acDeconfirmare()->setVisible(false);
}

void TFFPVMFCompunere::acVeziFisaExecute()
{
    if (TFBOPVMFCompunere* bo = BOCompunere())
        bo->ShowAssetCard(false);
}

} // namespace pv
