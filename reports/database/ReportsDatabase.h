#pragma once
// The reports' database side: its schema scripts (reports/database/
// NNN_name.sql), its report procedures and its demo catalogue.

namespace pv {

// Registers the reports' database side with the database side's registry
// (database/SubsystemDatabase.h). Called by porvento-db and by the program's
// start-up (through RegisterReportsClasses()); calling it again does nothing
// more.
void RegisterReportsDatabase();

} // namespace pv
