#pragma once
// The accounting note's stored procedures: _C_Delete_AccountingNote,
// _CleanUpAccountingNote, _C_CloneazaNota (also as "_C_CloneazaNota;1").

namespace pv::ledger {

void RegisterNoteProcedures();

} // namespace pv::ledger
