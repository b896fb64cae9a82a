#pragma once
// The database side of allocating payment notes to invoice notes and of
// compensating invoices against each other:
//   _C_AccountingNote_Alocare_Contare (@IdSpatiu, @IdDocumentFinanciar)
//       posts a confirmed allocation: refuses one that takes more than the
//       payment note or an invoice still has, marks the payment note's
//       partner lines as allocated, and writes the note that makes the VAT
//       of the settled share of cash-basis invoices due (4428 to 4426 /
//       4427). Posting again first removes what an earlier posting wrote.
//   _C_AccountingNote_Alocare_Deconfirmare (@IdSpatiu, @IdDocumentFinanciar)
//       removes what the posting wrote and leaves the allocation unconfirmed.
//   _C_GetInvoices (@IdPartner, @IdValuta)
//       the partner's invoice notes in the currency with what is still to
//       settle, signed: customer invoices positive, supplier invoices
//       negative.
//   _C_SaveCompensare (@IdDocumentC)
//       posts a confirmed compensation: its signed total must be 0 and no
//       invoice settled beyond its value; numbers the document and writes its
//       note (customer accounts credited, supplier accounts debited).
// A refusal is a pv::db::DbError with the message the user reads.

namespace pv::db {
class Connection;
}

namespace pv::ledger {

void RegisterAllocationProcedures();
// A few invoices and payments of two demo partners and one allocation not
// yet confirmed.
void LoadAllocationDemo(pv::db::Connection& con);

} // namespace pv::ledger
