#include "purchasing/database/ReceiptDemo.h"

#include "platform/db/Connection.h"

namespace pv::purchasing {

void loadReceiptDemo(pv::db::Connection&) {}

} // namespace pv::purchasing
