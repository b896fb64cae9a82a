/*
 * Enters the report tools in the framework's class registry through one function: by type for the
 * classes that have C++ code of their own, by name for the category list and its screen.
 */
#include "reports/ReportsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/forms/FrameworkFormsClasses.h"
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
    // The designed reports' categories: a list of data alone on the
    // framework's list object and screen.
    RegisterFrameworkDataClasses();
    RegisterFrameworkFormsClasses();
    // Both names in each pair are plain strings, so the compiler checks neither: a renamed base
    // has to be changed here by hand.
    RegisterKind(QStringLiteral("TFBOCategorieRaport"), QStringLiteral("TFBONomenclator"));
    RegisterKind(QStringLiteral("TFFCategorieRaport"), QStringLiteral("TFFMaster"));
}

} // namespace pv::reports
