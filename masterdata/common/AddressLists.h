#pragma once
// The county and town boxes of an address (banks, partners, work points)
// offer the counties of the chosen country and the towns of the chosen
// county; each screen keeps lists of its own for them, so that narrowing one
// screen's list leaves the shared dictionary whole.

#include <QString>

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

namespace pv {

// Opens `list` when closed and keeps the rows whose `column` equals the
// value of `parent` ("IdTara = 2"); none when `parent` is empty.
void FilterAddressList(ds::DataSet* list, const QString& column, const ds::Field* parent);

} // namespace pv
