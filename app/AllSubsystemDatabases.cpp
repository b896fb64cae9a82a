#include "app/AllSubsystemDatabases.h"

#include "d112/database/D112Database.h"
#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"

namespace pv::database {

void registerAllSubsystemDatabases()
{
    RegisterDocumentsDatabase();
    RegisterLedgerDatabase();
    RegisterD112Database();
}

} // namespace pv::database
