#pragma once
// The accounting note's stored procedures: _C_Delete_AccountingNote,
// _CleanUpAccountingNote, _C_CloneazaNota (also as "_C_CloneazaNota;1"),
// and the rule a validated note keeps.

#include <QString>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

void RegisterNoteProcedures();

// A validated note has no line whose debit or credit account has analytics
// at the note's date, in the note's chart (the account's dated attribute,
// else its own flag). One rule for the note's save and for the validation
// of a month's notes:
// - the condition that a note (its table aliased `noteAlias`) breaks it;
QString NoteHasAnalyticAccountSql(const QString& noteAlias);
// - the symbol of the first account of a note that breaks it, empty when
//   none does.
QString FirstAnalyticAccountOfNote(pv::db::Connection& con, int IdSpatiu, int IdAccountingNote);
// The demo company's note type "== NC_DIVERSE ==" and one note entered by
// hand (after the chart of accounts).
void LoadNotesDemo(pv::db::Connection& con);

} // namespace pv::ledger
