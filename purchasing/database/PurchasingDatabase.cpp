#include "purchasing/database/PurchasingDatabase.h"

#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "stock/database/StockDatabase.h"
#include "purchasing/database/PurchasingProcedureGroups.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initPurchasingDatabaseResources() { Q_INIT_RESOURCE(purchasing_database); }

namespace pv {

namespace {

void registerPurchasingProcedures()
{
    pv::purchasing::RegisterPurchaseInvoiceProcedures();
    pv::purchasing::RegisterReceiptProcedures();
    pv::purchasing::RegisterPurchaseReturnProcedures();
    pv::purchasing::RegisterSupplierOrderProcedures();
    pv::purchasing::RegisterServiceInvoiceProcedures();
    pv::purchasing::RegisterLeasingProcedures();
    pv::purchasing::RegisterRequestProcedures();
    pv::purchasing::RegisterContractProcedures();
}

// The demo documents stand on the master data's products and partners and
// post through the ledger's demo templates: they are linked demo rows.
void loadPurchasingDemo(pv::db::Connection& con)
{
    pv::purchasing::LoadPurchaseInvoiceDemo(con);
    pv::purchasing::LoadReceiptDemo(con);
    pv::purchasing::LoadPurchaseReturnDemo(con);
    pv::purchasing::LoadSupplierOrderDemo(con);
    pv::purchasing::LoadServiceInvoiceDemo(con);
}

} // namespace

void RegisterPurchasingDatabase()
{
    // The documents post through the ledger, stand on the master data and
    // move stock through the stock documents' tables: those sides come first.
    RegisterDocumentsDatabase();
    RegisterMasterDataDatabase();
    RegisterLedgerDatabase();
    RegisterStockDatabase();
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("purchasing");
    side.dependsOn = {QStringLiteral("documents"), QStringLiteral("masterdata"), QStringLiteral("ledger"), QStringLiteral("stock")};
    side.scripts = [] {
        initPurchasingDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/purchasing"));
    };
    side.registerProcedures = registerPurchasingProcedures;
    side.loadLinkedDemo = loadPurchasingDemo;
    // The orders' and offers' suppliers and products.
    using pv::database::partnerColumn;
    using pv::database::productColumn;
    side.references = {partnerColumn(QStringLiteral("_ComandaFurnizor"), QStringLiteral("IdFurnizor")),
                       partnerColumn(QStringLiteral("_OfertaFurnizor"), QStringLiteral("IdFurnizor")),
                       productColumn(QStringLiteral("_ElemComandaFurnizor"), QStringLiteral("IdProdus")),
                       productColumn(QStringLiteral("_ElemOfertaFurnizor"), QStringLiteral("IdProdus")),
                       partnerColumn(QStringLiteral("_C_ContractLeasing"), QStringLiteral("IdPartener"))};
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
