#include "stock/StockClasses.h"

#include "framework/data/ClassRegistry.h"
#include "stock/tools/BOCorectieDocument.h"
#include "stock/tools/BORafturi.h"
#include "stock/tools/FRafturi.h"

namespace pv::stock {

void RegisterStockToolClasses()
{
    RegisterClass<TFBORafturi>();
    RegisterClass<TFFRafturi>();
    RegisterClass<TFBOCorectieDocument>();
    RegisterKind(QStringLiteral("TFFCorectieDocument"), QStringLiteral("TFFMasterDetail"));
}

} // namespace pv::stock
