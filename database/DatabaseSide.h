#pragma once
// The database side of the program: what has to be in place before the
// first connection opens (server functions on SQLite connections, the stored
// procedures), and the creation of a company database. The subsystems' own
// database sides register through database/SubsystemDatabase.h.

#include <QString>

#include "platform/db/Connection.h"

namespace pv::database {

// Registers the server functions (run on every SQLite connection as it
// opens) and the core's stored procedures. Call once at start-up; calling it
// again does nothing. A subsystem's procedures are registered with its
// database side (Register<Subsystem>Database(), in any order with this).
void install();

// Registers the SQLite server functions on one open connection. install()
// arranges for this to happen on every connection; exposed for tests.
void registerSqliteFunctions(pv::db::Connection& con);

// Registers the core's stored procedures (called by install()).
void registerProcedures();

} // namespace pv::database
