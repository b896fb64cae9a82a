#pragma once
// The demo company's receipts: their posting templates, a goods invoice, a
// supplier invoice received in part by a NIR, an incoming note from an own
// location, a transfer note still waiting, and a customs declaration.

namespace pv::db {
class Connection;
}

namespace pv::purchasing {

void loadReceiptDemo(pv::db::Connection& con);

} // namespace pv::purchasing
