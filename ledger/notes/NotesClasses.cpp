/*
 * Registers the note classes, which has to happen before KeptNoteViewer can create
 * TFFNotaContabilaModal by name.
 */
#include "ledger/notes/NotesClasses.h"

#include "framework/data/ClassRegistry.h"
#include "ledger/notes/BONotaContabila.h"
#include "ledger/notes/FNotaContabila.h"

namespace pv {

void RegisterNoteClasses()
{
    RegisterClass<TFBONotaContabila>();
    RegisterClass<TFFNotaContabila>();
    RegisterClass<TFFNotaContabilaModal>();
}

} // namespace pv
