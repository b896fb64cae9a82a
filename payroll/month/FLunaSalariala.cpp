#include "payroll/month/FLunaSalariala.h"

#include <QAction>
#include <QToolBar>

#include "framework/data/Resource.h"
#include "framework/forms/FBaseForm.h"
#include "payroll/month/BOLunaSalariala.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFFLunaSalariala::TFFLunaSalariala(QObject* owner) : TFFMaster(owner)
{
    m_acStareLuna = new QAction(QStringLiteral("Finalizeaza / redeschide luna"), this);
    m_acStareLuna->setObjectName(QStringLiteral("acStareLuna"));
    QObject::connect(m_acStareLuna, &QAction::triggered, this, [this] {
        RunShowingErrors([this] {
            if (auto* bo = qobject_cast<TFBOLunaSalariala*>(BO))
                bo->ToggleMonthState();
        });
    });
    if (ToolBar1())
        ToolBar1()->addAction(m_acStareLuna);
    LoadClassResource(this, &staticMetaObject);
}

void TFFLunaSalariala::ActionList1Update()
{
    TFFMaster::ActionList1Update();
    // The month's state needs its own right (checked by the object); the
    // command is there whenever a month is.
    m_acStareLuna->setEnabled(BO && BO->findChild<ds::DataSet*>(QStringLiteral("Master")) &&
                              BO->findChild<ds::DataSet*>(QStringLiteral("Master"))->isActive());
}

} // namespace pv
