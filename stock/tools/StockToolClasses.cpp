#include "stock/StockClasses.h"

namespace pv::stock {

void RegisterStockToolClasses() {}

} // namespace pv::stock
