#include "stock/StockClasses.h"

namespace pv::stock {

void RegisterCancellationClasses() {}

} // namespace pv::stock
