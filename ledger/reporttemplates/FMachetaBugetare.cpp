/*
 * Drives a master-detail form whose lines are fixed and whose key editors are open only on a new
 * record. FormCreate sets the cell colouring and ties the master's state changes to
 * EnableKeyEditors; HeadBuilt reaches the same method through ActionList1Update. Each override
 * runs the base method first and then applies its own changes on top.
 */
#include "ledger/reporttemplates/FMachetaBugetare.h"

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include "framework/data/Resource.h"
#include "ledger/reporttemplates/BOMachetaRaport.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFMachetaBugetare::TFFMachetaBugetare(QObject* owner) : TFFMasterDetail(owner)
{
    LoadClassResource(this, &staticMetaObject);
}

TFBOMachetaBugetare* TFFMachetaBugetare::MachetaBugetare() const { return qobject_cast<TFBOMachetaBugetare*>(BO); }

void TFFMachetaBugetare::FormCreate()
{
    TFFMasterDetail::FormCreate();
    // The info colour on the editable cells of the rows that take no values.
    DBGrid2()->setCellStyleHook([](const wdg::GridCell& cell, wdg::CellStyle& style) {
        wdg::GridColumn* column = cell.gridColumn();
        if (!column || column->readOnly() || TFBOMachetaBugetare::TakesValues(cell.value(QStringLiteral("Nivel"))))
            return;
        // The current cell keeps the background the grid gives it; the info colour would replace
        // it.
        if (cell.grid->currentIndex().row() == cell.row && cell.grid->currentIndex().column() == cell.column)
            return;
        style.background = QColor(0xFF, 0xFF, 0xE1);
    });
    if (ToolBar3())
        ToolBar3()->hide();
    connect(dsMaster(), &wdg::DataSource::stateChanged, this, [this] { EnableKeyEditors(); });
}

void TFFMachetaBugetare::EnableKeyEditors()
{
    // The template and the year are chosen for a new pair only.
    auto* bo = MachetaBugetare();
    const bool newPair = bo && bo->Master()->isActive() && bo->Master()->state() == ds::DataSetState::Insert;
    // An editor that is not found is skipped, so the call does no harm before the head is built.
    for (const char* name : {"cbCodMacheta", "edAn"})
        if (auto* w = findChild<QWidget*>(QLatin1String(name)))
            w->setEnabled(newPair);
}

void TFFMachetaBugetare::HeadBuilt()
{
    TFFMasterDetail::HeadBuilt();
    ActionList1Update();
}

void TFFMachetaBugetare::ActionList1Update()
{
    // The base sets the actions first; run after the two lines below, it could enable them again.
    TFFMasterDetail::ActionList1Update();
    // Lines are the template's rows: updated only.
    acAddDetail()->setEnabled(false);
    acDeleteDetail()->setEnabled(false);
    EnableKeyEditors();
}

} // namespace pv

#include "moc_FMachetaBugetare.cpp"
