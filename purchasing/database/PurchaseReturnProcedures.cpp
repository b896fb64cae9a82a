#include "purchasing/database/PurchasingProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::purchasing {

void RegisterPurchaseReturnProcedures() {}

void LoadPurchaseReturnDemo(pv::db::Connection&) {}

} // namespace pv::purchasing
