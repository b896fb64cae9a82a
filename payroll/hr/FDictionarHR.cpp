/*
 * Shows the elements of the current dictionary in a second grid, bound through a data source that
 * stays empty until FormCreate has a business object to take them from. Rights are applied again
 * at each action update, so the grid's read-only state and background follow the dictionary the
 * master stands on.
 */
#include "payroll/hr/FDictionarHR.h"

#include <QLayout>
#include <QPalette>

#include "framework/data/Resource.h"
#include "payroll/hr/BOFunctie.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDictionarHR::TFFDictionarHR(QObject* owner) : TFFMaster(owner)
{
    m_dsElemente = new wdg::DataSource(this);
    m_dsElemente->setObjectName(QStringLiteral("dsElemente"));
    m_elements = new wdg::DBGrid(ClientArea());
    m_elements->setObjectName(QStringLiteral("DBGridElemente"));
    m_elements->setDataSource(m_dsElemente);
    ClientArea()->layout()->addWidget(m_elements);
    LoadClassResource(this, &staticMetaObject);
}

TFBODictionarHR* TFFDictionarHR::BODictionarHR() const { return qobject_cast<TFBODictionarHR*>(BO); }

void TFFDictionarHR::FormCreate()
{
    TFFMaster::FormCreate();
    // The business object is made by the base: only then are its elements
    // there to be shown.
    if (TFBODictionarHR* bo = BODictionarHR())
        m_dsElemente->setDataSet(bo->Elemente());
}

void TFFDictionarHR::OpenDocument(int, int IdDocument)
{
    resize(800, 600);
    if (TFBODictionarHR* bo = BODictionarHR()) {
        // The list may still be closed when a caller opens the form on one dictionary, and a row
        // can only be located in an open dataset.
        if (!bo->Master()->isActive())
            bo->Master()->open();
        bo->Master()->locate(QStringLiteral("IdDic"), IdDocument);
    }
}

void TFFDictionarHR::ApplyRights()
{
    // The dictionaries themselves stay as they are: their list is read only.
    TFFMaster::ApplyRights();
    // Without a business object this is false, and the grid gets the normal background.
    const bool system = BODictionarHR() && BODictionarHR()->IsSystemDictionary();
    // This only tightens: for other dictionaries the grid stays as the base call above left it.
    if (system)
        m_elements->setReadOnly(true);
    QPalette p = m_elements->palette();
    p.setColor(QPalette::Base, palette().color(system ? QPalette::ToolTipBase : QPalette::Base));
    m_elements->setPalette(p);
}

void TFFDictionarHR::ActionList1Update()
{
    TFFMaster::ActionList1Update();
    ApplyRights();
}

} // namespace pv

#include "moc_FDictionarHR.cpp"
