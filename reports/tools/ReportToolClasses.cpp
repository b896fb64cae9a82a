#include "reports/ReportsClasses.h"

namespace pv::reports {

void RegisterReportToolClasses() {}

} // namespace pv::reports
