/*
 * Maps a level number to its cost-centre type through a shared lookup, and uses that mapping to
 * show, hide and title grid columns.
 */
#include "ledger/budgets/CostCentreLevels.h"

#include "framework/data/DictionaryLookups.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBGrid.h"

namespace pv {

std::optional<CostCentreLevel> ActiveCostCentreLevel(int Level)
{
    auto* types = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("qTipCentruCostInit")));
    if (!types)
        return std::nullopt;
    if (!types->isActive())
        types->open();
    const QVariantList found =
        types->lookup(QStringLiteral("Ordine"), Level, QStringLiteral("IdTipCentruCost;Name")).toList();
    // A level without a matching row yields an empty list, so the size test must come before the
    // elements are read.
    if (found.size() < 2 || found[0].isNull())
        return std::nullopt;
    return CostCentreLevel{found[0], found[1].toString()};
}

void ShowCostCentreLevelColumns(wdg::DBGrid* Grid, const QStringList& Columns)
{
    for (int i = 0; i < Columns.size(); ++i) {
        wdg::GridColumn* c = Grid->columns().find(Columns[i]);
        if (!c)
            continue;
        // Columns are matched to levels by position: Columns[0] is level 1. A hidden column keeps
        // its last title.
        const auto level = ActiveCostCentreLevel(i + 1);
        if (c->visible() != level.has_value())
            c->setVisible(level.has_value());
        if (level && c->title() != level->Name)
            c->setTitle(level->Name);
    }
}

} // namespace pv
