#pragma once
// The demo company's cancellations and returns: posting templates for the
// client invoice and its cancellation and return, and a few documents of
// each, confirmed and posted.

namespace pv::db {
class Connection;
}

namespace pv::stock {

void loadCancellationDemo(pv::db::Connection& con);

} // namespace pv::stock
