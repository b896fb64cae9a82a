#pragma once
// Fixed ids of the cash side: document kinds it reads or writes. The demo's
// cash desk is the demo company's (database/Demo.h).

namespace pv::cashbank {

// Bank documents that move cash and so may stand in a cash desk register.
inline constexpr int KindBankCashWithdrawal = -10005;
inline constexpr int KindBankCashDeposit = -10006;
// A fiscal receipt of the cash register; a payment by receipt.
inline constexpr int KindCashReceipt = 2031;
inline constexpr int KindCashPayment = -333;
// The payments of fiscal papers: by cash (or by an employee, carried by
// his settlement) and by bank; the debts to the state budget; an
// employee's expense document and the payment he made for it.
inline constexpr int KindFiscalReceiptCash = -110109;
inline constexpr int KindFiscalReceiptBank = -216810;
inline constexpr int KindStateBudgetDebt = -110115;
inline constexpr int KindEmployeeExpense = -120019;
inline constexpr int KindEmployeeExpensePayment = -120020;
// A register with no agent ("<Toti agentii>").
inline constexpr int AllAgents = -99999;

} // namespace pv::cashbank
