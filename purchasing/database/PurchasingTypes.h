#pragma once
// The transaction types, categories and counters of the purchasing
// documents, named once. The database scripts seed the same values; the
// kinds' resources name them on their BODocument.

namespace pv::purchasing {

// Invoices and the documents they stand on.
inline constexpr int SupplierInvoiceType = 819;          // supplier invoice
inline constexpr int ForeignInvoiceType = -354;          // foreign supplier invoice (also inside a declaration)
inline constexpr int ServiceInvoiceType = -120001;       // supplier service invoice
inline constexpr int NotReceivedInvoiceType = -400005;   // not-yet-received service invoice
inline constexpr int ProformaInvoiceType = -10015;
inline constexpr int SponsorshipDeductionType = -11001001;
inline constexpr int IncomingCategory = 702;

// Receipts.
inline constexpr int GoodsInvoiceType = -300004;    // goods purchase invoice
inline constexpr int IncomingNoteType = 814;        // incoming note between own locations
inline constexpr int NirType = -356;                // goods receipt note
inline constexpr int CustomsDeclarationType = -353; // customs import declaration
inline constexpr int CustomsDeclarationCategory = -350;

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
