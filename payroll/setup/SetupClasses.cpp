/*
 * Makes the payroll set-up's business objects and screens known to the framework in one call.
 * Types with code of their own are registered as C++ classes, while screens that need none are
 * registered by name as kinds of a framework screen. The call has to come before anything looks
 * these names up.
 */
#include "payroll/setup/SetupClasses.h"

#include "framework/data/ClassRegistry.h"
#include "framework/forms/FMasterDetail.h"
#include "payroll/setup/BOBoli.h"
#include "payroll/setup/BOCalendar.h"
#include "payroll/setup/BOParametriiSalarii.h"
#include "payroll/setup/BORetineriBonusuri.h"
#include "payroll/setup/BOSalDate.h"
#include "payroll/setup/BOTicheteMaster.h"
#include "payroll/setup/FTicheteMaster.h"
#include "payroll/setup/FRetineriBonusuri.h"
#include "payroll/setup/FCalendar.h"
#include "payroll/setup/FParametriiSalarii.h"

namespace pv::payroll {

void RegisterSetupClasses()
{
    RegisterClass<TFBOParametriiSalarii>();
    RegisterClass<TFFParametriiSalarii>();
    RegisterClass<TFBOCalendar>();
    RegisterClass<TFFCalendar>();
    RegisterClass<TFBOBoli>();
    // Both names are plain text that the compiler does not check, so a misspelling builds without
    // complaint.
    RegisterKind(QStringLiteral("TFFBoli"), QStringLiteral("TFFMaster"));
    RegisterClass<TFBORetineriBonusuri>();
    RegisterClass<TFFRetineriBonusuri>();
    RegisterClass<TFBOTicheteMaster>();
    RegisterClass<TFFTicheteMaster>();
    RegisterClass<TFBOSalDateDepozite>();
    RegisterClass<TFBOSalDateFarmacii>();
    RegisterClass<TFBOSalariiParametrii>();
    // The performance-pay screens have no code of their own: kinds of the
    // framework's list-and-lines base.
    RegisterKind(QStringLiteral("TFFSalDepozite"), QStringLiteral("TFFMasterDetail"));
    RegisterKind(QStringLiteral("TFFSalDateFarmacii"), QStringLiteral("TFFMasterDetail"));
    // Based on TFFMaster, as TFFBoli is, and not on TFFMasterDetail like the two above.
    RegisterKind(QStringLiteral("TFFSalariiParametrii"), QStringLiteral("TFFMaster"));
}

} // namespace pv::payroll
