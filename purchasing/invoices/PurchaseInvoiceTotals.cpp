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
#include "framework/documents/database/DocumentMoney.h"
#include "framework/documents/TemplatesDialog.h"
#include "framework/documents/forms/FFacturaIntrareAlteProdus.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/PurchaseInvoiceDetail.h"

namespace pv {

using namespace invoice_detail;


// ------------------------------------------------------------------ prices and totals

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
    // decimals), rounded once to the cent by the documents' money rule.
    p.Valoare = documents::RoundedRatio(__int128(cantDoc.raw()) * p.PretCuDisc.raw(), Money::Scale, 2);
    p.ValTVA = documents::RoundedRatio(__int128(p.Valoare.raw()) * procTVA.raw(), __int128(Money::Scale) * 100, 2);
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
    // An acquisition of the type "ACH_150", or an intra-community service
    // ("SRV_UE", taxed by reverse charge: the buyer owes its VAT), owes none
    // of its VAT to the supplier.
    m_acquisition150 = false;
    const ds::Field* type = Master()->findField(QStringLiteral("IdTipUE"));
    if (m_kind->foreignCurrency && type && !type->isNull())
        if (db::Connection* con = ProgramConnection()) {
            const QString code = con->scalar(QStringLiteral("select Cod from _ElemDictionar where IdElemDic = :t"),
                                             db::params({{QStringLiteral("t"), type->value()}}))
                                     .toString()
                                     .trimmed();
            m_acquisition150 = code.compare(QLatin1String("ACH_150"), Qt::CaseInsensitive) == 0
                               || code.compare(QLatin1String("SRV_UE"), Qt::CaseInsensitive) == 0;
        }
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
    // A foreign invoice's line with customs duty or commission is an import:
    // its VAT is the import VAT, owed to customs (paid there, or posted
    // 4426 = 446 with the duty), never to the supplier.
    const bool imported = m_kind->foreignCurrency
                          && (!amountOf(d->findField(QStringLiteral("ProcTaxaVamala"))).isZero()
                              || !amountOf(d->findField(QStringLiteral("ProcComisionVamal"))).isZero());
    const Money vat = amountOf(t.vat);
    if (!reverseCharge || m_kind->foreignCurrency)
        m_vat += vat;
    if (!reverseCharge && !m_acquisition150 && !imported)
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
