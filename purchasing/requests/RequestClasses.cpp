/*
 * Registers the purchase request's business object and its screen with the framework's class
 * registry, in that order.
 */
#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/requests/BOCerereAchizitie.h"
#include "purchasing/requests/FCerereAchizitie.h"

namespace pv::purchasing {

void RegisterRequestClasses()
{
    RegisterClass<TFBOCerereAchizitie>();
    RegisterClass<TFFCerereAchizitie>();
}

} // namespace pv::purchasing
