#include "reports/database/ReportProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::reports {

void RegisterCatalogueProcedures() {}

void LoadCatalogueDemo(pv::db::Connection&) {}

} // namespace pv::reports
