#include "sales/bonuses/FAcordareBonus.h"

#include <QAction>
#include <QCheckBox>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "sales/bonuses/BOAcordareBonus.h"

namespace pv {

TFFAcordareBonus::TFFAcordareBonus(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFAcordareBonus"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    const auto action = [this, list](const char* name, const char* caption, void (TFBOAcordareBonus::*operation)()) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, operation] {
            try {
                if (auto* bo = qobject_cast<TFBOAcordareBonus*>(BO))
                    (bo->*operation)();
                if (InDetailView)
                    ShowDetailView();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acCalcul = action("acGetCalculBonus", "Calculeaza bonus", &TFBOAcordareBonus::CalculateBonuses);
    m_acDeconfirmare = action("acDeconfirmare", "Deconfirmare", &TFBOAcordareBonus::Unconfirm);
    m_acStergere = action("acStergere", "Sterge", &TFBOAcordareBonus::DeleteList);
    ToolBar2()->addAction(m_acDeconfirmare);
    ToolBar2()->addAction(m_acStergere);
    LoadClassResource(this, &staticMetaObject);
}

void TFFAcordareBonus::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    auto* bo = qobject_cast<TFBOAcordareBonus*>(BO);
    const bool current = bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
    m_acCalcul->setEnabled(current && bo->IsEditable());
    m_acDeconfirmare->setEnabled(current);
    m_acStergere->setEnabled(current);
}

void TFFAcordareBonus::ShowDetailView()
{
    TFFMasterDetail::ShowDetailView();
    auto* bo = qobject_cast<TFBOAcordareBonus*>(BO);
    if (!bo)
        return;
    const bool editable = bo->IsEditable();
    if (auto* cancelled = findChild<QCheckBox*>(QStringLiteral("chkAnulat")))
        cancelled->setEnabled(editable);
    if (auto* confirmed = findChild<QCheckBox*>(QStringLiteral("chkConfirmat")))
        confirmed->setEnabled(editable && bo->RightsLevel() >= TFBOAcordareBonus::ConfirmingRight);
}

} // namespace pv
