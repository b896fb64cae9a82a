#include "payroll/setup/SetupClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payroll/setup/BOBoli.h"
#include "payroll/setup/BOCalendar.h"
#include "payroll/setup/BOParametriiSalarii.h"
#include "payroll/setup/BORetineriBonusuri.h"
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
    RegisterKind(QStringLiteral("TFFBoli"), QStringLiteral("TFFMaster"));
    RegisterClass<TFBORetineriBonusuri>();
    RegisterClass<TFFRetineriBonusuri>();
}

} // namespace pv::payroll
