#pragma once
// Registration of the payroll's classes by name.

namespace pv {

// Registers the business objects and forms of payroll and human resources
// (and loads their resources), and the payroll's database side
// (RegisterPayrollDatabase()). Called at start-up; calling it again does
// nothing more.
void RegisterPayrollClasses();

} // namespace pv
