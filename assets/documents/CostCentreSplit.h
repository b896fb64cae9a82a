#pragma once
// The split of a card's (or a document's) value over cost centres, as the
// documents over cards edit it: rows of up to four cost centres, one per
// active cost-centre type of order 1..4, and a percentage each.

#include <QChar>
#include <QString>
#include <QVariant>

namespace pv::ds {
class DataSet;
}

namespace pv {
class TFFAlegereCentruCost;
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

} // namespace pv::assets::split
