/*
 * Adds the differences report to the incoming-document screen: the constructor makes the action
 * and ties it to PrintDifferences of the business object, FormCreate puts it on ToolBar3, and
 * ActionList1Update enables it.
 */
#include "purchasing/receipts/FNIR.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "purchasing/receipts/BONIR.h"

namespace pv {

TFFNIR::TFFNIR(QObject* owner) : TFFDocIn(owner)
{
    setObjectName(QStringLiteral("FFNIR"));
    m_acDiferente = makeAction(findChild<QObject*>(QStringLiteral("ActionList1")), QStringLiteral("acTiparireDiferente"),
                               QStringLiteral("Tip Diferente"));
    connect(m_acDiferente, &QAction::triggered, this, [this] {
        // Errors of the report end at the form host's handler, as Qt does not carry exceptions
        // through signals.
        try {
            if (auto* bo = qobject_cast<TFBONIR*>(BO))
                bo->PrintDifferences();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    LoadClassResource(this, &staticMetaObject);
}

void TFFNIR::FormCreate()
{
    TFFDocIn::FormCreate();
    ToolBar3()->addSeparator();
    ToolBar3()->addAction(m_acDiferente);
}

void TFFNIR::ActionList1Update()
{
    TFFDocIn::ActionList1Update();
    auto* bo = qobject_cast<TFBONIR*>(BO);
    const ds::DataSet* m = bo ? bo->Master() : nullptr;
    // A row whose document id is still 0 has nothing to print.
    m_acDiferente->setEnabled(m && m->isActive() && !m->isEmpty() && bo->CurrentIdDocument() != 0);
}

} // namespace pv

#include "moc_FNIR.cpp"
