/*
 * Builds an extra grid, with its own data source, in the detail panel of a master-detail form.
 */
#include "ledger/models/SideGrid.h"

#include <QLayout>

#include "framework/forms/FMasterDetail.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

wdg::DBGrid* AddSideGrid(TFFMasterDetail* form, const QString& name, ds::DataSet* dataSet)
{
    // A second call with the same name returns the first grid as it is; the dataset passed then is
    // not used.
    if (auto* existing = form->findChild<wdg::DBGrid*>(name))
        return existing;
    QWidget* panel = form->pnlDetailGrid();
    // The source belongs to the form and the grid to the panel, so neither has to be deleted by
    // the caller.
    auto* source = new wdg::DataSource(form);
    source->setObjectName(QStringLiteral("ds") + name);
    source->setDataSet(dataSet);
    auto* grid = new wdg::DBGrid(panel);
    grid->setObjectName(name);
    grid->setDataSource(source);
    grid->setAlternateRowColors(true);
    if (panel->layout())
        panel->layout()->addWidget(grid);
    return grid;
}

} // namespace pv
