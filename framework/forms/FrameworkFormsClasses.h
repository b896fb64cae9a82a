#pragma once
// Registration of framework/forms's classes by name.

namespace pv {

// Registers the form classes of framework/forms (and their business
// objects) by name, after framework/data's, and has the data controls ask
// and report through the program's messages. Called at start-up; calling
// it again does nothing more.
void RegisterFrameworkFormsClasses();

} // namespace pv
