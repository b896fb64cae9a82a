#pragma once
// Before a screen fills a salary month's D112 declaration again: the
// declaration another user has open is refused, one corrected since its
// last fill is replaced only if the user agrees.

namespace pv::payroll {

// Raises the refusal when another user has the month's declaration open;
// asks when it was corrected since its last fill (a No ends the operation
// silently). Answers the @Inlocuieste value of the fill: 1 when the user
// agreed to replace corrections, else 0.
int ConfirmMonthDeclarationRefill(int IdLunaSalariu);

} // namespace pv::payroll
