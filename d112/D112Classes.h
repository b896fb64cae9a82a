#pragma once
// Registration of the D112 declaration's classes by name.

namespace pv {

// Registers the declaration's business objects and forms (and loads their
// resources), and its database side (RegisterD112Database()). Called at
// start-up; calling it again does nothing more.
void RegisterD112Classes();

} // namespace pv
