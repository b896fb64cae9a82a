#pragma once
// A sum in lei written in words, as the cash receipt and the payment order
// print it ("Suma în litere").

#include <QString>

#include "platform/db/Money.h"

namespace pv::fmt {

// The sum rounded to whole bani (Money::rounded), in Romanian words:
// "una mie două sute treizeci și patru lei și cincizeci și șase bani";
// "un leu", "zero lei", the bani only when there are some, "minus " before
// a negative sum. Counts of thousands and hundreds take the feminine forms
// (una mie, două sute), millions and milliards "un"/"două".
QString MoneyInWords(const Money& sum);

} // namespace pv::fmt
