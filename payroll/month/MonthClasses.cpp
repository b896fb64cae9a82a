/*
 * Enters the salary month's business objects and forms in the class registry through one function,
 * with no state of its own.
 */
#include "payroll/month/MonthClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payroll/month/BOAvans.h"
#include "payroll/month/BOFirmaGazda.h"
#include "payroll/month/BOLichidare.h"
#include "payroll/month/BOPontaj.h"
#include "payroll/month/FAvans.h"
#include "payroll/month/FFirmaGazda.h"
#include "payroll/month/FLichidare.h"
#include "payroll/month/FLunaSalariala.h"
#include "payroll/month/FPontaj.h"
#include "payroll/month/BOLunaSalariala.h"

namespace pv {

void RegisterPayrollMonthClasses()
{
    // The class is given as a template argument, which is why the headers are included above; a
    // new screen here needs one line for its object and one for its form.
    RegisterClass<TFBOLunaSalariala>();
    RegisterClass<TFBOFirmaGazda>();
    RegisterClass<TFBOPontaj>();
    RegisterClass<TFBOAvans>();
    RegisterClass<TFBOLichidare>();
    RegisterClass<TFFFirmaGazda>();
    RegisterClass<TFFLunaSalariala>();
    RegisterClass<TFFPontaj>();
    RegisterClass<TFFAvans>();
    RegisterClass<TFFLichidare>();
}

} // namespace pv
