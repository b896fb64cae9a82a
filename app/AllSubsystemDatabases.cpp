#include "app/AllSubsystemDatabases.h"

#include "framework/documents/database/DocumentsDatabase.h"
#include "ledger/database/LedgerDatabase.h"

namespace pv::database {

void registerAllSubsystemDatabases()
{
    RegisterDocumentsDatabase();
    RegisterLedgerDatabase();
}

} // namespace pv::database
