#include "stock/adjustments/FDocBonConsum.h"

#include <QAction>

#include "framework/forms/FormHostServices.h"
#include "platform/widgets/DBGrid.h"
#include "stock/adjustments/BODocBonConsum.h"

namespace pv {

TFFDocBonConsum::TFFDocBonConsum(QObject* owner) : TFFDocOut(owner)
{
    m_acAlocare = new QAction(QStringLiteral("Alocare pe perioada"), this);
    m_acAlocare->setObjectName(QStringLiteral("acAlocarePerioada"));
    connect(m_acAlocare, &QAction::triggered, this, [this] {
        try {
            acAlocarePerioadaExecute();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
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
