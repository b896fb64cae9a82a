// The supplier invoice's prices and totals: a line priced from its typed
// price and discounts, the totals summed from the lines and written to the
// head, the lei values of a currency invoice.

#include "purchasing/invoices/BOFacturaIntrareAlte.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <limits>

#include "database/procedures/Procedures.h"
#include "framework/data/BOMaster.h"
#include "framework//data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/TemplatesDialog.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/PurchaseInvoiceDetail.h"

namespace pv {

using namespace invoice_detail;

namespace invoice_detail {

// Exact / Cent in whole cents (Cent: what one cent is at Exact's scale),
// half to the even cent.
Money halfEvenCents(__int128 Exact, __int128 Cent)
{
    __int128 q = Exact / Cent;
    const __int128 r = Exact % Cent;
    const __int128 twice = 2 * (r < 0 ? -r : r);
    if (twice > Cent || (twice == Cent && (q % 2 != 0)))
        q += Exact < 0 ? -1 : 1;
    return Money::fromRaw(qint64(q * 100));
}

} // namespace invoice_detail

// ------------------------------------------------------------------ prices and totals

Money TFBOFacturaIntrareAlte::RoundHalfEven(Money value, int decimals)
{
    decimals = qBound(0, decimals, 4);
    qint64 unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    const qint64 raw = value.raw();
    qint64 q = raw / unit;
    const qint64 r = raw % unit;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    if (twice > unit || (twice == unit && (q % 2 != 0)))
        q += raw < 0 ? -1 : 1;
    return Money::fromRaw(q * unit);
}

TFBOFacturaIntrareAlte::LinePrices TFBOFacturaIntrareAlte::PriceLine(Money cantDoc, Money pretDoc, Money procDisc,
                                                                      Money procDiscFact, bool discInPrice,
                                                                      bool invoiceDiscInPrice, Money procTVA)
{
    const Money hundred = Money::fromInt(100);
    const Money one = Money::fromInt(1);
    const Money line = one - procDisc / hundred;
    const Money invoice = one - procDiscFact / hundred;
    LinePrices p;
    if (!discInPrice && !invoiceDiscInPrice) {
        p.PretCuDisc = pretDoc * invoice * line;
        p.PretFaraDisc = pretDoc;
    } else if (discInPrice && !invoiceDiscInPrice) {
        p.PretCuDisc = pretDoc * invoice;
        p.PretFaraDisc = line == Money() ? pretDoc : pretDoc / line;
    } else if (!discInPrice && invoiceDiscInPrice) {
        p.PretCuDisc = pretDoc * line;
        p.PretFaraDisc = invoice == Money() ? pretDoc : pretDoc / invoice;
    } else {
        p.PretCuDisc = pretDoc;
        p.PretFaraDisc = invoice == Money() || line == Money() ? pretDoc : pretDoc / invoice / line;
    }
    // The value from the exact product of quantity and price (both of four
    // decimals), rounded once to the cent.
    const __int128 exact = __int128(cantDoc.raw()) * p.PretCuDisc.raw(); // scale 10^8
    p.Valoare = halfEvenCents(exact, 1000000);                           // 10^8 / 10^2
    const __int128 vatExact = __int128(p.Valoare.raw()) * procTVA.raw(); // scale 10^8, percent
    p.ValTVA = halfEvenCents(vatExact, 100000000);                       // percent / 100 and to the cent
    return p;
}

TFBOFacturaIntrareAlte::InvoiceTerms TFBOFacturaIntrareAlte::TermsOfInvoice() const
{
    const ds::DataSet* m = Master();
    return {moneyOf(m, "ProcDiscFact"), flagOf(m, "IsDiscInPret"), flagOf(m, "IsDiscFactInPret")};
}

TFBOFacturaIntrareAlte::LinePrices TFBOFacturaIntrareAlte::PricesOf(const PricingInputs& line, const InvoiceTerms& terms) const
{
    LinePrices p = PriceLine(line.cantDoc, line.pretDoc, line.procDisc, terms.invoiceDiscount, terms.discountInPrice,
                             terms.invoiceDiscountInPrice, line.procTVA);
    if (m_kind->foreignCurrency) {
        // A foreign invoice keeps its values at four decimals; its VAT is
        // the import VAT, on the value with the customs duty and commission.
        const Money hundred = Money::fromInt(100);
        p.Valoare = (line.cantDoc * p.PretCuDisc).rounded(4);
        const Money customs = Money::fromInt(1) + line.procComisionVamal / hundred + line.procTaxaVamala / hundred;
        p.ValTVA = (p.Valoare * customs * line.procTVA / hundred).rounded(4);
    }
    return p;
}

TFBOFacturaIntrareAlte::LinePrices TFBOFacturaIntrareAlte::PricesOfCurrentLine(const InvoiceTerms& terms) const
{
    const ds::DataSet* d = Detail();
    PricingInputs line{moneyOf(d, "CantDoc"), moneyOf(d, "PretDoc"), moneyOf(d, "ProcDisc"), moneyOf(d, "ProcTVA"), {}, {}};
    if (m_kind->foreignCurrency) {
        line.procComisionVamal = moneyOf(d, "ProcComisionVamal");
        line.procTaxaVamala = moneyOf(d, "ProcTaxaVamala");
    }
    return PricesOf(line, terms);
}

void TFBOFacturaIntrareAlte::RecalcLineValues()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() && d->state() == ds::DataSetState::Browse)
        return;
    documents::GuardScope guard(m_pricingGuard);
    EditIfBrowse(*d);
    const LinePrices p = PricesOfCurrentLine(TermsOfInvoice());
    d->fieldByName(QStringLiteral("PretCuDisc"))->setAsMoney(p.PretCuDisc);
    d->fieldByName(QStringLiteral("PretFaraDisc"))->setAsMoney(p.PretFaraDisc);
    d->fieldByName(QStringLiteral("Valoare"))->setAsMoney(p.Valoare);
    d->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(p.ValTVA);
}

