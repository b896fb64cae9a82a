#include "database/DatabaseSide.h"

namespace pv::database {

void registerProcedures()
{
}

} // namespace pv::database
