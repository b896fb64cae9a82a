#pragma once

namespace pv {
// Registers the employee file's business objects and screens (HR
// dictionaries, functions, payments and deductions, evaluations, the
// organisation chart, the performance-pay dictionaries).
void RegisterHrClasses();
} // namespace pv
