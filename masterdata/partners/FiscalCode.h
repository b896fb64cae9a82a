#pragma once
// The Romanian fiscal code (CUI/CIF) of a company: up to ten digits whose
// last one is a check digit over the others, written with "RO" in front for
// VAT payers.

#include <QString>

namespace pv {

// The code as the authority knows it: upper-cased, without "RO", blanks and
// other separators; empty when anything but digits remains or there are
// more than ten of them.
QString NormalizedFiscalCode(const QString& Code);
// A code of 2 to 10 digits (an optional "RO" in front, blanks ignored)
// whose check digit matches.
bool IsValidFiscalCode(const QString& Code);
// Refuses a fiscal code that is not valid with "Codul fiscal nu este valid!";
// an empty code, a foreign partner's code and a person's CNP (13 digits) are
// left to the caller.
void CheckFiscalCode(const QString& Code);

} // namespace pv
