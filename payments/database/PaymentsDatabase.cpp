#include "payments/database/PaymentsDatabase.h"

#include "database/MasterReferences.h"
#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"
#include "purchasing/database/PurchasingDatabase.h"
#include "sales/database/SalesDatabase.h"
#include "payments/database/PaymentsProcedureGroups.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initPaymentsDatabaseResources() { Q_INIT_RESOURCE(payments_database); }

namespace pv {

namespace {

void registerPaymentsProcedures()
{
    pv::payments::RegisterDocumentsProcedures();
    pv::payments::RegisterClosingProcedures();
    pv::payments::RegisterSettlementProcedures();
    pv::payments::RegisterMultiplePaymentProcedures();
    pv::payments::RegisterExpenseImportProcedures();
    pv::payments::RegisterReceiptBorderProcedures();
    pv::payments::RegisterAdvanceClosingProcedures();
    pv::payments::RegisterCostCentrePaymentProcedures();
}

// The demo documents settle the purchasing and sales demo invoices and post
// through the ledger: they are linked demo rows.
void loadPaymentsDemo(pv::db::Connection& con)
{
    pv::payments::LoadDocumentsDemo(con);
    pv::payments::LoadSettlementDemo(con);
    pv::payments::LoadMultiplePaymentDemo(con);
}

} // namespace

void RegisterPaymentsDatabase()
{
    // The documents post through the ledger and allocate the purchasing
    // and sales invoices: those sides come first.
    RegisterDocumentsDatabase();
    RegisterLedgerDatabase();
    RegisterPurchasingDatabase();
    RegisterSalesDatabase();
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("payments");
    side.dependsOn = {QStringLiteral("documents"), QStringLiteral("ledger"), QStringLiteral("purchasing"), QStringLiteral("sales")};
    side.scripts = [] {
        initPaymentsDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/payments"));
    };
    side.registerProcedures = registerPaymentsProcedures;
    side.loadLinkedDemo = loadPaymentsDemo;
    side.references = {pv::database::partnerColumn(QStringLiteral("_SoldPartener"), QStringLiteral("IdPartener"),
                                                      {QStringLiteral("ValFacturi"), QStringLiteral("ValPlati"), QStringLiteral("Sold")}),
                       pv::database::partnerColumn(QStringLiteral("_PlataMultiplaXProforma"), QStringLiteral("IdPartener"))};
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
