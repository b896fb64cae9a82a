#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/receipts/BODVI.h"
#include "purchasing/receipts/BONIR.h"

namespace pv::purchasing {

void RegisterReceiptClasses()
{
    RegisterClass<TFBONIR>();
    RegisterClass<TFBODVI>();
    RegisterKind(QStringLiteral("TFFNIR"), QStringLiteral("TFFDocIn"));
    RegisterKind(QStringLiteral("TFFDVI"), QStringLiteral("TFFDoc"));
}

} // namespace pv::purchasing
