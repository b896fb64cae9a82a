/*
 * Holds the arithmetic the receipts share, in Money at four decimals. Products and quotients go
 * through MulDiv, so each is rounded once, and PriceLine builds a line's net value, discount and
 * unit prices from them. The field readers turn null into 0, and CheckTolerance compares a typed
 * total with a computed one.
 */
#include "purchasing/receipts/ReceiptRules.h"

#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::purchasing {

Money MulDiv(Money a, Money b, Money c)
{
    if (c.isZero())
        RaiseError(QStringLiteral("Impartire la zero!"));
    // raw(a) raw(b) / raw(c) keeps the scale: (a S)(b S) / (c S) = (a b / c) S.
    __int128 num = static_cast<__int128>(a.raw()) * b.raw();
    __int128 den = c.raw();
    // A positive divisor leaves the sign to num alone, which the last rounding step reads because
    // q may be 0.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0) {
        r = -r;
    }
    // Doubling the remainder finds halves without fractions: 5 / 2 has q = 2 and stays 2, 7 / 2
    // goes from 3 to 4.
    const __int128 twice = r * 2;
    if (twice > den || (twice == den && (q % 2 != 0)))
        q += num < 0 ? -1 : 1;
    return Money::fromRaw(static_cast<qint64>(q));
}

Money Mul(Money a, Money b) { return MulDiv(a, b, Money::fromInt(1)); }
Money Div(Money a, Money b) { return MulDiv(a, Money::fromInt(1), b); }

Money InvoiceTolerance()
{
    const QVariant v = FBODictionary() ? FBODictionary()->GetConfigurationParam(QStringLiteral("InvoicePermitedError")) : QVariant();
    return Money::fromDouble(v.toDouble());
}

void CheckTolerance(Money typed, Money computed, const QString& message)
{
    const Money tolerance = InvoiceTolerance();
    Money difference = typed - computed;
    if (difference < Money())
        difference = Money() - difference;
    if (difference > tolerance)
        RaiseError(TranslatedFormat(message, {tolerance.toPlainString()}));
}

Money MoneyOf(const ds::DataSet* d, const char* field)
{
    const ds::Field* f = d->fieldByName(QString::fromLatin1(field));
    return f->isNull() ? Money() : f->asMoney();
}

int IntOf(const ds::DataSet* d, const char* field)
{
    const ds::Field* f = d->fieldByName(QString::fromLatin1(field));
    return f->isNull() ? 0 : f->asInteger();
}

LinePricing PriceLine(Money quantity, Money price, Money lineDiscount, bool lineIncluded, Money invoiceDiscount,
                      bool invoiceIncluded, bool invoiceDiscountFirst)
{
    const Money hundred = Money::fromInt(100);
    if ((lineIncluded && lineDiscount == hundred) || (invoiceIncluded && invoiceDiscount == hundred))
        RaiseError(QStringLiteral("Nu poate inclus in pret un discount de 100%"));
    LinePricing out;
    const Money v = Mul(quantity, price);
    Money d1, w;
    if (lineIncluded) {
        // The price is already reduced, so the discount is taken on the value before it: V = 100
        // at 10% gives 100 x 10 / 90 = 11.1111, not 10.
        d1 = MulDiv(v, lineDiscount, hundred - lineDiscount);
        w = v;
    } else {
        d1 = MulDiv(v, lineDiscount, hundred);
        w = v - d1;
    }
    Money net = w;
    Money d = d1;
    if (invoiceIncluded) {
        d = d1 + MulDiv(w, invoiceDiscount, hundred - invoiceDiscount);
    } else if (invoiceDiscountFirst) {
        net = MulDiv(w, hundred - invoiceDiscount, hundred);
        // W = 90 at 10% gives net 81 and a discount of 8.1; the branch below takes 9.
        d = d1 + MulDiv(net, invoiceDiscount, hundred);
    } else {
        d = d1 + MulDiv(w, invoiceDiscount, hundred);
        net = w - MulDiv(w, invoiceDiscount, hundred);
    }
    out.net = net;
    out.discount = d;
    // Without a quantity there is no unit price, and Div would raise on the zero.
    if (quantity == Money())
        return out;
    if (lineIncluded && invoiceIncluded) {
        out.pretCuDisc = price;
        out.pretFaraDisc = Div(net + d, quantity);
    } else if (lineIncluded || invoiceIncluded) {
        out.pretCuDisc = Div(net, quantity);
        out.pretFaraDisc = Div(net + d, quantity);
    } else {
        out.pretCuDisc = Div(net, quantity);
        out.pretFaraDisc = price;
    }
    return out;
}

} // namespace pv::purchasing
