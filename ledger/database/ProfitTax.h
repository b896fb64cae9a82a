#pragma once
// Profit-tax computations in the database (_C_CalculImpozit): the trial
// balance of the computation and the evaluation of the template's lines,
// one group at a time.
//
// Procedures:
//   _C_CalculImpozit_BalantaVerificare5Eg @IdCalculImpozit, @DataSfarsit
//       replaces the computation's trial balance with that of the statutory
//       notes up to @DataSfarsit (the year being that of @DataSfarsit):
//       opening balances of the year, the turnover of the month of
//       @DataSfarsit, the sums before that month (opening included), the
//       total sums and the final balances, per account with any amount.
//   _C_CalculImpozit_Parse @IdCalculImpozit, @NrGrup
//       evaluates the lines of the group of the computation's template
//       (IdTemplate) in the order of their pass
//       (NrIteratieGrup), then of their key, over the computation's trial
//       balance and the values the other lines hold; a value the user typed
//       (IsManual 1) is kept. Values are rounded to two decimals, a half to
//       the even neighbour. A formula that cannot be read, or names a line
//       that does not exist, raises an error naming the line.

#include <QDate>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

void RegisterProfitTaxProcedures();

// The demo company's profit-tax computation of the current year up to the
// end of the current month, computed through its four steps.
void LoadProfitTaxDemo(pv::db::Connection& con);

} // namespace pv::ledger
