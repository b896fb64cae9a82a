#pragma once
// The stock documents' database side: its schema scripts
// (stock/database/NNN_name.sql), its stored procedures and its demo rows.

namespace pv {

// Registers the stock documents' database side with the database side's
// registry (database/SubsystemDatabase.h). Called by porvento-db and by the
// program's start-up (through RegisterStockClasses()); calling it again does
// nothing more.
void RegisterStockDatabase();

} // namespace pv
