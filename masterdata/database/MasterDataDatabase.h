#pragma once
// The master data's database side: its schema scripts
// (masterdata/database/NNN_name.sql), its stored procedures and its demo
// rows.

#include "database/MasterReferences.h"

namespace pv::db {
class Connection;
}

namespace pv {

// Registers the master data's database side with the database side's
// registry (database/SubsystemDatabase.h). Called by porvento-db and by the
// program's start-up (through RegisterMasterDataClasses()); calling it again
// does nothing more.
void RegisterMasterDataDatabase();

// The master data's columns that name a partner or a product
// (MasterDataReferences.cpp).
QList<pv::database::MasterReference> MasterDataReferences();

// The demo company's partners (PartnerDemo.cpp), after the nomenclatures
// they point at.
void loadPartnerDemo(pv::db::Connection& con);

// The numbers of pre-printed forms that generating a range writes in one
// statement; the screens report their progress after each such batch.
constexpr int SeriesBatchSize = 1000;

// The master data's stored procedures (work-category paths, ranges of
// pre-printed numbers).
void RegisterMasterDataProcedures();

} // namespace pv
