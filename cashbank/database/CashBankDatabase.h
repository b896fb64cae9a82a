#pragma once
// The cash and bank's database side: its schema scripts
// (cashbank/database/NNN_name.sql), its stored procedures and its demo rows.

namespace pv {

// Registers the cash and bank's database side with the database side's
// registry (database/SubsystemDatabase.h). Called by porvento-db and by the
// program's start-up (through RegisterCashBankClasses()); calling it again does
// nothing more.
void RegisterCashBankDatabase();

} // namespace pv
