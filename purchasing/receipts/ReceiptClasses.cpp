#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/receipts/BODVI.h"
#include "purchasing/receipts/BOFacturaIntrare.h"
#include "purchasing/receipts/BONIR.h"

namespace pv::purchasing {

void RegisterReceiptClasses()
{
    RegisterClass<TFBONIR>();
    RegisterClass<TFBODVI>();
    RegisterClass<TFBOFacturaIntrare>();
    RegisterKind(QStringLiteral("TFFFacturaIntrare"), QStringLiteral("TFFDocIn"));
    RegisterKind(QStringLiteral("TFFNIR"), QStringLiteral("TFFDocIn"));
    RegisterKind(QStringLiteral("TFFDVI"), QStringLiteral("TFFDoc"));
}

} // namespace pv::purchasing
