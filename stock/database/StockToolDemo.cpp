#include "stock/database/StockToolDemo.h"

#include "platform/db/Connection.h"

namespace pv::stock {

void loadStockToolDemo(pv::db::Connection&) {}

} // namespace pv::stock
