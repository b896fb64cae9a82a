#pragma once
// The posting of a supplier payment's later allocations (kind DFA).
//
// A change a later-allocation save makes to what a confirmed payment pays on
// an invoice is a _DocFinAlocare row (the invoice, the amount moved: negative
// when taken back). Each such row is posted on its own: a _C_DocXDocument
// link carrying its IdAlocare and the type "Alocare ulterioara plata
// furnizor" (-11000245), and the notes that type's template gives from the
// source _vw_C_Contare_DFA_AlocariFacturiFurnizor (one row per allocation:
// amount, lei value at the payment's rate, and the exchange difference
// against the invoice's rate). An allocation whose template gives nothing
// (a lei payment paying a lei invoice moves no account) keeps its link
// without notes.
//
// Procedures:
//   _C_Contare_DFA_AlocariFacturiFurnizor @IdSpatiu, @IdDocument, @Tip,
//       @External, @Flag
//       posts every later allocation of the payment @IdDocument that has
//       no link yet; @Flag (100, 101, 110, 111, or the head's when null)
//       is the Flag the template reads. A payment that is not confirmed, or
//       is cancelled, posts nothing; a collection is refused.
// The kind DFA (head _vw_DocFinAlocare keyed by IdAlocare) is registered
// built, so that _C_ContareDocInTran posts one allocation again by its
// IdAlocare (the tracking of primary documents does).

namespace pv::db {
class Connection;
}

namespace pv::ledger {

inline constexpr int TipAlocareUlterioaraPlata = -11000245;

void RegisterLaterAllocationPosting();

// The demo company's later allocation: a supplier payment confirmed with
// something left, then allocated to the supplier's open invoice and posted
// as its own allocation; and the template of the kind (exchange
// differences: 665 = 401 when paid dearer, 401 = 765 when cheaper).
void LoadLaterAllocationDemo(pv::db::Connection& con);

} // namespace pv::ledger
