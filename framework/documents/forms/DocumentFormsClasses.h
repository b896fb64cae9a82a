#pragma once

namespace pv {

// Registers the document forms, the document attribute window and the
// document map window by class name (called by the documents' registration).
void RegisterDocumentFormsClasses();

} // namespace pv
