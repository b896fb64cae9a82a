#include "reports/ReportsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "reports/tools/FPGeneral.h"

namespace pv::reports {

void RegisterReportToolClasses()
{
    RegisterClass<TFPGeneral>();
    RegisterClass<TFImprimantaText>();
}

} // namespace pv::reports
