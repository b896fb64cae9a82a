#pragma once
// The month's D112 declaration built from the settlement.

#include <functional>

#include <QString>
#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::database::payroll {

struct Declaration112 {
    int IdFG = 0;
    int IdDeclaratie = 0;
};
// The declaration of the month's employer and month a fill would replace.
struct MonthDeclarationState {
    int IdDeclaratie = 0; // 0: the month has none yet
    QString blockedBy;    // the refusal when another user has it open
    bool edited = false;  // its rows differ from those of its last fill
};
// Read inside a transaction, the month stays claimed until it ends. Without
// `withEdited` the declaration's rows are not read and `edited` stays false
// (for a caller that replaces it whatever it holds).
MonthDeclarationState StateOfMonthDeclaration(pv::db::Connection& con, int IdLunaSalariu, bool withEdited = true);

// Fills the D112 declaration of the month's employer and month from the
// settlement (an existing declaration of that employer and month is
// emptied and filled again under its number; otherwise a new number).
// Refuses a month whose settlement has no rows, a declaration another user
// has open, and one corrected since its last fill unless replaceEdited.
Declaration112 FillDeclaration112(pv::db::Connection& con, int IdLunaSalariu, bool replaceEdited = false);

// The D112 file generator: the lines of the declaration's XML file. By
// default the D112 side's sv_GenereazaXML (the validator's variant); a test
// may set its own, and an empty one puts the default back.
using DeclarationXmlWriter = std::function<QStringList(pv::db::Connection&, int IdFG, int IdDeclaratie)>;
void SetDeclarationXmlWriter(DeclarationXmlWriter writer);

} // namespace pv::database::payroll
