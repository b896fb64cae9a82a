#include "ledger/notes/NotesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/notes/BONotaContabila.h"

namespace pv {

void RegisterNoteClasses()
{
    RegisterClass<TFBONotaContabila>();
}

} // namespace pv
