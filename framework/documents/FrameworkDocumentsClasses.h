#pragma once
// Registration of framework/documents' classes by name (the document
// business-object bases, the stock picker and the document forms). Registers
// the layers below first; calling it again does nothing more.

namespace pv {

void RegisterFrameworkDocumentsClasses();

} // namespace pv
