/*
 * Puts a picker button on the four cost-centre name columns of the budget lines and keeps those
 * columns in step with the active cost-centre types. FormCreate wires the buttons once.
 * ShowLevelColumns then titles or hides the columns, and ShowDetailView repeats it before the
 * inherited page is shown.
 */
#include "ledger/budgets/FBugetareCC.h"

#include "framework/data/Resource.h"
#include "ledger/budgets/BOBugetareCC.h"
#include "ledger/budgets/CostCentreLevels.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {
// The position gives the level: index 0 is level 1, so level 3 is "Name_2".
const QStringList BudgetLevelColumns{QStringLiteral("Name"), QStringLiteral("Name_1"), QStringLiteral("Name_2"),
                               QStringLiteral("Name_3")};
}

TFFBugetareCC::TFFBugetareCC(QObject* owner) : TFFMasterDetail(owner) { LoadClassResource(this, &staticMetaObject); }

TFBOBugetareCC* TFFBugetareCC::BugetareCC() const { return qobject_cast<TFBOBugetareCC*>(BO); }

void TFFBugetareCC::ShowLevelColumns() { ShowCostCentreLevelColumns(DBGrid2(), BudgetLevelColumns); }

void TFFBugetareCC::FormCreate()
{
    TFFMasterDetail::FormCreate();
    wdg::DBGrid* grid = DBGrid2();
    for (int level = 1; level <= 4; ++level)
        if (wdg::GridColumn* c = grid->columns().find(BudgetLevelColumns[level - 1])) {
            c->setEllipsisButton(true);
            c->setOnEllipsis([this, grid, level] {
                // Checked at the click, since the grid's editability can change after the wiring.
                if (grid->readOnly())
                    return;
                RunShowingErrors([this, level] {
                    if (auto* bo = BugetareCC())
                        bo->ChooseCostCentre(level);
                });
                grid->setFocus();
            });
        }
    ShowLevelColumns();
}

void TFFBugetareCC::ShowDetailView()
{
    // A change of the types shows the next time the lines are shown.
    ShowLevelColumns();
    TFFMasterDetail::ShowDetailView();
}

} // namespace pv

#include "moc_FBugetareCC.cpp"
