#include "assets/AssetsClasses.h"

#include "framework/data/Resource.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "assets/database/AssetsDatabase.h"
#include "stock/StockClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initAssetsResources() { Q_INIT_RESOURCE(assets_bo); }

namespace pv {

void RegisterAssetsClasses()
{
    RegisterFrameworkDocumentsClasses();
    // The cancellation and return bases of outgoing documents live with the
    // stock documents.
    RegisterStockClasses();
    RegisterAssetsDatabase();
    initAssetsResources();
    RescanResources();
    assets::RegisterCardsClasses();
    assets::RegisterDocumentsClasses();
    assets::RegisterInvestmentsClasses();
}

} // namespace pv
