#pragma once
// Registers the accounting notes' business object and screens by name.

namespace pv {

void RegisterNoteClasses();

} // namespace pv
