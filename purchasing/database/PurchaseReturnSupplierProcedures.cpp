// The returns to the supplier: what of an incoming document may still go
// back, the reservation of exactly those entries, and the checks of the
// confirming save.
#include "purchasing/database/PurchaseReturnDatabase.h"

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"

namespace pv::purchasing {

void RegisterSupplierReturnProcedures() {}

void loadReturnDemoDocuments(pv::db::Connection&, const QVariant&, const QVariant&, const QVariant&, const QVariant&) {}

} // namespace pv::purchasing
