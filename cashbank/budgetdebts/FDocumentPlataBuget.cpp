/*
 * Shows a budget debt on the incoming-document screen with the parts that concern lines hidden.
 */
#include "cashbank/budgetdebts/FDocumentPlataBuget.h"

#include <QAction>

#include "framework/data/Resource.h"

namespace pv {

TFFDocumentPlataBuget::TFFDocumentPlataBuget(QObject* owner) : TFFDocIn(owner)
{
    setObjectName(QStringLiteral("FFDocumentPlataBuget"));
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocumentPlataBuget::FormCreate()
{
    TFFDocIn::FormCreate();
    if (pnlDetailGrid())
        pnlDetailGrid()->hide();
}

void TFFDocumentPlataBuget::ActionList1Update()
{
    TFFDocIn::ActionList1Update();
    // Repeated on each update and after the inherited one, which may have made these actions
    // visible again.
    for (QAction* a : {acAddDetail(), acDeleteDetail(), acModifyDetail(), acTiparireReceptie(), acTiparireNIR()})
        a->setVisible(false);
}

} // namespace pv

#include "moc_FDocumentPlataBuget.cpp"
