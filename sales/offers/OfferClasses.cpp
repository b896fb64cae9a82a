#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/offers/BOPromotieVanzare.h"
#include "sales/offers/FPromotieVanzare.h"

namespace pv::sales {

void RegisterOfferClasses()
{
    RegisterClass<TFBOPromotieVanzare>();
    RegisterClass<TFFPromotieVanzare>();
}

} // namespace pv::sales
