#pragma once
// What the receipts share: the tolerance between a typed and a computed
// total, the discount arithmetic of an invoice line, and small field
// readers.

#include <QString>

#include "platform/db/Money.h"

namespace pv {
class TFBO;
namespace ds {
class DataSet;
class Field;
} // namespace ds

namespace purchasing {

// a x b / c at four decimals, rounded once, halves to the even neighbour
// (c = 1 gives the product, a = 1 the quotient b / c).
Money MulDiv(Money a, Money b, Money c);
Money Mul(Money a, Money b);
Money Div(Money a, Money b);

// The setting InvoicePermitedError (0 when not set).
Money InvoiceTolerance();
// Raises `message` (with the tolerance for "%s") when |typed - computed|
// is above the tolerance; equal to it passes.
void CheckTolerance(Money typed, Money computed, const QString& message);

// A field's value as money, 0 when null.
Money MoneyOf(const ds::DataSet* d, const char* field);
int IntOf(const ds::DataSet* d, const char* field);

// One line of an invoice priced with its discounts: V = CantDoc x PretDoc,
// P the line discount, F the invoice discount, each "included in the
// price" or not.
struct LinePricing {
    Money net;       // the value after discounts
    Money discount;  // the whole discount
    Money pretCuDisc, pretFaraDisc;
};
// Raises "Nu poate inclus in pret un discount de 100%" for an included
// discount of 100. `invoiceDiscountFirst`: the invoice discount's amount
// is taken on the value already reduced by it (the customs declaration's
// order), else on the value before it.
LinePricing PriceLine(Money quantity, Money price, Money lineDiscount, bool lineIncluded, Money invoiceDiscount,
                      bool invoiceIncluded, bool invoiceDiscountFirst);

} // namespace purchasing
} // namespace pv
