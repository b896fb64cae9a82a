#include "payroll/database/PayrollDatabase.h"

#include "database/SubsystemDatabase.h"
#include "payroll/database/MonthPosting.h"
#include "payroll/database/MonthProcedures.h"
#include "payroll/database/SetupProcedures.h"
#include "platform/db/Connection.h"

// Q_INIT_RESOURCE declares its function in the enclosing namespace: keep it
// at file scope.
static void initPayrollDatabaseResources() { Q_INIT_RESOURCE(payroll_database); }

namespace pv::database::payroll {
// _C_DoDeclaratie112 (D112Generic.cpp).
void registerGenericDeclarationProcedures();
} // namespace pv::database::payroll

namespace pv {

void registerPayrollProcedures()
{
    // Each procedure group's registration is called from here.
    registerHrProcedures();
    pv::payroll::registerSetupProcedures();
    pv::database::payroll::registerMonthLockProcedures();
    pv::database::payroll::registerMonthFetchProcedures();
    pv::database::payroll::registerGenericDeclarationProcedures();
    pv::database::payroll::registerMonthPostingProcedures();
}

void loadPayrollDemo(pv::db::Connection& con)
{
    // Each group's demo rows are loaded from here, in dependency order.
    // The calendars and diseases the employees' contracts and leaves name
    // come first.
    loadSetupDemo(con);
    loadHrDemo(con);
    pv::database::payroll::LoadMonthDemo(con);
}

void RegisterPayrollDatabase()
{
    pv::database::SubsystemDatabase side;
    side.name = QStringLiteral("payroll");
    // The ledger: a salary month posts its note (kind L).
    side.dependsOn = {QStringLiteral("d112"), QStringLiteral("documents"), QStringLiteral("ledger")};
    side.scripts = [] {
        initPayrollDatabaseResources();
        return pv::database::scriptsFromResources(QStringLiteral(":/database/payroll"));
    };
    side.registerProcedures = registerPayrollProcedures;
    side.loadDemo = loadPayrollDemo;
    side.references = PayrollMasterReferences();
    pv::database::registerSubsystemDatabase(side);
}

} // namespace pv
