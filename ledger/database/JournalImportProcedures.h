#pragma once
// The procedures the journal-entry import writes its notes through, one
// call per note, per line and per cost-centre row, all on the caller's
// transaction:
//   _C_Contare_Excel_N     a note without lines; @IdAccountingnote gives its id
//   _C_Contare_Excel_EN    one line (debit, credit, value) of that note;
//                          @IdAccountingNoteDetail gives its id
//   _C_Contare_Excel_ENXC  one cost-centre row of that line

namespace pv::ledger {

void RegisterJournalImportProcedures();

} // namespace pv::ledger
