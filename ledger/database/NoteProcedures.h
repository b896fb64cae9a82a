#pragma once
// The accounting note's stored procedures: _C_Delete_AccountingNote,
// _CleanUpAccountingNote, _C_CloneazaNota (also as "_C_CloneazaNota;1").

namespace pv::db {
class Connection;
}

namespace pv::ledger {

void RegisterNoteProcedures();
// The demo company's note type "== NC_DIVERSE ==" and one note entered by
// hand (after the chart of accounts).
void LoadNotesDemo(pv::db::Connection& con);

} // namespace pv::ledger
