#pragma once
// The general ledger's database side: its schema scripts
// (ledger/database/NNN_name.sql), its stored procedures and its demo rows.

namespace pv {

// Registers the ledger's database side with the database side's registry
// (database/SubsystemDatabase.h). Called by porvento-db and by the program's
// start-up (through RegisterLedgerClasses()); calling it again does nothing
// more.
void RegisterLedgerDatabase();

} // namespace pv
