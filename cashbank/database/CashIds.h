#pragma once
// Fixed ids of the cash side: document kinds it reads or writes and the
// demo's cash desk.

namespace pv::cashbank {

// Bank documents that move cash and so may stand in a cash desk register.
inline constexpr int KindBankCashWithdrawal = -10005;
inline constexpr int KindBankCashDeposit = -10006;
// A fiscal receipt of the cash register; a payment by receipt.
inline constexpr int KindCashReceipt = 2031;
inline constexpr int KindCashPayment = -333;
// A register with no agent ("<Toti agentii>").
inline constexpr int AllAgents = -99999;
inline constexpr int DemoCashDesk = 101;

} // namespace pv::cashbank
