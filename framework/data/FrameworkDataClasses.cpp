/*
 * Makes the library's embedded resources available and registers its business-object, filter and
 * report classes with the class registry, so that they can be found by name.
 */
#include "framework/data/FrameworkDataClasses.h"

#include "framework/data/BO.h"
#include "framework/data/BOMaster.h"
#include "framework/data/BOMasterDetail.h"
#include "framework/data/BOMasterDetailDetail.h"
#include "framework/data/BOMasterDetailWizard.h"
#include "framework/data/BONomenclator.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/ReportClientDataset.h"
#include "framework/data/Resource.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initFrameworkDataResources() { Q_INIT_RESOURCE(framework_data_bo); }

namespace pv {

void RegisterFrameworkDataClasses()
{
    // Has to precede the rescan: resources linked in from a static library may stay unregistered
    // until Q_INIT_RESOURCE runs, and the rescan could then miss them.
    initFrameworkDataResources();
    RescanResources();
    RegisterClass<TFBO>();
    // The filter and report groups have functions of their own, so a caller can register either
    // without the business objects.
    RegisterFilterClientDatasetClasses();
    RegisterReportClientDatasetClasses();
    RegisterClass<TFBOMaster>();
    RegisterClass<TFBOMasterDetail>();
    RegisterClass<TFBOMasterDetailDetail>();
    RegisterClass<TFBOMasterDetailWizard>();
    RegisterClass<TFBONomenclator>();
    RegisterClass<TFBONomenclatorElem>();
}

void RegisterFilterClientDatasetClasses()
{
    RegisterClass<TFilterField>();
    RegisterClass<TOrderField>();
}

void RegisterReportClientDatasetClasses()
{
    RegisterClass<TReportOrderField>();
    RegisterClass<TReportClientDataset>();
}

} // namespace pv
