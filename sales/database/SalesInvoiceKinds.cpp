/*
 * Holds the constant table of invoice kinds, finds rows in it by name or by transaction type, and
 * does the family's fixed-point arithmetic. The table is built on first use and then shared
 * read-only, so the lookups hand out pointers straight into it. The money functions keep no state:
 * a line's net is worked out first and percentages such as VAT are taken from it. The cost routine
 * works on the database instead, so a document's stock entries must be stored before it runs.
 */
#include "sales/database/SalesInvoiceKinds.h"
#include "framework/documents/database/DocumentMoney.h"
#include "platform/db/Connection.h"
#include "platform/db/RowAmount.h"

#include <QHash>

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

// The match is exact, case included. The pointer leads into the static table, so the caller does
// not own it; an unknown name gives nullptr, which the caller has to test.
const SalesInvoiceKind* SalesInvoiceKindByName(const QString& kindOrForm)
{
    for (const SalesInvoiceKind& k : SalesInvoiceKinds())
        if (kindOrForm == QLatin1String(k.kind) || kindOrForm == QLatin1String(k.form))
            return &k;
    return nullptr;
}

// Relies on the rows having different idTipTran values: a row added with a repeated one would stay
// hidden behind the earlier one.
const SalesInvoiceKind* SalesInvoiceKindByType(int idTipTran)
{
    for (const SalesInvoiceKind& k : SalesInvoiceKinds())
        if (k.idTipTran == idTipTran)
            return &k;
    return nullptr;
}

} // namespace pv::sales

namespace pv::sales {


Money LineNet(Money quantity, Money price, Money discount, Money invoiceDiscount)
{
    const __int128 s = Money::Scale;
    const __int128 hundred = 100 * s;
    // The first cast makes the whole product 128-bit. Quantity 2, price 10, discounts 10 and 0 are
    // 20000 x 100000 x 900000 x 1000000 = 1.8e21, too large for 64 bits; divided by 1e16 it gives
    // 180000, that is 18.0000.
    return documents::RoundedRatio(__int128(quantity.raw()) * price.raw() * (hundred - discount.raw()) * (hundred - invoiceDiscount.raw()),
                                   s * hundred * hundred);
}

Money PercentOf(Money value, Money rate)
{
    return documents::RoundedRatio(__int128(value.raw()) * rate.raw(), __int128(Money::Scale) * 100);
}

Money RoundCents(Money value)
{
    return value.rounded(2);
}

void WriteCostOfGoodsSold(db::Connection& con, const QVariant& IdSpatiu, const QVariant& IdDocument)
{
    const db::Params key = db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("d"), IdDocument}});
    const auto entries = con.select(QStringLiteral("select E.IdElemDocument, ET.CantUV, ET.Cost from _ElemDocument E "
                                                   "inner join _ElemTranzactie ET on ET.IdSpatiu = E.IdSpatiu "
                                                   "and ET.IdElemDocument = E.IdElemDocument "
                                                   "where E.IdSpatiu = :s and E.IdDocument = :d"),
                                    key);
    QHash<int, __int128> exact;
    // Raw quantity times raw cost carries the scale twice and is summed unrounded. Two entries of
    // 1 x 1.0050 make 2.0100; rounding them one by one would give 1.01 + 1.01 = 2.02.
    for (const auto& r : entries.rows)
        exact[r[0].toInt()] += __int128(db::AmountOf(r[1]).raw()) * db::AmountOf(r[2]).raw();
    const auto lines = con.select(QStringLiteral("select V.IdElemDocument from _ElemDocumentValoare V inner join _ElemDocument E "
                                                 "on E.IdSpatiu = V.IdSpatiu and E.IdElemDocument = V.IdElemDocument "
                                                 "where E.IdSpatiu = :s and E.IdDocument = :d"),
                                  key);
    for (const auto& r : lines.rows) {
        // Dividing by one Scale brings the sum back to Money. A line without stock entries is not
        // in the hash, so value() gives 0 and its ValCost is set to 0.
        const Money cost = documents::RoundedRatio(exact.value(r[0].toInt()), Money::Scale, 2);
        con.execute(QStringLiteral("update _ElemDocumentValoare set ValCost = :c where IdSpatiu = :s and IdElemDocument = :l"),
                    db::params({{QStringLiteral("c"), QVariant::fromValue(cost)}, {QStringLiteral("s"), IdSpatiu},
                                {QStringLiteral("l"), r[0]}}));
    }
}

} // namespace pv::sales
