#pragma once
// Registers the allocation and compensation screens and business objects.

namespace pv {

void RegisterAllocationClasses();

} // namespace pv
