#include "payroll/PayrollClasses.h"

#include "d112/D112Classes.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/Resource.h"
#include "payroll/database/PayrollDatabase.h"
#include "payroll/declaration/BOD112.h"
#include "payroll/declaration/FD112.h"
#include "payroll/hr/HrClasses.h"
#include "payroll/setup/SetupClasses.h"
#include "payroll/month/MonthClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope. The resource exists once the first .xml is in the folder.
static void initPayrollResources()
{
#ifdef PV_PAYROLL_HAS_RESOURCES
    Q_INIT_RESOURCE(payroll_bo);
#endif
}

namespace pv {

void RegisterPayrollClasses()
{
    RegisterD112Classes();
    RegisterPayrollDatabase();
    initPayrollResources();
    RescanResources();
    // Each group's classes are registered here.
    RegisterHrClasses();
    payroll::RegisterSetupClasses();
    RegisterPayrollMonthClasses();
    RegisterClass<TFBOD112>();
    RegisterClass<TFFD112>();
}

} // namespace pv
