#pragma once
// The database side of the program: what has to be in place before the
// first connection opens (server functions on SQLite connections, the stored
// procedures), and the creation of a company database.

#include <QString>

#include "platform/db/Connection.h"

namespace pv::database {

// Registers the server functions (run on every SQLite connection as it
// opens) and every stored procedure. Call once at start-up; calling it again
// does nothing.
void install();

// Registers the SQLite server functions on one open connection. install()
// arranges for this to happen on every connection; exposed for tests.
void registerSqliteFunctions(pv::db::Connection& con);

// Registers the stored procedures (called by install()).
void registerProcedures();

} // namespace pv::database
