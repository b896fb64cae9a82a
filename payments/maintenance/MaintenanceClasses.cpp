#include "framework/data/ClassRegistry.h"
#include "payments/maintenance/BOImportDeconturi.h"
#include "payments/maintenance/FImportDeconturi.h"

namespace pv::payments {

// The registers kept beside the document road: the expense-report import.
void RegisterMaintenanceClasses()
{
    RegisterClass<TFBOImportDeconturi>();
    RegisterClass<TFFImportDeconturi>();
}

} // namespace pv::payments
