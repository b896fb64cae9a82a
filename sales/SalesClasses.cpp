#include "sales/SalesClasses.h"

#include "framework/data/Resource.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "sales/database/SalesDatabase.h"
#include "stock/StockClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initSalesResources() { Q_INIT_RESOURCE(sales_bo); }

namespace pv {

void RegisterSalesClasses()
{
    RegisterFrameworkDocumentsClasses();
    // The cancellation and return bases of outgoing documents live with the
    // stock documents.
    RegisterStockClasses();
    RegisterSalesDatabase();
    initSalesResources();
    RescanResources();
    sales::RegisterOrderClasses();
    sales::RegisterSalesInvoiceClasses();
    sales::RegisterOfferClasses();
    sales::RegisterBonusClasses();
    sales::RegisterReturnCancellationClasses();
    sales::RegisterStatusClasses();
    sales::RegisterServiceInvoiceClasses();
    sales::RegisterContractClasses();
    sales::RegisterSalesReturnClasses();
}

} // namespace pv
