#pragma once
// Registers the budget screens (budget centres, budgets, budgets per cost
// centre, cost-centre types and templates) and the report templates with
// their budgets.

namespace pv {

void RegisterBudgetClasses();

} // namespace pv
