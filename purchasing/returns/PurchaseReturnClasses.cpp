#include "purchasing/PurchasingClasses.h"

namespace pv::purchasing {

void RegisterPurchaseReturnClasses() {}

} // namespace pv::purchasing
