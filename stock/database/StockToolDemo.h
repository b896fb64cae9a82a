#pragma once
// The demo rows of the shelves, own-units notes, returned notes and
// forecast approval screens, so that each list shows rows on a first run.

namespace pv::db {
class Connection;
}

namespace pv::stock {

void loadStockToolDemo(pv::db::Connection& con);

} // namespace pv::stock
