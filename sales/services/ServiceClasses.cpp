/*
 * Registers the service invoice's business object and its screen with the class registry, in one
 * call.
 */
#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/services/BODocServClient.h"
#include "sales/services/FFacturaIesireServ.h"

namespace pv::sales {

void RegisterServiceInvoiceClasses()
{
    RegisterClass<TFBODocServClient>();
    RegisterClass<TFFFacturaIesireServ>();
}

} // namespace pv::sales
