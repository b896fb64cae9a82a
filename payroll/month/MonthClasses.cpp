#include "payroll/month/MonthClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payroll/month/BOFirmaGazda.h"
#include "payroll/month/BOLunaSalariala.h"

namespace pv {

void RegisterPayrollMonthClasses()
{
    RegisterClass<TFBOLunaSalariala>();
    RegisterClass<TFBOFirmaGazda>();
}

} // namespace pv
