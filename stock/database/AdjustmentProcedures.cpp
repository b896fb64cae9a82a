#include "stock/database/StockProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::stock {

void RegisterAdjustmentProcedures() {}

void LoadAdjustmentDemo(pv::db::Connection&) {}

} // namespace pv::stock
