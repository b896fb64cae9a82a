#include "reports/ReportsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "reports/tools/FFRapoarteFixe.h"
#include "reports/tools/FPGeneral.h"

namespace pv::reports {

void RegisterReportToolClasses()
{
    RegisterClass<TFPGeneral>();
    RegisterClass<TFImprimantaText>();
    RegisterClass<TFFRapoarteFixe>();
}

} // namespace pv::reports
