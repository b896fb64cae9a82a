#include "cashbank/database/CashBankDatabase.h"

#include "database/MasterReferences.h"
#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "payments/database/PaymentsDatabase.h"
#include "cashbank/database/CashBankProcedureGroups.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initCashBankDatabaseResources() { Q_INIT_RESOURCE(cashbank_database); }

namespace pv {

namespace {

void registerCashBankProcedures()
{
    pv::cashbank::RegisterBankProcedures();
    pv::cashbank::RegisterCashProcedures();
    pv::cashbank::RegisterOnlineProcedures();
    pv::cashbank::RegisterOperationProcedures();
    pv::cashbank::RegisterFiscalProcedures();
    pv::cashbank::RegisterRegularisationProcedures();
    pv::cashbank::RegisterConfirmationProcedures();
}

// The demo statement stands on the master data's banks and the ledger's
// chart of accounts: linked demo rows.
void loadCashBankDemo(pv::db::Connection& con)
{
    pv::cashbank::LoadBankDemo(con);
    pv::cashbank::LoadCashDemo(con);
    pv::cashbank::LoadOperationsDemo(con);
    pv::cashbank::LoadFiscalDemo(con);
    pv::cashbank::LoadMultipleDemo(con);
}

} // namespace

void RegisterCashBankDatabase()
{
    // Statements stand on the ledger's notes and the master data's bank
    // accounts; registers on the financial documents: those sides come first.
    RegisterDocumentsDatabase();
    RegisterMasterDataDatabase();
    RegisterLedgerDatabase();
    // Statement rows become the payments' bank documents; transfers and
    // deposit vouchers keep their bank side in the payments' bank rows.
    RegisterPaymentsDatabase();
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("cashbank");
    side.dependsOn = {QStringLiteral("documents"), QStringLiteral("masterdata"), QStringLiteral("ledger"),
                     QStringLiteral("payments")};
    side.scripts = [] {
        initCashBankDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/cashbank"));
    };
    // The partner a statement row was recognised as.
    // A regularisation keeps the partner of the notes it shares out: a merge
    // of partners moves it with the notes.
    side.references = {pv::database::partnerColumn(QStringLiteral("_ExtrasOnline"), QStringLiteral("IdPartener")),
                       pv::database::partnerColumn(QStringLiteral("_C_Regularizare"), QStringLiteral("IdPartener"))};
    side.registerProcedures = registerCashBankProcedures;
    side.loadLinkedDemo = loadCashBankDemo;
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
