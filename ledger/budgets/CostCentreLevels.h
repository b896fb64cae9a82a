#pragma once
// The cost-centre levels: level N (1 to 4) is the active cost-centre type
// whose Ordine is N (the dictionary's "qTipCentruCostInit"); a level
// without such a type is not offered.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace pv {
namespace wdg {
class DBGrid;
}

struct CostCentreLevel {
    QVariant IdTipCentruCost;
    QString Name;
};

std::optional<CostCentreLevel> ActiveCostCentreLevel(int Level);

// Shows the grid's column of each level (Columns[0] is level 1) titled with
// its type's name, and hides the columns of the levels without a type.
void ShowCostCentreLevelColumns(wdg::DBGrid* Grid, const QStringList& Columns);

} // namespace pv
