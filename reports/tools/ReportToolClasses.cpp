#include "reports/ReportsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "reports/tools/FFRapoarteFixe.h"
#include "reports/tools/FPGeneral.h"
#include "reports/tools/FReport.h"
#include "reports/tools/FReportForm.h"
#include "reports/tools/FReportSecurity.h"
#include "reports/tools/FViewLink.h"
#include "reports/tools/FViews.h"

namespace pv::reports {

void RegisterReportToolClasses()
{
    RegisterClass<TFPGeneral>();
    RegisterClass<TFImprimantaText>();
    RegisterClass<TFFRapoarteFixe>();
    RegisterClass<TFFReportForm>();
    RegisterClass<TFFReport>();
    RegisterClass<TFFReportSecurity>();
    RegisterClass<TFFViews>();
    RegisterClass<TFFViewLink>();
}

} // namespace pv::reports
