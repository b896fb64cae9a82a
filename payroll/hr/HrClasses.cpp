/*
 * Enters the HR business objects and forms in the class registry through one function. C++ classes
 * are registered by type, while two forms without a class of their own are registered by name as
 * kinds of TFFMaster.
 */
#include "payroll/hr/HrClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payroll/hr/BOAngajati.h"
#include "payroll/hr/BOEvaluare.h"
#include "payroll/hr/BOFunctie.h"
#include "payroll/hr/BOOrganigrama.h"
#include "payroll/hr/BORetineri.h"
#include "payroll/hr/BOSalUnitati.h"
#include "payroll/hr/FAngajati.h"
#include "payroll/hr/FDictionarHR.h"
#include "payroll/hr/FEvaluare.h"
#include "payroll/hr/FOrganigrama.h"
#include "payroll/hr/FRetineri.h"

namespace pv {

void RegisterHrClasses()
{
    RegisterClass<TFBOAngajati>();
    RegisterClass<TFFMasterDetailMultiple>();
    RegisterClass<TFFAngajati>();
    RegisterClass<TFBOFunctie>();
    RegisterClass<TFBOOrganigrama>();
    RegisterClass<TFFOrganigrama>();
    RegisterClass<TFBOEvaluare>();
    RegisterClass<TFFEvaluare>();
    RegisterClass<TFBODictionarHR>();
    RegisterClass<TFFDictionarHR>();
    // Given as strings because no type stands behind the name: the first is the form's name, the
    // second the form it is a kind of. TFFMaster itself is not registered in this function.
    RegisterKind(QStringLiteral("TFFFunctie"), QStringLiteral("TFFMaster"));
    RegisterClass<TFBORetineri>();
    RegisterClass<TFBOTichete>();
    RegisterClass<TFFRetineri>();
    RegisterClass<TFBOSalUnitati>();
    RegisterClass<TFBOSalariati>();
    RegisterClass<TFBOSalDictionare>();
    RegisterKind(QStringLiteral("TFFSalUnitati"), QStringLiteral("TFFMaster"));
}

} // namespace pv
