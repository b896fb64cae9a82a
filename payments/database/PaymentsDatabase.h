#pragma once
// The payments and collections' database side: its schema scripts
// (payments/database/NNN_name.sql), its stored procedures and its demo rows.

namespace pv {

// Registers the payments and collections' database side with the database side's
// registry (database/SubsystemDatabase.h). Called by porvento-db and by the
// program's start-up (through RegisterPaymentsClasses()); calling it again does
// nothing more.
void RegisterPaymentsDatabase();

} // namespace pv
