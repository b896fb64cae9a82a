#include "stock/StockClasses.h"

namespace pv::stock {

void RegisterAdjustmentClasses() {}

} // namespace pv::stock
