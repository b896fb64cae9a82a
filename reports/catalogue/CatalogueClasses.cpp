/*
 * Registers the report chooser and the report run window, so that the class registry knows them.
 */
#include "reports/ReportsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "reports/catalogue/FAlegereRaport.h"
#include "reports/catalogue/FRapoarteProc.h"

namespace pv::reports {

void RegisterCatalogueClasses()
{
    RegisterClass<pv::TFFAlegereRaport>();
    RegisterClass<pv::TFFRapoarteProc>();
}

} // namespace pv::reports
