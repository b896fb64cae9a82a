#pragma once
// The cash desk of a new cash document, shared by the cash kinds: the only
// desk of the list, or else the first one of the working location.

#include <QVariant>

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

namespace pv::payments {

// `desks` lists the desks (IdCasa, IdLocatie); null when it is closed or
// empty, or when several exist and none is at the working location.
QVariant DefaultCashDesk(ds::DataSet& desks);
// A cash document is in its desk's currency: the master's IdValuta follows
// the desk `desk` names (nothing when none is chosen).
void TakeCashDeskCurrency(ds::DataSet& desks, const ds::Field& desk, ds::DataSet& master);

} // namespace pv::payments
