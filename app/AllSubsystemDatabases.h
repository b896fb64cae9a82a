#pragma once
// Every subsystem's database side, for what makes or upgrades a whole
// company database: porvento-db and the tests (library pv_database_all).

namespace pv::database {

// Registers the database side of every subsystem (RegisterLedgerDatabase(),
// ...). Calling it again does nothing more.
void registerAllSubsystemDatabases();

} // namespace pv::database
