#include "stock/database/StockDatabase.h"

#include "database/MasterReferences.h"
#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "stock/database/StockProcedureGroups.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initStockDatabaseResources() { Q_INIT_RESOURCE(stock_database); }

namespace pv {

namespace {

void registerStockProcedures()
{
    pv::stock::RegisterAdjustmentProcedures();
    pv::stock::RegisterCancellationProcedures();
    pv::stock::RegisterStockToolProcedures();
}

// The demo documents stand on the master data's products and partners and
// post through the ledger's demo templates: they are linked demo rows.
void loadStockDemo(pv::db::Connection& con)
{
    pv::stock::LoadAdjustmentDemo(con);
    pv::stock::LoadCancellationDemo(con);
    pv::stock::LoadStockToolDemo(con);
}

} // namespace

void RegisterStockDatabase()
{
    // The stock documents post through the ledger and stand on the master
    // data's products and stock locations: those sides come first.
    RegisterDocumentsDatabase();
    RegisterMasterDataDatabase();
    RegisterLedgerDatabase();
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("stock");
    side.dependsOn = {QStringLiteral("documents"), QStringLiteral("masterdata"), QStringLiteral("ledger")};
    side.scripts = [] {
        initStockDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/stock"));
    };
    // The stock image of the own warehouses names products.
    side.references = {pv::database::productColumn(QStringLiteral("_ElemStocImagine"), QStringLiteral("IdProdus")),
                       pv::database::productColumn(QStringLiteral("_ElemAvizTransfer"), QStringLiteral("IdProdus")),
                       pv::database::partnerColumn(QStringLiteral("_ElemAvizTransfer"), QStringLiteral("IdFurnizor"))};
    side.registerProcedures = registerStockProcedures;
    side.loadLinkedDemo = loadStockDemo;
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
