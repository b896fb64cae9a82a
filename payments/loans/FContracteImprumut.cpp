/*
 * Puts the import and template actions on the contract page and locks the page according to the
 * contract's state. The constructor binds each action to a method of the business object;
 * ActionList1Update then shows them only in the detail view of a contract in work. The same update
 * notices a changed state and calls SetDetailEditable, so locking follows the state without
 * reopening the page.
 */
#include "payments/loans/FContracteImprumut.h"

#include <QAction>

#include "framework/data/Resource.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FormHostServices.h"
#include "payments/loans/BOContracteImprumut.h"
#include "platform/dataset/DataSet.h"

namespace pv {

TFFContracteImprumut::TFFContracteImprumut(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFContracteImprumut"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    const auto action = [this, list](const char* name, const char* caption, void (TFBOContracteImprumut::*operation)()) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, operation] {
            // Qt does not support exceptions leaving a slot, so errors raised by the operation are
            // handed to the form host here.
            try {
                if (auto* bo = qobject_cast<TFBOContracteImprumut*>(BO))
                    (bo->*operation)();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acImport = action("acImportDate", "Import date", &TFBOContracteImprumut::_ImportDate);
    m_acTemplate = action("acTemplate", "Creare document dupa template", &TFBOContracteImprumut::CreateFromTemplate);
    LoadClassResource(this, &staticMetaObject);
}

// The state stays editable in every state: it is how a contract goes back
// to work.
void TFFContracteImprumut::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    if (QWidget* state = findChild<QWidget*>(QStringLiteral("cbStare")))
        SetControlTag(state, 1);
}

void TFFContracteImprumut::SetDetailEditable()
{
    TFFMasterDetail::SetDetailEditable();
    auto* bo = qobject_cast<TFBOContracteImprumut*>(BO);
    // Only takes editing away, after the base class has decided; it never unlocks what the base
    // left locked.
    if (bo && !bo->IsInWork())
        SetEditable(pnlDetail(), false);
}

void TFFContracteImprumut::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    auto* bo = qobject_cast<TFBOContracteImprumut*>(BO);
    const bool inWork = bo && InDetailView && bo->IsInWork();
    m_acImport->setVisible(inWork);
    m_acImport->setEnabled(inWork);
    m_acTemplate->setVisible(inWork);
    m_acTemplate->setEnabled(inWork);
    // A change of state changes what may be edited.
    const int state = bo && bo->Master()->isActive() && !bo->Master()->isEmpty()
                          ? bo->Master()->fieldByName(QStringLiteral("Stare"))->asInteger()
                          : 0;
    // m_shownState starts at 0, as does the fallback for no contract, so the first update acts
    // only on a contract in another state.
    if (InDetailView && state != m_shownState) {
        m_shownState = state;
        SetDetailEditable();
    }
}

} // namespace pv

#include "moc_FContracteImprumut.cpp"
