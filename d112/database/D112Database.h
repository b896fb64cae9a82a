#pragma once
// The D112 declaration's database side: its schema scripts
// (d112/database/NNN_name.sql), its stored procedures and its demo rows.

namespace pv {

// Registers the declaration's database side with the registry of the
// database sides (database/SubsystemDatabase.h). Called by porvento-db and
// by the program's start-up (through RegisterD112Classes()); calling it
// again does nothing more.
void RegisterD112Database();

} // namespace pv
