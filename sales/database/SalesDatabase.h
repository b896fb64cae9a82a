#pragma once
// The sales documents' database side: its schema scripts
// (sales/database/NNN_name.sql), its stored procedures and its demo rows.

namespace pv {

// Registers the sales documents' database side with the database side's
// registry (database/SubsystemDatabase.h). Called by porvento-db and by the
// program's start-up (through RegisterSalesClasses()); calling it again does
// nothing more.
void RegisterSalesDatabase();

} // namespace pv
