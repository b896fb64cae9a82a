#pragma once
// The budgets' database side.
//
// _C_BugetareRefreshValoriAlocate (@StartDate, @EndDate, @IdBugetare)
// writes the allocated values of a budget: what the accounting notes dated
// in the range (both days included; notes that are not valid or kept in
// another account system aside) booked on its cost centres, from the notes'
// cost-centre splits. Each booking counts once for each planned centre it
// names: it goes to the first value row of that centre (in the order they
// were made) one of whose accounts is the booked account or an analytic of
// it, and there to the closest such account; a booking no account row
// takes goes to the centre's first value row without accounts, or nowhere.
// So a centre's value rows together hold exactly what was booked on it.
// The values are in the budget's currency: a budget in another currency
// than the leu takes each booking at the rate of its note when the note is
// in that currency, else at the currency's rate of the note's day (the
// latest on or before it); a day without a rate is an error.
//
// _C_CreateNewCBTree is the budget centres' _C_CreateNewCCTree
// (CostCentreTree.h).

namespace pv::db {
class Connection;
}

namespace pv::ledger {

void RegisterBudgetProcedures();
// The demo company's budget centres, a budget over its cost centres, a
// budget per cost centre, a cost-centre allocation template and a report
// template with a year's budget.
void LoadBudgetsDemo(pv::db::Connection& con);

} // namespace pv::ledger
