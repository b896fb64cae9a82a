#include "framework/forms/FMaster.h"

#include <QVBoxLayout>

#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFMaster::TFFMaster(QObject* owner) : TFFBusinessForm(owner)
{
    setObjectName(QStringLiteral("FFMaster"));
    // A simple dictionary is edited where the installation is the head
    // office, unless a descendant clears the flag.
    BOControl()->SetIsHeadOffice(true);
    m_dsMaster = new wdg::DataSource(this);
    m_dsMaster->setObjectName(QStringLiteral("dsMaster"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new wdg::DBGrid(ClientArea());
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataSource(m_dsMaster);
    layout->addWidget(m_grid);
}

void TFFMaster::FormCreate()
{
    TFFBusinessForm::FormCreate();
    if (auto* bo = qobject_cast<TFBOMaster*>(BO))
        m_dsMaster->setDataSet(bo->Master());
    // The list is edited in place: Ctrl+Del deletes a row, as the object's
    // own DeleteMaster would; a read-only grid (no rights) deletes nothing.
    for (wdg::DBGrid* grid : findChildren<wdg::DBGrid*>())
        if (grid->dataSource() == m_dsMaster)
            grid->setCtrlDelDeletes(true);
    ApplyRights();
    if (OpenMasterOnCreate && BO && m_dsMaster->dataSet() && !m_dsMaster->dataSet()->isActive())
        m_dsMaster->dataSet()->open();
}

ds::DataSet* TFFMaster::ShownList() const { return m_dsMaster->dataSet(); }

void TFFMaster::ApplyRights()
{
    TFFBusinessForm::ApplyRights();
    SetEditable(this, RightsMatch());
}

} // namespace pv

#include "moc_FMaster.cpp"
