#include "sales/database/SalesDatabase.h"

#include "assets/database/AssetsDatabase.h"
#include "database/MasterReferences.h"
#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "stock/database/StockDatabase.h"
#include "sales/database/SalesProcedureGroups.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initSalesDatabaseResources() { Q_INIT_RESOURCE(sales_database); }

namespace pv {

namespace {

void registerSalesProcedures()
{
    pv::sales::RegisterOrderProcedures();
    pv::sales::RegisterSalesInvoiceProcedures();
    pv::sales::RegisterAdvanceInvoiceProcedures();
    pv::sales::RegisterBonusProcedures();
    pv::sales::RegisterReturnCancellationProcedures();
    pv::sales::RegisterStatusChangeProcedures();
    pv::sales::RegisterServiceContractProcedures();
    pv::sales::RegisterServiceReturnProcedures();
}

// The demo documents stand on the master data's products and partners and
// post through the ledger's demo templates: they are linked demo rows.
void loadSalesDemo(pv::db::Connection& con)
{
    pv::sales::LoadOrderDemo(con);
    pv::sales::LoadSalesInvoiceDemo(con);
    pv::sales::LoadPromotionDemo(con);
    pv::sales::LoadReturnCancellationDemo(con);
    pv::sales::LoadServiceContractDemo(con);
    pv::sales::LoadStatusChangeDemo(con);
    pv::sales::LoadTransferredDocumentDemo(con);
}

} // namespace

void RegisterSalesDatabase()
{
    // The documents post through the ledger, stand on the master data and
    // move stock through the stock documents' tables; an invoice that sells
    // a fixed asset takes its card out of use: those sides come first.
    RegisterDocumentsDatabase();
    RegisterMasterDataDatabase();
    RegisterLedgerDatabase();
    RegisterStockDatabase();
    RegisterAssetsDatabase();
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("sales");
    side.dependsOn = {QStringLiteral("documents"), QStringLiteral("masterdata"), QStringLiteral("ledger"), QStringLiteral("stock"),
                      QStringLiteral("assets")};
    side.scripts = [] {
        initSalesDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/sales"));
    };
    // The products of the offers, of the older order lines and of the shelf
    // refills; the partners.
    side.references = {pv::database::productColumn(QStringLiteral("_ElemOfertaVanzare"), QStringLiteral("IdProdus")),
                       pv::database::productColumn(QStringLiteral("_ElemOfertaVanzare"), QStringLiteral("IdProdusRabat")),
                       pv::database::productColumn(QStringLiteral("ELEMCOMANDACLIENT"), QStringLiteral("IdProdus")),
                       // The shelf refills a confirmed order asks for.
                       pv::database::productColumn(QStringLiteral("_UmplereRaft"), QStringLiteral("IdProdus")),
                       // The clients an offer is for, and the older order's client.
                       pv::database::partnerColumn(QStringLiteral("_OfertaVanzareXClient"), QStringLiteral("IdFirma")),
                       pv::database::partnerColumn(QStringLiteral("COMANDACLIENT"), QStringLiteral("IdClient")),
                       // The product of a bonus definition and of a granted bonus line.
                       pv::database::productColumn(QStringLiteral("_DefinireBonus"), QStringLiteral("IdProdus")),
                       pv::database::productColumn(QStringLiteral("_AcordareBonusDetail"), QStringLiteral("IdProdus"))};
    side.registerProcedures = registerSalesProcedures;
    side.loadLinkedDemo = loadSalesDemo;
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
