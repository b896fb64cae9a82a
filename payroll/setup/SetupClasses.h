#pragma once
// The payroll set-up's screens: work calendars, salary parameters,
// diseases, planned deductions and bonuses, the meal-voucher month and the
// performance-pay data.

namespace pv::payroll {

void RegisterSetupClasses();

} // namespace pv::payroll
