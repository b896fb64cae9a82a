#include "ledger/allocation/AllocationClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/allocation/BOAlocareNoteContabile.h"
#include "ledger/allocation/FAlocareNoteContabile.h"

namespace pv {

void RegisterAllocationClasses()
{
    RegisterClass<TFBOAlocareNoteContabile>();
    RegisterClass<TFFAlocareNoteContabile>();
}

} // namespace pv
