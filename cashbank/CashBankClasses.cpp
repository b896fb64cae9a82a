#include "cashbank/CashBankClasses.h"

#include "framework/data/Resource.h"
#include "framework/documents/FrameworkDocumentsClasses.h"
#include "cashbank/database/CashBankDatabase.h"
#include "ledger/LedgerClasses.h"
#include "payments/PaymentsClasses.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initCashBankResources() { Q_INIT_RESOURCE(cashbank_bo); }

namespace pv {

void RegisterCashBankClasses()
{
    RegisterFrameworkDocumentsClasses();
    // The statement's lines are the ledger's notes.
    RegisterLedgerClasses();
    // Statement rows become the payments' documents, allocated in their dialog.
    // The own operations open the payments' screens and hand them their
    // new-document context.
    RegisterPaymentsClasses();
    RegisterCashBankDatabase();
    initCashBankResources();
    RescanResources();
    cashbank::RegisterBankClasses();
    cashbank::RegisterCashClasses();
    cashbank::RegisterOnlineClasses();
    cashbank::RegisterOpsClasses();
    cashbank::RegisterBudgetDebtClasses();
    cashbank::RegisterFiscalClasses();
    cashbank::RegisterExpenseClasses();
    cashbank::RegisterMultipleClasses();
    cashbank::RegisterRegularisationClasses();
}

} // namespace pv
