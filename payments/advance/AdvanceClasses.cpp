#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/advance/BODocFinanciarAlocariAvans.h"
#include "payments/advance/FDocFinanciarAlocareAvans.h"
#include "payments/advance/BODocFinanciarPlataCentruCost.h"
#include "payments/advance/FIntroducereCentruCost.h"
#include "payments/advance/FLookupFormEx.h"
#include "payments/database/PaymentKinds.h"

namespace pv::payments {

void RegisterAdvanceClasses()
{
    RegisterClass<TFBODocFinanciarAlocariAvans>();
    RegisterClass<TFFDocFinanciarAlocareAvans>();
    RegisterClass<TFFLookupFormEx>();
    RegisterClass<TFBODocFinanciarPlataCentruCost>();
    RegisterClass<TFFIntroducereCentruCost>();
    // The family's rows on these classes are registered with the family's
    // (RegisterDocumentsClasses, which runs after this).
}

} // namespace pv::payments
