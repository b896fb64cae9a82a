/*
 * Runs the registration function of each procedure group in turn; a new group needs its own call
 * here, as none is discovered automatically.
 */
#include "database/DatabaseSide.h"
#include "database/procedures/Procedures.h"

namespace pv::database {

void registerProcedures()
{
    procedures::registerCounters();
    procedures::registerDocumentSeries();
    procedures::registerMessages();
    procedures::registerDocumentLocks();
    procedures::registerPrintRequests();
    procedures::registerDictionary();
    procedures::registerDocumentServices();
}

} // namespace pv::database
