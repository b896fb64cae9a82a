#include "framework/data/ClassRegistry.h"
#include "payments/receipts/BOBorderouChitante.h"
#include "payments/receipts/FBorderouChitante.h"

namespace pv::payments {

// The receipts of sales agents and their borders.
void RegisterReceiptsClasses()
{
    RegisterClass<TFBOBorderouChitante>();
    RegisterClass<TFFBorderouChitante>();
}

} // namespace pv::payments
