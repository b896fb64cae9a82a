#pragma once
// The chart of accounts' stored procedures and its demo rows.

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// _C_DoHasAnalitics, _C_Account_Delete, _C_SincronizareIFRS,
// _C_TransferCont, _C_CheckAccountParent.
void registerAccountProcedures();

// The counter that _C_DoHasAnalitics (run by every save of the chart)
// advances: readers that keep account ids by symbol keep them while it
// stands still.
inline constexpr char ChartStampCounter[] = "PlanConturi";

// The Romanian statutory chart of accounts (classes 1 to 8, the synthetic
// accounts a small company uses and a few analytic accounts), its IFRS twin,
// and the demo's account attributes.
void loadAccountsDemo(pv::db::Connection& con);

} // namespace pv::ledger
