#include "sales/database/SalesProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::sales {

void RegisterOrderProcedures() {}

void LoadOrderDemo(pv::db::Connection&) {}

} // namespace pv::sales
