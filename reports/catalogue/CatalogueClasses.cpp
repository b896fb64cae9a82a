#include "reports/ReportsClasses.h"

namespace pv::reports {

void RegisterCatalogueClasses() {}

} // namespace pv::reports
