#pragma once
// The split of a card's (or a document's) value over cost centres, as the
// documents over cards edit it: rows of up to four cost centres, one per
// active cost-centre type of order 1..4, and a percentage each.

namespace pv::ds {
class DataSet;
}

namespace pv::assets::split {

// Filters `centres` to the active cost-centre type of order `level`
// (looked up in `types`, the active types by order); false when there is
// no such type.
bool FilterToLevel(ds::DataSet* types, ds::DataSet* centres, int level);

// The check of every save: at least one row, every mandatory level filled
// in every row, every row with its percentage, 100 in all.
void Check(ds::DataSet* split, ds::DataSet* types);

} // namespace pv::assets::split
