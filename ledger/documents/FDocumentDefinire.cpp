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
    grdModele->columns().clear();
    grdModele->columns().add(QStringLiteral("Model"), QStringLiteral("Model"), 250);
    grdModele->columns().add(QStringLiteral("TipDocument"), QStringLiteral("Tip document"), 200)->setReadOnly(true);
    const auto pick = [bo] {
        try {
            bo->PickModel();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    };
    // "Model": its "..." picks the link's model (and so brings its
    // elements); the cell itself is not edited in place, where a model
    // would change without its elements.
    wdg::GridColumn* model = grdModele->columns().find(QStringLiteral("Model"));
    model->setReadOnly(true);
    model->setOnEllipsis(pick);
    // A double click (or Enter) on the link's other cells picks it too.
    connect(grdModele, &wdg::DBGrid::cellActivated, this, [this, pick](int, int column) {
        const auto& cols = grdModele->columns();
        if (column < cols.count() && cols.at(column)->fieldName() == QLatin1String("Model"))
            return; // its own "..."
        pick();
    });
    grdFormule = AddSideGrid(this, QStringLiteral("grdFormule"), bo->ElemModelContare());
    if (!bo->Master()->isActive())
        bo->Master()->open();
    // A field's type is one of the database's system types.
    if (wdg::GridColumn* tip = DBGrid2()->columns().find(QStringLiteral("Tip")))
        tip->setPickList(bo->SysTypeNames());
}

} // namespace pv

#include "moc_FDocumentDefinire.cpp"
