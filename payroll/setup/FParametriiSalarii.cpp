#include "payroll/setup/FParametriiSalarii.h"

#include <QFormLayout>
#include <QPalette>

#include "framework/data/Resource.h"
#include "payroll/setup/BOParametriiSalarii.h"
#include "payroll/setup/SetupForms.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFParametriiSalarii::TFFParametriiSalarii(QObject* owner) : TFFMasterDetail(owner)
{
    QFormLayout* form = payroll::RecordForm(pnlDetaliuMaster());
    payroll::AddEdit(form, dsMaster(), "edtDenumire", "Denumire", QStringLiteral("Denumire"), true);
    payroll::AddEdit(form, dsMaster(), "edtCod", "Cod", QStringLiteral("Cod"), true);
    payroll::AddEdit(form, dsMaster(), "edtAplicat", "FirmaG", QStringLiteral("Aplicat"), true);
    LoadClassResource(this, &staticMetaObject);
    connect(dsMaster(), &wdg::DataSource::dataChanged, this, &TFFParametriiSalarii::UpdateValueGrid);
}

void TFFParametriiSalarii::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The parameters are few and defined by the database: the list opens
    // whole, without a filter.
    if (BO) {
        if (auto* m = BO->findChild<ds::DataSet*>(QStringLiteral("Master")); m && !m->isActive())
            m->open();
    }
    UpdateValueGrid();
}

void TFFParametriiSalarii::UpdateValueGrid()
{
    auto* bo = qobject_cast<TFBOParametriiSalarii*>(BO);
    wdg::DBGrid* grid = DBGrid2();
    if (!grid)
        return;
    const bool system = bo && bo->IsSystemParameter();
    grid->setReadOnly(system);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, pal.color(system ? QPalette::ToolTipBase : QPalette::Window));
    grid->setPalette(pal);
}

} // namespace pv
