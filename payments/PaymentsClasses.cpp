#include "payments/PaymentsClasses.h"

#include "framework/data/Resource.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "payments/database/PaymentsDatabase.h"
#include "payments/settlement/SettlementClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initPaymentsResources() { Q_INIT_RESOURCE(payments_bo); }

namespace pv {

void RegisterPaymentsClasses()
{
    RegisterFrameworkDocumentsClasses();
    RegisterPaymentsDatabase();
    initPaymentsResources();
    RescanResources();
    payments::RegisterClosingClasses();
    payments::RegisterOtherClasses();
    payments::RegisterCommonClasses();
    payments::RegisterAdvanceClasses();
    // The cash receipts are rows of the family too: their classes first.
    payments::RegisterReceiptsClasses();
    payments::RegisterDocumentsClasses();
    payments::RegisterSettlementClasses();
    payments::RegisterMultipleClasses();
    payments::RegisterMaintenanceClasses();
    payments::RegisterLoansClasses();
}

} // namespace pv
