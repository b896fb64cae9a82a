#include "reports/database/ReportsDatabase.h"

#include "database/SubsystemDatabase.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"
#include "masterdata/database/MasterDataDatabase.h"
#include "payroll/database/PayrollDatabase.h"
#include "reports/database/ReportProcedureGroups.h"
#include "stock/database/StockDatabase.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initReportsDatabaseResources() { Q_INIT_RESOURCE(reports_database); }

namespace pv {

namespace {

void registerReportsProcedures()
{
    pv::reports::RegisterCatalogueProcedures();
    pv::reports::RegisterReportToolProcedures();
}

// The demo catalogue's reports read every subsystem's demo rows.
void loadReportsDemo(pv::db::Connection& con)
{
    pv::reports::LoadCatalogueDemo(con);
    pv::reports::LoadReportToolDemo(con);
}

} // namespace

void RegisterReportsDatabase()
{
    // The report procedures read the other subsystems' tables and views:
    // their sides come first.
    RegisterDocumentsDatabase();
    RegisterMasterDataDatabase();
    RegisterLedgerDatabase();
    RegisterPayrollDatabase();
    RegisterStockDatabase();
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("reports");
    side.dependsOn = {QStringLiteral("documents"), QStringLiteral("masterdata"), QStringLiteral("ledger"),
                      QStringLiteral("payroll"), QStringLiteral("stock")};
    side.scripts = [] {
        initReportsDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/reports"));
    };
    side.registerProcedures = registerReportsProcedures;
    side.loadLinkedDemo = loadReportsDemo;
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
