#pragma once
// The split of a card's (or a document's) value over cost centres, as the
// documents over cards edit it: rows of up to four cost centres, one per
// active cost-centre type of order 1..4, and a percentage each.

#include <QChar>
#include <QString>
#include <QVariant>

#include <functional>

class QKeyEvent;

namespace pv::ds {
class DataSet;
}

namespace pv {
class TFFAlegereCentruCost;
}

namespace pv::wdg {
class DBGrid;
}

namespace pv::assets::split {

// Filters `centres` to the active cost-centre type of order `level`
// (looked up in `types`, the active types by order); false when there is
// no such type.
bool FilterToLevel(ds::DataSet* types, ds::DataSet* centres, int level);

// The check of every save: at least one row, every mandatory level filled
// in every row, every row with its percentage, 100 in all.
void Check(ds::DataSet* split, ds::DataSet* types);

// The picker's start for a column's cost centre: a typed character (codes
// 48..122) starts its search; otherwise the name of the column's current
// cost centre (`current`, looked up in `names`) is returned for its name
// box.
QString StartColumnPicker(TFFAlegereCentruCost& picker, QChar key, ds::DataSet* names, const QVariant& current);

// The level (1..4) of the split column CentruCost<level> at the grid's
// current cell when `key` types a plain character there (codes 48..122),
// else 0.
int TypedColumnLevel(const wdg::DBGrid& grid, const QKeyEvent& key);

// A character typed in a split column of `grid` opens that level's picker:
// `choose(level, typed)` runs (its errors shown) in place of the cell's
// own editing, as the column's "..." does with the character to search.
void ChooseOnTypedKey(wdg::DBGrid* grid, std::function<void(int level, QChar typed)> choose);

} // namespace pv::assets::split
