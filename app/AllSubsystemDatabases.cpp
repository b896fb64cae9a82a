#include "app/AllSubsystemDatabases.h"

#include "assets/database/AssetsDatabase.h"
#include "cashbank/database/CashBankDatabase.h"
#include "d112/database/D112Database.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerControls.h"
#include "ledger/database/LedgerDatabase.h"
#include "ledger/database/TaxReturnProcedures.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "payroll/database/PayrollDatabase.h"
#include "reports/database/ReportsDatabase.h"
#include "purchasing/database/PurchasingDatabase.h"
#include "payments/database/PaymentsDatabase.h"
#include "sales/database/SalesDatabase.h"
#include "shell/database/ShellDatabase.h"
#include "stock/database/StockDatabase.h"

namespace pv::database {

void registerAllSubsystemDatabases()
{
    RegisterDocumentsDatabase();
    RegisterMasterDataDatabase();
    RegisterLedgerDatabase();
    RegisterD112Database();
    RegisterPayrollDatabase();
    RegisterStockDatabase();
    RegisterPurchasingDatabase();
    RegisterSalesDatabase();
    RegisterPaymentsDatabase();
    RegisterCashBankDatabase();
    RegisterAssetsDatabase();
    RegisterReportsDatabase();
    // After purchasing and sales: the demo returns are made of their invoices.
    pv::ledger::RegisterTaxReturnsDatabase();
    // After every side that keeps primary documents: the tracking, the
    // provisions and the validations read them all.
    pv::ledger::RegisterLedgerControlsDatabase();
    // Last: the demo administrator's own menu, of every subsystem's screens.
    RegisterShellDatabase();
}

} // namespace pv::database
