/*
 * Registers the receipts' business objects and screens with the class registry, by C++ type
 * wherever the screen has a class of its own.
 */
#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/receipts/BOAvizIntrare.h"
#include "purchasing/receipts/BODVI.h"
#include "purchasing/receipts/BOFacturaIntrare.h"
#include "purchasing/receipts/BONIR.h"
#include "purchasing/receipts/FAvizIntrare.h"
#include "purchasing/receipts/FFacturaIntrare.h"
#include "purchasing/receipts/FNIR.h"
#include "purchasing/receipts/FNIRAlteProdus.h"

namespace pv::purchasing {

void RegisterReceiptClasses()
{
    RegisterClass<TFBONIR>();
    RegisterClass<TFBODVI>();
    RegisterClass<TFBOAvizIntrare>();
    RegisterClass<TFFAvizIntrare>();
    RegisterClass<TFBOFacturaIntrare>();
    RegisterClass<TFFFacturaIntrare>();
    RegisterClass<TFFNIRAlteProdus>();
    RegisterClass<TFFNIR>();
    // The declaration's screen has no type here: its name is tied to TFFDoc by text, so a
    // misspelling would compile.
    RegisterKind(QStringLiteral("TFFDVI"), QStringLiteral("TFFDoc"));
}

} // namespace pv::purchasing
