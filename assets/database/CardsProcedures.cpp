#include "assets/database/AssetsProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::assets {

void RegisterCardsProcedures() {}

void LoadCardsDemo(pv::db::Connection&) {}

} // namespace pv::assets
