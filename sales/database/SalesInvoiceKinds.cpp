#include "sales/database/SalesInvoiceKinds.h"

namespace pv::sales {

using T = InvoiceTotals;
using N = InvoiceNumbering;
using P = InvoicePrint;

const QList<SalesInvoiceKind>& SalesInvoiceKinds()
{
    // The delivery note moves the goods and is posted at cost, but the
    // client owes only once: the invoice made from it debits him and takes
    // no goods out again. The order and the proforma neither move goods nor
    // post; the proforma holds no stock once saved.
    static const QList<SalesInvoiceKind> kinds{
        {"TFBOFacturaIesireAlte", "TFFFacturaIesireAlte", "Factura client", "acFacturaVanzareAlte", -9963,
         TipFacturaClient, 701, "NumarFactVanzare", "Factura de vanzare", "_DoTranDocAvizMostre", true, 1, true, false,
         T::Invoice, N::Series, P::Search, true, true, true, ""},
        {"TFBOAvizIesireClient", "TFFAvizIesireClient", "Aviz iesire client", "acAvizIesireClient", -10075, TipAvizClient,
         701, "NumarAvizIesireClient", "Aviz iesire client", "_DoTranDocAvizMostre", true, 0, true, false, T::Simple,
         N::Series, P::ComponentOnly, true, true, true, ""},
        {"TFBOFacturaIesireProforma", "TFFFacturaIesireProforma", "Factura de iesire - proforma", "acFacturaProforma",
         -10034, TipProforma, 701, "NumarProforma", "Factura proforma de vanzare", "", false, 0, false, false, T::Simple,
         N::Administrative, P::Base, false, false, false, "_C_GenereazaFacturaDinProforma"},
        {"TFBOComandaClienti", "TFFComandaClienti", "Comanda client cu factura", "acComandaClienti", -2026700, TipComandaFactura,
         -350, "NrComandaClient", "Comanda client", "", false, 0, true, true, T::Invoice, N::Series, P::Search, true, false,
         false, "_C_GenereazaFacturaDinComanda"},
    };
    return kinds;
}

const SalesInvoiceKind* SalesInvoiceKindByName(const QString& kindOrForm)
{
    for (const SalesInvoiceKind& k : SalesInvoiceKinds())
        if (kindOrForm == QLatin1String(k.kind) || kindOrForm == QLatin1String(k.form))
            return &k;
    return nullptr;
}

const SalesInvoiceKind* SalesInvoiceKindByType(int idTipTran)
{
    for (const SalesInvoiceKind& k : SalesInvoiceKinds())
        if (k.idTipTran == idTipTran)
            return &k;
    return nullptr;
}

} // namespace pv::sales

namespace pv::sales {

namespace {

// num / den rounded half to even, as a raw amount.
Money evenQuotient(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    const bool negative = num < 0;
    if (r < 0)
        r = -r;
    if (2 * r > den || (2 * r == den && (q % 2) != 0))
        q += negative ? -1 : 1;
    return Money::fromRaw(qint64(q));
}

} // namespace

Money LineNet(Money quantity, Money price, Money discount, Money invoiceDiscount)
{
    const __int128 s = Money::Scale;
    const __int128 hundred = 100 * s;
    return evenQuotient(__int128(quantity.raw()) * price.raw() * (hundred - discount.raw()) * (hundred - invoiceDiscount.raw()),
                        s * hundred * hundred);
}

Money PercentOf(Money value, Money rate)
{
    return evenQuotient(__int128(value.raw()) * rate.raw(), __int128(Money::Scale) * 100 * Money::Scale / Money::Scale * 1);
}

Money RoundCents(Money value)
{
    return Money::fromRaw(evenQuotient(value.raw(), 100).raw() * 100);
}

} // namespace pv::sales
