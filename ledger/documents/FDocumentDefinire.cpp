#include "ledger/documents/FDocumentDefinire.h"

#include "framework/data/Resource.h"
#include "framework/forms/FormHostServices.h"
#include "ledger/documents/BODocumentDefinire.h"
#include "ledger/models/SideGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFDocumentDefinire::TFFDocumentDefinire(QObject* owner) : TFFMasterDetail(owner)
{
    // The head (name, "Activ") is described in FDocumentDefinire.xml.
    LoadClassResource(this, &staticMetaObject);
}

void TFFDocumentDefinire::FormCreate()
{
    TFFMasterDetail::FormCreate();
    auto* bo = qobject_cast<TFBODocumentDefinire*>(BO);
    if (!bo)
        return;
    grdModele = AddSideGrid(this, QStringLiteral("grdModele"), bo->ModelContare());
    // "Model": a double click (or Enter) on a link picks its model.
    connect(grdModele, &wdg::DBGrid::cellActivated, this, [this, bo](int, int) {
        try {
            bo->PickModel();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });
    grdFormule = AddSideGrid(this, QStringLiteral("grdFormule"), bo->ElemModelContare());
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // A field's type is one of the database's system types.
    if (wdg::GridColumn* tip = DBGrid2()->columns().find(QStringLiteral("Tip")))
        tip->setPickList(bo->SysTypeNames());
}

} // namespace pv
