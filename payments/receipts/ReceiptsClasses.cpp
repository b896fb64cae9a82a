#include "framework/data/ClassRegistry.h"
#include "payments/receipts/BOBorderouChitante.h"
#include "payments/receipts/BODocFinIncasareChitanta.h"
#include "payments/receipts/BODocFinanciarPlataChitanta.h"
#include "payments/receipts/FBorderouChitante.h"
#include "payments/receipts/FDocFinChitanta.h"

namespace pv::payments {

// The cash receipts, the payment by receipt and the borders of the agents'
// receipts. The two cash kinds are rows of the payment family, which
// registers their kinds.
void RegisterReceiptsClasses()
{
    RegisterClass<TFBODocFinIncasareChitanta>();
    RegisterClass<TFBODocFinanciarPlataChitanta>();
    RegisterClass<TFFDocFinChitanta>();
    RegisterClass<TFBOBorderouChitante>();
    RegisterClass<TFFBorderouChitante>();
}

} // namespace pv::payments
