/*
 * Registers the stock tools' business objects and forms with the class registry in a single call.
 * Classes with C++ code are registered by type. Forms that exist only as a name are registered as
 * a kind of an existing form class.
 */
#include "stock/StockClasses.h"

#include "framework/data/ClassRegistry.h"
#include "stock/tools/BOAvizIntrareRetur.h"
#include "stock/tools/BOCorectieDocument.h"
#include "stock/tools/BODocAprobareForecast.h"
#include "stock/tools/BORafturi.h"
#include "stock/tools/BOVizualizareAvize.h"
#include "stock/tools/FDocForecastAprobare.h"
#include "stock/tools/FRafturi.h"
#include "stock/tools/FStocDepozit.h"
#include "stock/tools/FVizualizareAvize.h"

namespace pv::stock {

void RegisterStockToolClasses()
{
    RegisterClass<TFBORafturi>();
    RegisterClass<TFFRafturi>();
    RegisterClass<TFBOCorectieDocument>();
    // The name comes first and the form class it is based on second; RegisterKinds below takes
    // them the other way round, the base first and then the list of names.
    RegisterKind(QStringLiteral("TFFCorectieDocument"), QStringLiteral("TFFMasterDetail"));
    RegisterClass<TFBOVizualizareAvize>();
    RegisterClass<TFFVizualizareAvize>();
    RegisterClass<TFFStocDepozit>();
    RegisterClass<TFBODocAprobareForecast>();
    RegisterClass<TFFDocForecastAprobare>();
    RegisterClass<TFBOAvizIntrareRetur>();
    RegisterClass<TFBOAvizIntrareReturTiparire>();
    RegisterKinds(QStringLiteral("TFFDocIn"),
                  {QStringLiteral("TFFDocAvizIntrareRetur"), QStringLiteral("TFFDocAvizIntrareReturTiparire")});
}

} // namespace pv::stock
