#include "reports/ReportsClasses.h"

#include "framework/data/Resource.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "reports/database/ReportsDatabase.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initReportsResources() { Q_INIT_RESOURCE(reports_bo); }

namespace pv {

void RegisterReportsClasses()
{
    RegisterFrameworkDocumentsClasses();
    RegisterReportsDatabase();
    initReportsResources();
    RescanResources();
    reports::RegisterCatalogueClasses();
    reports::RegisterReportToolClasses();
}

} // namespace pv
