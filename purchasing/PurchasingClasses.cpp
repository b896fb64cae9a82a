#include "purchasing/PurchasingClasses.h"

#include "framework/data/Resource.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "purchasing/database/PurchasingDatabase.h"
#include "stock/StockClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initPurchasingResources() { Q_INIT_RESOURCE(purchasing_bo); }

namespace pv {

void RegisterPurchasingClasses()
{
    RegisterFrameworkDocumentsClasses();
    // The cancellation and return bases of outgoing documents live with the
    // stock documents.
    RegisterStockClasses();
    RegisterPurchasingDatabase();
    initPurchasingResources();
    RescanResources();
    // The service invoice's classes first: the family registers its kinds.
    purchasing::RegisterServiceInvoiceClasses();
    purchasing::RegisterPurchaseInvoiceClasses();
    purchasing::RegisterReceiptClasses();
    purchasing::RegisterPurchaseReturnClasses();
    purchasing::RegisterSupplierOrderClasses();
    purchasing::RegisterLeasingClasses();
    purchasing::RegisterRequestClasses();
    purchasing::RegisterContractClasses();
}

} // namespace pv
