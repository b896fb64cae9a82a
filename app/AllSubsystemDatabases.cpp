#include "app/AllSubsystemDatabases.h"

#include "ledger/database/LedgerDatabase.h"

namespace pv::database {

void registerAllSubsystemDatabases()
{
    RegisterLedgerDatabase();
}

} // namespace pv::database
