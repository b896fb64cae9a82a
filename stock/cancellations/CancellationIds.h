#pragma once
// The fixed ids of the cancellations and returns of outgoing documents.
// The database side seeds the same values (stock/database/040_cancellations.sql).

namespace pv::stock {

// The rights tag that lets a user cancel a document confirmed on an
// earlier day (without it only today's documents are offered).
inline constexpr int RightCancelEarlierDays = -12402;

// Transaction types.
inline constexpr int TipFacturaClient = -1005;
inline constexpr int TipAnulareFacturaClient = 831;
inline constexpr int TipReturFacturaClient = 807;

} // namespace pv::stock
