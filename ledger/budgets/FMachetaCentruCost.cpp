/*
 * Lets the user fill the cost-centre levels of an allocation template from a picker, opened by a
 * column's button or by typing in the column. FormCreate shows the columns of the levels in use
 * and wires their buttons. GridKeyDown turns the current column into a level, and both paths end
 * in ChooseCostCentre of the business object.
 */
#include "ledger/budgets/FMachetaCentruCost.h"

#include <QAction>

#include "framework/data/FBODictionary.h"
#include "framework/data/Resource.h"
#include "ledger/budgets/BOMachetaCentruCost.h"
#include "ledger/budgets/CostCentreLevels.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

namespace {
// The order carries the level, both in FormCreate and in the reverse search of GridKeyDown.
const QStringList TemplateLevelColumns{QStringLiteral("CentruCost1"), QStringLiteral("CentruCost2"),
                               QStringLiteral("CentruCost3"), QStringLiteral("CentruCost4")};
}

TFFMachetaCentruCost::TFFMachetaCentruCost(QObject* owner) : TFFMasterDetail(owner)
{
    LoadClassResource(this, &staticMetaObject);
}

TFBOMachetaCentruCost* TFFMachetaCentruCost::MachetaCentruCost() const
{
    return qobject_cast<TFBOMachetaCentruCost*>(BO);
}

void TFFMachetaCentruCost::FormCreate()
{
    TFFMasterDetail::FormCreate();
    acModifyDetail()->setText(QStringLiteral("Completeaza restul  "));
    wdg::DBGrid* grid = DBGrid2();
    ShowCostCentreLevelColumns(grid, TemplateLevelColumns);
    for (int level = 1; level <= 4; ++level)
        if (wdg::GridColumn* c = grid->columns().find(TemplateLevelColumns[level - 1])) {
            c->setEllipsisButton(true);
            c->setOnEllipsis([this, level] {
                // A button has no typed key to pass on, hence the 0.
                RunShowingErrors([this, level] {
                    if (auto* bo = MachetaCentruCost())
                        bo->ChooseCostCentre(0, level);
                });
            });
        }
    // Shown only when the dictionary is there and its setting is exactly "1"; the default "0"
    // keeps the column hidden.
    if (wdg::GridColumn* c = grid->columns().find(QStringLiteral("TipCheltuiala")))
        c->setVisible(FBODictionary()
                      && FBODictionary()->GetInitDef(QStringLiteral("Vizibil tip cheltuiala"), QStringLiteral("0"))
                             == QLatin1String("1"));
}

bool TFFMachetaCentruCost::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    wdg::DBGrid* grid = DBGrid2();
    // The range takes in Qt's codes for digits (48 to 57) and letters (65 to 90).
    if (Grid == grid && Key >= 48 && Key <= 122 && !(Shift & (Qt::ControlModifier | Qt::ShiftModifier))) {
        const int column = grid->currentIndex().column();
        wdg::GridColumn* c = column >= 0 ? grid->columns().at(column) : nullptr;
        // Searched by field name, so moving columns does no harm: CentruCost3 has index 2 and
        // gives level 3. Another column gives -1 + 1 = 0, and its key goes to the inherited
        // handling.
        const int level = c ? int(TemplateLevelColumns.indexOf(c->fieldName())) + 1 : 0;
        if (level > 0) {
            RunShowingErrors([this, Key, level] {
                if (auto* bo = MachetaCentruCost())
                    bo->ChooseCostCentre(Key, level);
            });
            return true;
        }
    }
    return TFFMasterDetail::GridKeyDown(Grid, Key, Shift);
}

} // namespace pv

#include "moc_FMachetaCentruCost.cpp"
