/*
 * Extends the incoming-document screen with two actions, each running one step of the invoice's
 * business object. The constructor makes them, FormCreate puts them on ToolBar3 after a separator,
 * and ActionList1Update sets their state from the current master row. BO is cast anew at each
 * trigger and update, so with no object, or one of another type, a trigger does nothing.
 */
#include "purchasing/receipts/FFacturaIntrare.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "purchasing/receipts/BOFacturaIntrare.h"

namespace pv {

TFFFacturaIntrare::TFFFacturaIntrare(QObject* owner) : TFFDocIn(owner)
{
    setObjectName(QStringLiteral("FFFacturaIntrare"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    const auto action = [this, list](const char* name, const QString& caption, void (TFBOFacturaIntrare::*step)()) {
        QAction* a = makeAction(list, QLatin1String(name), caption);
        // An exception must not leave a slot through Qt's signal delivery, so whatever the step
        // raises goes to the form host's handler.
        connect(a, &QAction::triggered, this, [this, step] {
            try {
                if (auto* bo = qobject_cast<TFBOFacturaIntrare*>(BO))
                    (bo->*step)();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acDiferente = action("acTiparireDiferente", QStringLiteral("Tip Diferente"), &TFBOFacturaIntrare::PrintDifferences);
    m_acDocFinanciar = action("acDocFinanciar", QStringLiteral("Doc financiar "), &TFBOFacturaIntrare::ShowFinancialDocument);
    LoadClassResource(this, &staticMetaObject);
}

void TFFFacturaIntrare::FormCreate()
{
    TFFDocIn::FormCreate();
    ToolBar3()->addSeparator();
    ToolBar3()->addAction(m_acDiferente);
    ToolBar3()->addAction(m_acDocFinanciar);
}

void TFFFacturaIntrare::ActionList1Update()
{
    TFFDocIn::ActionList1Update();
    auto* bo = qobject_cast<TFBOFacturaIntrare*>(BO);
    const ds::DataSet* m = bo ? bo->Master() : nullptr;
    const bool has = m && m->isActive() && !m->isEmpty() && bo->CurrentIdDocument() != 0;
    m_acDiferente->setEnabled(has);
    // A credit note's allocations: only while the value is negative.
    const ds::Field* value = has ? m->findField(QStringLiteral("ValDocument")) : nullptr;
    // A missing field or a null value hides the action too: -0.01 shows it, 0 does not.
    m_acDocFinanciar->setVisible(value && !value->isNull() && value->asMoney() < Money());
}

} // namespace pv

#include "moc_FFacturaIntrare.cpp"
