#pragma once
// The salary month as a primary document of the ledger (posting kind L).

#include "framework/documents/database/DocumentKinds.h"

namespace pv::db {
class Connection;
}

namespace pv::database::payroll {

// The kind L: head _vw_HR_LunaSalariuDocument (the months, keyed by the
// employer firm and the month), linked to its notes by
// _C_DocXDocument.IdLunaSalariu.
documents::DocumentKind SalaryMonthKind();

// Keeps the note of a month that has one in step with its settlement, in
// the caller's transaction: posted again while the settlement is finalised,
// removed once it is reopened (refused when the note's accounting month is
// closed). A month without a note is left to its "Nota contabila".
void KeepMonthNoteInStep(pv::db::Connection& con, int IdLunaSalariu);

// Removes the notes of a month (a month being deleted also loses its link
// row), refused when their accounting month is closed.
void RemoveMonthNotes(pv::db::Connection& con, int IdLunaSalariu, bool deleting);

// The kind L and _HR_ContareLichidare(@IdLunaSalariu), which runs
// KeepMonthNoteInStep.
void registerMonthPostingProcedures();

} // namespace pv::database::payroll
