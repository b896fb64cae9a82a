#include "stock/database/StockProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::stock {

void RegisterStockToolProcedures() {}

void LoadStockToolDemo(pv::db::Connection&) {}

} // namespace pv::stock
