#include "stock/database/StockProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::stock {

void RegisterCancellationProcedures() {}

void LoadCancellationDemo(pv::db::Connection&) {}

} // namespace pv::stock
