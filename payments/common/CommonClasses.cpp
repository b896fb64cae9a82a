#include "payments/PaymentsClasses.h"

#include "framework/data/ClassRegistry.h"
#include "payments/common/BODocFinanciarCommon.h"
#include "payments/common/FDocFinanciarCommon.h"

namespace pv::payments {

void RegisterCommonClasses()
{
    // The common document's kinds are rows of the payment family
    // (PaymentKinds) on these classes; they are registered with the
    // family's.
    RegisterClass<TFBODocFinanciarCommon>();
    RegisterClass<TFFDocFinanciarCommon>();
}

} // namespace pv::payments
