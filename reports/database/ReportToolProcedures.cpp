#include "reports/database/ReportProcedureGroups.h"

#include "platform/db/Connection.h"

namespace pv::reports {

void RegisterReportToolProcedures() {}

void LoadReportToolDemo(pv::db::Connection&) {}

} // namespace pv::reports
