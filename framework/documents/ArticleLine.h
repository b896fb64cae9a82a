#pragma once
// An article line paid with its VAT (a line of a fiscal paper, of a payment
// of fiscal papers, of a financial document's articles), wherever it is
// typed: its amounts from the price and quantity, the value without VAT or
// the amount paid, and its VAT percent from the VAT option chosen.
#include <QString>

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

namespace pv::documents {

// The line's amounts after `changed` (ProcTVA, Pret, Cant, Valoare or
// ValPlata) changed, every result to four decimals, p = ProcTVA / 100:
// - ProcTVA, Pret or Cant: ValPlata = Pret x Cant, Valoare = ValPlata /
//   (1 + p), ValTVA = p x Valoare;
// - Valoare: ValPlata = (1 + p) x Valoare, ValTVA = p x Valoare, Cant 1,
//   Pret = ValPlata;
// - ValPlata: Valoare = ValPlata / (1 + p), ValTVA = p x Valoare, Cant 1,
//   Pret = ValPlata.
// `guard` is the line's re-entry flag: the changes made here run nothing
// more, and it is cleared also when a change fails.
void RecalculateArticleLine(ds::DataSet* line, const QString& changed, bool& guard);

// The dictionary's shared list of that name (nullptr when there is none).
ds::DataSet* SharedList(const char* name);
// A VAT option chosen on a line: the line's ProcTVA becomes its percent.
void TakeVatPercent(ds::DataSet* line, const ds::Field* code);

} // namespace pv::documents
