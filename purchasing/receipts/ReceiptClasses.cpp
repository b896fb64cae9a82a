#include "purchasing/PurchasingClasses.h"

namespace pv::purchasing {

void RegisterReceiptClasses() {}

} // namespace pv::purchasing
