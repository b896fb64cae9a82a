#pragma once
// The fixed-asset subsystem's database side: its schema scripts
// (assets/database/NNN_name.sql), its stored procedures and its demo rows.

namespace pv {

// Registers the fixed-asset subsystem's database side with the database side's
// registry (database/SubsystemDatabase.h). Called by porvento-db and by the
// program's start-up (through RegisterAssetsClasses()); calling it again does
// nothing more.
void RegisterAssetsDatabase();

} // namespace pv
