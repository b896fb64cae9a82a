#include "stock/StockClasses.h"

#include "framework/data/Resource.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "stock/database/StockDatabase.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initStockResources() { Q_INIT_RESOURCE(stock_bo); }

namespace pv {

void RegisterStockClasses()
{
    RegisterFrameworkDocumentsClasses();
    RegisterStockDatabase();
    initStockResources();
    RescanResources();
    stock::RegisterAdjustmentClasses();
    stock::RegisterCancellationClasses();
    stock::RegisterStockToolClasses();
}

} // namespace pv
