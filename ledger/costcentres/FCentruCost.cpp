/*
 * Adds to the tree screen a grid with the attributes of the current cost centre, created in the
 * constructor and given its dataset in FormCreate.
 */
#include "ledger/costcentres/FCentruCost.h"

#include <QBoxLayout>

#include "framework/data/Resource.h"
#include "ledger/costcentres/BOCentruCost.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFCentruCost::TFFCentruCost(QObject* owner) : TFFArboreCentre(owner)
{
    dsAtribut = new wdg::DataSource(this);
    grdAtribut = new wdg::DBGrid(pnlDetailGrid());
    grdAtribut->setObjectName(QStringLiteral("grdAtribut"));
    grdAtribut->setDataSource(dsAtribut);
    // Only Valoare is left editable; the attribute's name identifies the row.
    grdAtribut->columns().add(QStringLiteral("Nume"), QStringLiteral("Atribut"), 200)->setReadOnly(true);
    grdAtribut->columns().add(QStringLiteral("Valoare"), QStringLiteral("Valoare"), 250);
    if (auto* l = qobject_cast<QBoxLayout*>(pnlDetailGrid()->layout()))
        l->addWidget(grdAtribut);
    // Applied after the grid exists, so the resource can reach it, and before ConnectParentPicker,
    // which looks up the Parinte column.
    LoadClassResource(this, &staticMetaObject);
    ConnectParentPicker();
}

TFBOCentruCost* TFFCentruCost::CentruCost() const { return qobject_cast<TFBOCentruCost*>(BO); }

void TFFCentruCost::FormCreate()
{
    TFFArboreCentre::FormCreate();
    if (auto* bo = CentruCost())
        dsAtribut->setDataSet(bo->CentruCostAtribut());
}

} // namespace pv

#include "moc_FCentruCost.cpp"
