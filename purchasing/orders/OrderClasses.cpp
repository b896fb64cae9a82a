/*
 * Enters the supplier order, the forecast, their screens and the order's dialogs in the class
 * registry. The offer gets no classes of its own: its two names are registered as kinds of the
 * order's object and screen, which are registered before them.
 */
#include "purchasing/PurchasingClasses.h"

#include "framework/data/ClassRegistry.h"
#include "purchasing/orders/BOComandaFurnizor.h"
#include "purchasing/orders/BOForecast.h"
#include "purchasing/orders/FComandaFurnizor.h"
#include "purchasing/orders/FComandaFurnizorDialogs.h"
#include "purchasing/orders/FForecast.h"

namespace pv::purchasing {

void RegisterSupplierOrderClasses()
{
    RegisterClass<TFBOComandaFurnizor>();
    RegisterClass<TFFComandaFurnizor>();
    // The supplier offer is the order's kind.
    RegisterKind(QStringLiteral("TFBOOfertaFurnizor"), QStringLiteral("TFBOComandaFurnizor"));
    RegisterKind(QStringLiteral("TFFOfertaFurnizor"), QStringLiteral("TFFComandaFurnizor"));
    RegisterClass<TFFComandaFurnizorProdus>();
    RegisterClass<TFFListaOferteFurnizor>();
    RegisterClass<TFBOForecast>();
    RegisterClass<TFFForecast>();
}

} // namespace pv::purchasing
