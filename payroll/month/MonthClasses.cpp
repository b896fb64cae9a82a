#include "payroll/month/MonthClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payroll/month/BOAvans.h"
#include "payroll/month/BOFirmaGazda.h"
#include "payroll/month/BOLichidare.h"
#include "payroll/month/BOPontaj.h"
#include "payroll/month/BOLunaSalariala.h"

namespace pv {

void RegisterPayrollMonthClasses()
{
    RegisterClass<TFBOLunaSalariala>();
    RegisterClass<TFBOFirmaGazda>();
    RegisterClass<TFBOPontaj>();
    RegisterClass<TFBOAvans>();
    RegisterClass<TFBOLichidare>();
}

} // namespace pv
