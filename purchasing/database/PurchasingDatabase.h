#pragma once
// The purchasing documents' database side: its schema scripts
// (purchasing/database/NNN_name.sql), its stored procedures and its demo rows.

namespace pv {

// Registers the purchasing documents' database side with the database side's
// registry (database/SubsystemDatabase.h). Called by porvento-db and by the
// program's start-up (through RegisterPurchasingClasses()); calling it again does
// nothing more.
void RegisterPurchasingDatabase();

} // namespace pv
