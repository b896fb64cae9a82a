/*
 * Adds two actions to the screen of the bonus definitions: deleting the current one, on the
 * toolbar, and adding the remaining persons, in the lines grid's menu. Both call the business
 * object through one wrapper, and ActionList1Update() enables them while there is a current
 * definition.
 */
#include "sales/bonuses/FDefinireBonusuri.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "sales/bonuses/BODefinireBonusuri.h"

namespace pv {

TFFDefinireBonusuri::TFFDefinireBonusuri(QObject* owner) : TFFMasterDetail(owner)
{
    setObjectName(QStringLiteral("FFDefinireBonusuri"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    const auto action = [this, list](const char* name, const char* caption, void (TFBODefinireBonusuri::*operation)()) {
        QAction* a = makeAction(list, QLatin1String(name), QLatin1String(caption));
        connect(a, &QAction::triggered, this, [this, operation] {
            // Errors raised by the business object end here as a message, since an exception must
            // not escape from a Qt slot.
            try {
                if (auto* bo = qobject_cast<TFBODefinireBonusuri*>(BO))
                    (bo->*operation)();
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
        return a;
    };
    m_acDeleteMaster = action("acDeleteMaster", "Stergere", &TFBODefinireBonusuri::DeleteCurrentDefinition);
    m_acAddAll = action("acAddAll", "Adauga toate persoanele", &TFBODefinireBonusuri::AddAllPersons);
    ToolBar2()->addAction(m_acDeleteMaster);
    // With this policy the grid's menu consists of the actions added to it, so the next line is
    // what puts the entry there.
    DBGrid2()->setContextMenuPolicy(Qt::ActionsContextMenu);
    DBGrid2()->addAction(m_acAddAll);
    LoadClassResource(this, &staticMetaObject);
}

void TFFDefinireBonusuri::ActionList1Update()
{
    TFFMasterDetail::ActionList1Update();
    auto* bo = qobject_cast<TFBODefinireBonusuri*>(BO);
    // The order of the tests matters: the master is touched only when the business object has the
    // expected type, and asked about rows only when it is open.
    const bool current = bo && bo->Master()->isActive() && !bo->Master()->isEmpty();
    m_acDeleteMaster->setEnabled(current);
    m_acAddAll->setEnabled(current);
}

} // namespace pv

#include "moc_FDefinireBonusuri.cpp"
