#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/receipts/BONIR.h"

namespace pv::purchasing {

void RegisterReceiptClasses()
{
    RegisterClass<TFBONIR>();
    RegisterKind(QStringLiteral("TFFNIR"), QStringLiteral("TFFDocIn"));
}

} // namespace pv::purchasing
