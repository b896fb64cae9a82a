/*
 * Enters two business objects and their two forms in the class registry in one call, which must
 * run before one of them is created by class name.
 */
#include "ledger/allocation/AllocationClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/allocation/BOAlocareNoteContabile.h"
#include "ledger/allocation/BOCompensare.h"
#include "ledger/allocation/FAlocareNoteContabile.h"
#include "ledger/allocation/FCompensare.h"

namespace pv {

void RegisterAllocationClasses()
{
    RegisterClass<TFBOAlocareNoteContabile>();
    RegisterClass<TFFAlocareNoteContabile>();
    RegisterClass<TFBOCompensare>();
    RegisterClass<TFFCompensare>();
}

} // namespace pv
