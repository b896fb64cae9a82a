/*
 * Adds the voucher's actions to the outgoing screen: choosing a head cost centre per level,
 * clearing them, and the allocation in the line grid's menu. They act only when the screen's
 * business object is a TFBODocBonConsum. The cost centre actions are connected in the constructor,
 * while the allocation goes through acAlocarePerioadaExecute.
 */
#include "stock/adjustments/FDocBonConsum.h"

#include <QAction>

#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "stock/adjustments/BODocBonConsum.h"

namespace pv {

TFFDocBonConsum::TFFDocBonConsum(QObject* owner) : TFFDocOut(owner)
{
    // Run by the form's own hook of acAlocarePerioadaExecute: a connection
    // of its own here ran the allocation twice a click.
    m_acAlocare = new QAction(QStringLiteral("Alocare pe perioada"), this);
    m_acAlocare->setObjectName(QStringLiteral("acAlocarePerioada"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    const auto run = [this](QAction* action, std::function<void(TFBODocBonConsum&)> operation) {
        connect(action, &QAction::triggered, this, [this, operation] {
            // Errors are handed to the form host here, because an exception must not escape into
            // Qt's event loop.
            try {
                if (auto* voucher = qobject_cast<TFBODocBonConsum*>(BODoc()))
                    operation(*voucher);
            } catch (...) {
                FormHostHandleError(std::current_exception());
            }
        });
    };
    for (int level = 1; level <= 3; ++level) {
        QAction* a = makeAction(list, QStringLiteral("acAlegeCentruCost%1").arg(level), QStringLiteral("..."));
        // The level is captured by value, as the loop is over when the click comes.
        // acAlegeCentruCost relies on the actions being appended in level order.
        run(a, [level](TFBODocBonConsum& voucher) { voucher.ChooseHeadCostCentre(0, level); });
        m_acAlegeCentru << a;
    }
    m_acStergeCentre = makeAction(list, QStringLiteral("acStergeCentreCost"), QStringLiteral("Sterge"));
    run(m_acStergeCentre, [](TFBODocBonConsum& voucher) { voucher.DeleteHeadCostCentres(); });
}

void TFFDocBonConsum::FormCreate()
{
    TFFDocOut::FormCreate();
    DBGrid2()->addAction(m_acAlocare);
    DBGrid2()->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFFDocBonConsum::acAlocarePerioadaExecute()
{
    if (auto* voucher = qobject_cast<TFBODocBonConsum*>(BODoc()))
        voucher->ShowAllocation();
}

} // namespace pv

#include "moc_FDocBonConsum.cpp"
