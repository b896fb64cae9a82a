#include "purchasing/PurchasingClasses.h"

namespace pv::purchasing {

void RegisterPurchaseInvoiceClasses() {}

} // namespace pv::purchasing
