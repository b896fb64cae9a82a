#pragma once
// The fixed ids of the client orders and own-units orders: their
// transaction types and category, the documents an order makes, and the
// kind of their picking-list print requests.

namespace pv::sales::order {

inline constexpr int TipComandaClient = 352;
inline constexpr int TipComandaUnitatiProprii = 353;
inline constexpr int CategComanda = -350;
// What a confirmed order makes: a client invoice, or for the own units a
// client delivery note.
inline constexpr int TipFacturaClient = -1005;
inline constexpr int TipAvizClient = -12002;
// The kind of a picking list's print request.
inline constexpr int TipPickingList = -1006;
// The reasons of a quantity difference: more asked than the stock holds,
// less asked.
inline constexpr int MotivStocInsuficient = 4340;
inline constexpr int MotivCerereRedusa = 4341;

} // namespace pv::sales::order
