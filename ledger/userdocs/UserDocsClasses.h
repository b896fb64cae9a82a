#pragma once
// The user-defined document types and their documents.

namespace pv {

void RegisterUserDocsClasses();

} // namespace pv
