#include "purchasing/database/PurchasingProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::purchasing {

void RegisterReceiptProcedures() {}

void LoadReceiptDemo(pv::db::Connection&) {}

} // namespace pv::purchasing
