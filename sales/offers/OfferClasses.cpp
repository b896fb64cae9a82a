#include "sales/SalesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "sales/offers/BOSpecialOffer.h"
#include "sales/offers/FSpecialOffer.h"

namespace pv::sales {

void RegisterOfferClasses()
{
    RegisterClass<TFBOSpecialOffer>();
    RegisterClass<TFFSpecialOffer>();
}

} // namespace pv::sales
