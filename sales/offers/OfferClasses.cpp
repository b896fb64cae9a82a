/*
 * Registers the offer's business object and its form with the class registry.
 */
#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/offers/BOOfertaSpeciala.h"
#include "sales/offers/FOfertaSpeciala.h"

namespace pv::sales {

void RegisterOfferClasses()
{
    RegisterClass<TFBOSpecialOffer>();
    RegisterClass<TFFSpecialOffer>();
}

} // namespace pv::sales
