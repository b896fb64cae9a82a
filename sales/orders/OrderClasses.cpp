#include "sales/SalesClasses.h"

namespace pv::sales {

void RegisterOrderClasses() {}

} // namespace pv::sales
