#pragma once
// Registration of the master data's classes by name.

namespace pv {

// Registers the business objects and forms of the master data (and loads
// their resources), and its database side (RegisterMasterDataDatabase()).
// Called at start-up; calling it again does nothing more.
void RegisterMasterDataClasses();

} // namespace pv
