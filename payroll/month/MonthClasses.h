#pragma once
// Registration of the salary month's classes (firms and months, the
// timesheet, the advance and the settlement).

namespace pv {
void RegisterPayrollMonthClasses();
}
