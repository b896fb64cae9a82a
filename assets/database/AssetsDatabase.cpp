#include "assets/database/AssetsDatabase.h"

#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "stock/database/StockDatabase.h"
#include "assets/database/AssetsProcedureGroups.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initAssetsDatabaseResources() { Q_INIT_RESOURCE(assets_database); }

namespace pv {

namespace {

void registerAssetsProcedures()
{
    pv::assets::RegisterCardsProcedures();
    pv::assets::RegisterDocumentsProcedures();
    pv::assets::RegisterDecompositionProcedures();
    pv::assets::RegisterInvestmentProcedures();
    pv::assets::RegisterReceptionProcedures();
    pv::assets::RegisterQuantityProcedures();
    pv::assets::RegisterSheetProcedures();
    pv::assets::RegisterSaleProcedures();
}

// The demo documents stand on the master data's products and partners and
// post through the ledger's demo templates: they are linked demo rows.
void loadAssetsDemo(pv::db::Connection& con)
{
    pv::assets::LoadCardsDemo(con);
    pv::assets::LoadDocumentsDemo(con);
    pv::assets::LoadInvestmentsDemo(con);
    pv::assets::LoadCompositionDemo(con);
}

} // namespace

void RegisterAssetsDatabase()
{
    // The documents post through the ledger, stand on the master data and
    // move stock through the stock documents' tables: those sides come first.
    RegisterDocumentsDatabase();
    RegisterMasterDataDatabase();
    RegisterLedgerDatabase();
    RegisterStockDatabase();
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("assets");
    side.dependsOn = {QStringLiteral("documents"), QStringLiteral("masterdata"), QStringLiteral("ledger"), QStringLiteral("stock")};
    side.scripts = [] {
        initAssetsDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/assets"));
    };
    side.registerProcedures = registerAssetsProcedures;
    side.loadLinkedDemo = loadAssetsDemo;
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
