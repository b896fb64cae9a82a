#pragma once
// Registration of the general ledger's classes by name.

namespace pv {

// Registers the business objects and forms of the ledger (and loads their
// resources), and the ledger's database side (RegisterLedgerDatabase()).
// Called at start-up; calling it again does nothing more.
void RegisterLedgerClasses();

} // namespace pv
