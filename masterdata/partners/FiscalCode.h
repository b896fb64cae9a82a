#pragma once
// The Romanian fiscal code (CUI/CIF) of a company: up to ten digits whose
// last one is a check digit over the others, written with "RO" in front for
// VAT payers.

#include <QString>

namespace pv {

// The code as the authority knows it: upper-cased, without "RO", blanks,
// tabs and leading zeros; empty when anything but digits remains or there
// are more than ten of them.
QString NormalizedFiscalCode(const QString& Code);
// The code as a partner keeps it: without blanks and tabs; a Romanian one
// (not `Foreign`) also without the zeros in front of its number and with
// "RO" in capitals when it has the prefix. A foreign code is kept as typed
// otherwise (some countries' numbers start with a zero).
QString StoredFiscalCode(const QString& Code, bool Foreign);
// A code of 2 to 10 digits (an optional "RO" in front, blanks ignored)
// whose check digit matches.
bool IsValidFiscalCode(const QString& Code);
// Refuses a fiscal code that is not valid with "Codul fiscal nu este valid!";
// an empty code, a foreign partner's code and a person's CNP (13 digits) are
// left to the caller.
void CheckFiscalCode(const QString& Code);

} // namespace pv
