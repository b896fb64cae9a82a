#pragma once
// The transaction types, categories and counters of the receipts and of the
// invoices they receive.

namespace pv::purchasing {

constexpr int GoodsInvoiceType = -300004;    // goods purchase invoice
constexpr int IncomingNoteType = 814;        // incoming note between own locations
constexpr int NirType = -356;                // goods receipt note
constexpr int CustomsDeclarationType = -353; // customs import declaration
constexpr int CustomsDeclarationCategory = -350;
constexpr int ForeignInvoiceType = -354;     // foreign supplier invoice (also inside a declaration)
constexpr int SupplierInvoiceType = 819;     // supplier invoice
constexpr int IncomingCategory = 702;

} // namespace pv::purchasing