void TFBOFacturaIntrareAlte::ResetTotals()
{
    m_base = m_vat = m_payableVat = m_discount = Money();
    m_hasStockLines = false;
    FindTotalsFields();
    // An acquisition of the type "ACH_150" owes none of its VAT to the
    // supplier.
    m_acquisition150 = false;
    const ds::Field* type = Master()->findField(QStringLiteral("IdTipUE"));
    if (m_kind->foreignCurrency && type && !type->isNull())
        if (db::Connection* con = ProgramConnection())
            m_acquisition150 = con->scalar(QStringLiteral("select Cod from _ElemDictionar where IdElemDic = :t"),
                                           db::params({{QStringLiteral("t"), type->value()}}))
                                   .toString()
                                   .trimmed()
                                   .compare(QLatin1String("ACH_150"), Qt::CaseInsensitive)
                               == 0;
}

// What a totals walk reads of each line is found once for the walk, and
// what it reads of the head (the walk does not change the head).
void TFBOFacturaIntrareAlte::FindTotalsFields()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    auto field = [d](const char* name) { return d->findField(QString::fromLatin1(name)); };
    m_totalsOf = {d,
                  field("ProcDisc"),
                  field("IsNotStock"),
                  field("IsServici"),
                  field("CodTVA"),
                  field("ValTVA"),
                  field("Valoare"),
                  field("PretFaraDisc"),
                  field("PretCuDisc"),
                  field("CantDoc"),
                  flagOf(m, "IsDiscFactInPret") && moneyOf(m, "ProcDiscFact") == Money::fromInt(100),
                  flagOf(m, "IsDiscInPret")};
}

void TFBOFacturaIntrareAlte::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    if (m_totalsOf.lines != d)
        FindTotalsFields(); // not inside a walk that found them
    const TotalsFields& t = m_totalsOf;
    if (m_recomputePrices) {
        RecalcLineValues();
        PostIfEditing(*d);
    }
    const Money hundred = Money::fromInt(100);
    if (t.fullInvoiceDiscountInPrice || (t.discountInPrice && amountOf(t.procDisc) == hundred))
        RaiseError(QStringLiteral("Nu poate inclus in pret un discount de 100%"));
    if (!flagOf(t.notStock) && !flagOf(t.service))
        m_hasStockLines = true;
    // Reverse-charge lines (a code beginning with "TI") add no VAT to pay;
    // a foreign invoice still shows their VAT.
    if (!t.vatCode)
        d->fieldByName(QStringLiteral("CodTVA")); // names the missing field
    const bool reverseCharge = t.vatCode->asString().startsWith(QLatin1String("TI"), Qt::CaseInsensitive);
    const Money vat = amountOf(t.vat);
    if (!reverseCharge || m_kind->foreignCurrency)
        m_vat += vat;
    if (!reverseCharge && !m_acquisition150)
        m_payableVat += vat;
    m_base += amountOf(t.value);
    m_discount += ((amountOf(t.priceBefore) - amountOf(t.priceAfter)) * amountOf(t.quantity)).rounded(4);
}

void TFBOFacturaIntrareAlte::WriteTotals()
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(m_base);
    m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(m_vat);
    m->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(m_base + m_payableVat);
    m->fieldByName(QStringLiteral("RestDePlata"))->setAsMoney(m_base + m_payableVat);
    m->fieldByName(QStringLiteral("ValDiscTot"))->setAsMoney(m_discount);
    m->fieldByName(QStringLiteral("ValCost"))->setAsMoney(m_base);
    if (settingText(QStringLiteral("Calcul val factura automat")).trimmed() == QLatin1String("1"))
        m->fieldByName(QStringLiteral("ValDocument"))->setAsMoney(m_base + m_payableVat);
    UpdateLeiValues();
}

void TFBOFacturaIntrareAlte::UpdateLeiValues()
{
    ds::DataSet* m = Master();
    const Money rate = m_kind->foreignCurrency ? moneyOf(m, "Curs") : Money::fromInt(1);
    m->fieldByName(QStringLiteral("BazaImpozitareR"))->setAsMoney(moneyOf(m, "BazaImpozitare") * rate);
    m->fieldByName(QStringLiteral("ValTVAR"))->setAsMoney(moneyOf(m, "ValTVA") * rate);
    m->fieldByName(QStringLiteral("ValDePlataR"))->setAsMoney(moneyOf(m, "ValDePlata") * rate);
}

TFBODoc::LineAmounts TFBOFacturaIntrareAlte::LineValues() const
{
    // The values the line was priced at; the cost is the value in lei.
    const ds::DataSet* d = Detail();
    LineAmounts a;
    a.Valoare = moneyOf(d, "Valoare");
    a.ValTVA = moneyOf(d, "ValTVA");
    const Money rate = m_kind->foreignCurrency && !moneyOf(Master(), "Curs").isZero() ? moneyOf(Master(), "Curs")
                                                                                        : Money::fromInt(1);
    a.ValCost = (a.Valoare * rate).rounded(2);
    return a;
}

void TFBOFacturaIntrareAlte::RecomputeAllLines()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || m_recomputePrices)
        return;
    documents::GuardScope guard(m_recomputePrices);
    // Totalling posts the head; a change of a head field (the rate a new
    // date sets, a discount) is followed by more of its own rules, which
    // need the head still in edit.
    ds::DataSet* m = Master();
    const bool editing = m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert;
    CalculValori();
    if (editing && m->state() == ds::DataSetState::Browse)
        m->edit();
}

} // namespace pv
