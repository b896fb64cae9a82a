/*
 * Extends the family's document screen with two actions, choosing the advance document and showing
 * the accounting note. The constructor creates them in the inherited action list,
 * ActionList1Update decides when the first is offered, and the execute methods pass the request to
 * the business object found through BOAvans. No document logic lives here.
 */
#include "payments/advance/FDocFinanciarAlocareAvans.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "payments/advance/BODocFinanciarAlocariAvans.h"
#include "platform/dataset/DataSet.h"

namespace pv {

TFFDocFinanciarAlocareAvans::TFFDocFinanciarAlocareAvans(QObject* owner) : TFFDocFinanciar(owner)
{
    setObjectName(QStringLiteral("FFDocFinanciarAlocareAvans"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acAlegereDocfin = makeAction(list, QStringLiteral("acAlegereDocfin"), QStringLiteral("Alegere document"));
    ToolBar2()->addSeparator();
    ToolBar2()->addAction(m_acAlegereDocfin);
    NameToolButton(ToolBar2(), m_acAlegereDocfin, "tbAlegereDocfin");
    m_acNotaContabila = makeAction(list, QStringLiteral("acNotaContabila"), QStringLiteral("Nota contabila"));
    LoadClassResource(this, &staticMetaObject);
}

TFBODocFinanciarAlocariAvans* TFFDocFinanciarAlocareAvans::BOAvans() const
{
    // Gives null when there is no business object or it is of another class, so callers test the
    // result first.
    return qobject_cast<TFBODocFinanciarAlocariAvans*>(BO);
}

void TFFDocFinanciarAlocareAvans::ActionList1Update()
{
    TFFDocFinanciar::ActionList1Update();
    TFBODocFinanciarAlocariAvans* bo = BOAvans();
    m_acAlegereDocfin->setVisible(bo && InDetailView && bo->CanChooseAdvance());
    // Follows the visibility just set, so a hidden action cannot be started by a shortcut either.
    m_acAlegereDocfin->setEnabled(m_acAlegereDocfin->isVisible());
}

void TFFDocFinanciarAlocareAvans::acAlegereDocfinExecute()
{
    if (TFBODocFinanciarAlocariAvans* bo = BOAvans())
        bo->ChooseAdvanceDocument();
}

void TFFDocFinanciarAlocareAvans::acNotaContabilaExecute()
{
    if (TFBODocFinanciarAlocariAvans* bo = BOAvans())
        bo->ShowAccountingNote();
}

} // namespace pv

#include "moc_FDocFinanciarAlocareAvans.cpp"
