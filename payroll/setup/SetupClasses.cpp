#include "payroll/setup/SetupClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payroll/setup/BOParametriiSalarii.h"
#include "payroll/setup/FParametriiSalarii.h"

namespace pv::payroll {

void RegisterSetupClasses()
{
    RegisterClass<TFBOParametriiSalarii>();
    RegisterClass<TFFParametriiSalarii>();
}

} // namespace pv::payroll
