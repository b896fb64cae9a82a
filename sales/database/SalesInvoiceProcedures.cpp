#include "sales/database/SalesProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::sales {

void RegisterSalesInvoiceProcedures() {}

void LoadSalesInvoiceDemo(pv::db::Connection&) {}

} // namespace pv::sales
