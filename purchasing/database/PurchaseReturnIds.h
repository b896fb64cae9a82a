#pragma once
// The transaction types of the cancellations of incoming documents, the
// returns to the supplier and the documents they stand on. The database
// script (060_purchase_returns.sql) seeds the same values; the kinds'
// resources name them on their BODocument.

namespace pv::purchasing {

// Documents returned or cancelled.
inline constexpr int TipFacturaFurnizor = 819;
inline constexpr int TipFacturaFurnizorExtern = -354;
inline constexpr int TipAvizIntrare = 814;
inline constexpr int TipFacturaServiciiFurnizor = -120001;

// Returns.
inline constexpr int TipReturFacturaFurnizor = 827;
inline constexpr int TipAvizReturFurnizor = 360;
inline constexpr int TipReturAvizIntrare = 380;
inline constexpr int TipReturFacturaServiciiFurnizor = -200020;

// Cancellations, each of its own type.
inline constexpr int TipAnulareFacturaFurnizor = 374;
inline constexpr int TipAnulareFacturaServiciiFurnizor = 351;
inline constexpr int TipAnulareReturFacturaServiciiFurnizor = 376;

} // namespace pv::purchasing
