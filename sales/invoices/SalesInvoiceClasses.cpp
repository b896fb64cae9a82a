#include "sales/SalesClasses.h"

namespace pv::sales {

void RegisterSalesInvoiceClasses() {}

} // namespace pv::sales
