/*
 * Prices, totals and confirms supplier goods invoices that already exist; adding an invoice from
 * this screen is aborted. Typing a quantity or price recomputes the line's value and VAT, and the
 * totals pass then prices the discounts, sums the lines and writes the sums on the head. That pass
 * also leaves m_allInStock behind, which BeforeSaveInTran reads to decide on a reception number,
 * so the pass has to come first. The typed invoice value is only compared with the computed one,
 * and the partner's credit is recorded after the updates, still in the save's transaction.
 */
#include "purchasing/receipts/BOFacturaIntrare.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FormControl.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "purchasing/receipts/ReceiptRules.h"

namespace pv {

using purchasing::IntOf;
using purchasing::MoneyOf;

TFBOFacturaIntrare::TFBOFacturaIntrare(QObject* owner) : TFBODocIn(owner) {}

// The inner joins mean a document without both its _Factura and its _FacturaIn row comes back
// empty, while a missing partner or work point only leaves its name null. The two placeholders
// take the key in the order IdSpatiu, IdDocument.
QString TFBOFacturaIntrare::GetMasterSQL()
{
    return QStringLiteral(
        "select D.*, FA.ProcDiscFact, FA.ValDiscTot, FA.ValTVA, FA.BazaImpozitare, FA.ValDePlata, FA.IsDiscInPret,\n"
        "FA.IsDiscFactInPret, FA.RestDePlata, FA.HasCreditNote, FI.TermenPlata, FI.Serie, FI.ValTransport,\n"
        "FI.NrPVReceptie, FI.NumeDelegat, FI.AutoDelegat, FI.BIDelegat, FI.IdComandaFurnizor, FI.DataNIR,\n"
        "F.Nume as FurnizorS, PL.Nume as PunctLucruS\n"
        "from _Document D\n"
        "inner join _Factura FA on FA.IdSpatiu = D.IdSpatiu and FA.IdDocument = D.IdDocument\n"
        "inner join _FacturaIn FI on FI.IdSpatiu = D.IdSpatiu and FI.IdDocument = D.IdDocument\n"
        "left join _Firma F on F.IdFirma = D.IdPartener\n"
        "left join _PunctLucru PL on PL.IdPunctLucru = D.IdPunctLucru\n"
        "where  D.IdSpatiu = %d and D.IdDocument = %d");
}

// No per-line check, not even batch and best-before date.
void TFBOFacturaIntrare::RecalculateDetailRow() {}

// The flag starts true and a line can only clear it, so an invoice without lines counts as all in
// stock.
void TFBOFacturaIntrare::ResetTotals()
{
    m_base = m_vat = m_discount = Money();
    m_allInStock = true;
}

void TFBOFacturaIntrare::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    const ds::DataSet* m = Master();
    const Money quantity = MoneyOf(d, "CantDoc");
    // Zero is refused as well as a negative quantity. The error ends the pass before WriteTotals,
    // so the head keeps its earlier totals.
    if (quantity <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    // One such line is enough to keep the whole invoice from getting a reception number.
    if (IntOf(d, "IsNotStock") == 1)
        m_allInStock = false;
    const bool lineIncluded = IntOf(m, "IsDiscInPret") == 1;
    const bool invoiceIncluded = IntOf(m, "IsDiscFactInPret") == 1;
    // The line's discount and the invoice's go in with a flag each, because either may already be
    // contained in the typed price.
    const purchasing::LinePricing p = purchasing::PriceLine(quantity, MoneyOf(d, "PretDoc"), MoneyOf(d, "ProcDisc"),
                                                            lineIncluded, MoneyOf(m, "ProcDiscFact"), invoiceIncluded, false);
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("PretCuDisc"))->setAsMoney(p.pretCuDisc);
    d->fieldByName(QStringLiteral("PretFaraDisc"))->setAsMoney(p.pretFaraDisc);
    d->post();
    // Base and VAT are summed from what the line holds, as DetailLineValueFI left it; only the
    // discount comes from the pricing above.
    m_base += MoneyOf(d, "Valoare");
    m_vat += MoneyOf(d, "ValTVA");
    m_discount += p.discount;
}

void TFBOFacturaIntrare::WriteTotals()
{
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("BazaImpozitare"))->setAsMoney(m_base);
    m->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(m_vat);
    // The amount to pay and the amount still unpaid get the same sum: a base of 100.00 with 19.00
    // VAT puts 119.00 in both.
    m->fieldByName(QStringLiteral("ValDePlata"))->setAsMoney(m_base + m_vat);
    m->fieldByName(QStringLiteral("RestDePlata"))->setAsMoney(m_base + m_vat);
    m->fieldByName(QStringLiteral("ValDiscTot"))->setAsMoney(m_discount);
    // The typed value is the supplier's: never overwritten.
}

// Keeps the inherited amounts except value and VAT, which are read from the line so that they
// agree with the sums in AddRowToTotals.
TFBODoc::LineAmounts TFBOFacturaIntrare::LineValues() const
{
    LineAmounts a = TFBODocIn::LineValues();
    const ds::DataSet* d = Detail();
    a.Valoare = MoneyOf(d, "Valoare");
    a.ValTVA = MoneyOf(d, "ValTVA");
    return a;
}

void TFBOFacturaIntrare::Unconfirm()
{
    if (UnconfirmDocument()) {
        // Unconfirming took the partner's credit record back with the
        // document's postings.
    }
}

// Gives a confirmed invoice its reception number, provided no line has IsNotStock set to 1. In the
// other cases NrPVReceptie is left as it was.
void TFBOFacturaIntrare::BeforeSaveInTran()
{
    TFBODocIn::BeforeSaveInTran();
    ds::DataSet* m = Master();
    // m_allInStock is the save's: its totals ran before the transaction.
    if (!documents::FlagSet(m, "IsConfirmat") || !m_allInStock)
        return;
    // Every confirming save draws a new reception number.
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("NrPVReceptie"))->setAsString(QString::number(GetNextDocNumber(QStringLiteral("NrPVReceptie"))));
    m->post();
}

// A head without a store falls back to -3, where the goods receipt note falls back to 1.
int TFBOFacturaIntrare::DefaultIdGestiune()
{
    const ds::Field* g = Master()->fieldByName(QStringLiteral("IdGestiune"));
    return g->isNull() ? -3 : g->asInteger();
}

void TFBOFacturaIntrare::PrintDifferences()
{
    DataModulePrintReport(QStringLiteral("DiferenteNIR.rpt"), {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocument")},
                          {QString::number(CurrentIdSpatiu()), QString::number(CurrentIdDocument())});
}

void TFBOFacturaIntrare::ShowFinancialDocument()
{
    if (FBODictionary())
        FBODictionary()->ShowPaymentAllocation(CurrentIdSpatiu(), CurrentIdDocument());
}

void TFBOFacturaIntrare::BOManager__OnInitializeDictionary() { TFBODoc::BOManager__OnInitializeDictionary(); }

void TFBOFacturaIntrare::BOManager_M_OnPutMasterIdFI()
{
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    // These fields are set to 0 rather than left null, so a new head starts without discounts,
    // transport or payment term.
    for (const char* f : {"ValTransport", "IsDiscInPret", "IsDiscFactInPret", "TermenPlata", "ProcDiscFact", "HasCreditNote"})
        m->fieldByName(QString::fromLatin1(f))->setAsInteger(0);
    // The date is the server's, at midnight: no time of day is kept.
    m->fieldByName(QStringLiteral("DataIntroducere"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
}

void TFBOFacturaIntrare::BOManager_M_OnCheckMasterFI()
{
    BOManager_M_OnCheckMaster();
    const ds::DataSet* m = Master();
    // An unconfirmed invoice without a credit note may be saved with any difference, so it can be
    // corrected in several sittings. The comparison uses ValDePlata, so WriteTotals must have
    // filled it by then.
    if (documents::FlagSet(m, "IsConfirmat") || IntOf(m, "HasCreditNote") == 1)
        purchasing::CheckTolerance(MoneyOf(m, "ValDocument"), MoneyOf(m, "ValDePlata"),
                                   QStringLiteral("Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca %s"));
}

// The screen makes no invoice and no line.
void TFBOFacturaIntrare::BOManager_MD_OnAddMasterFI() { Abort(); }
void TFBOFacturaIntrare::BOManager_MD_OnNothing() {}
bool TFBOFacturaIntrare::BOManager_MD_OnRefuse() { return false; }

void TFBOFacturaIntrare::BOManager_MD_OnPutDetailIdFI()
{
    BOManager_MD_OnPutDetailId();
    Detail()->fieldByName(QStringLiteral("ProcDisc"))->setAsInteger(0);
    // Starting at 0 makes the line a stock line, which leaves m_allInStock alone in the totals
    // pass.
    Detail()->fieldByName(QStringLiteral("IsNotStock"))->setAsInteger(0);
}

void TFBOFacturaIntrare::BOManager__BeforeUpdatesFI()
{
    BOManager__BeforeUpdates();
    const ds::DataSet* m = Master();
    // Only the combination is refused: an invoice with a credit note can still be saved here while
    // unconfirmed.
    if (documents::FlagSet(m, "IsConfirmat") && IntOf(m, "HasCreditNote") == 1)
        RaiseError(QStringLiteral("Factura poate fi confirmata doar prin salvarea credit notei atasate!"));
}

void TFBOFacturaIntrare::BOManager__AfterUpdatesTranFI()
{
    BOManager__AfterUpdatesTran();
    // The flags are tested as they stand at the save, so a confirmed invoice that is also
    // cancelled records no credit. The inherited step runs first in either case.
    if (documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat"))
        RunDocumentProcedure(QStringLiteral("spDoCredit"), {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
}

void TFBOFacturaIntrare::PercentValidateFI(ds::Field* Sender)
{
    // Both ends are allowed and an empty field passes: 0 and 100 are accepted, 100.01 is not.
    if (!Sender->isNull() && (Sender->asMoney() < Money() || Sender->asMoney() > Money::fromInt(100)))
        RaiseError(QStringLiteral("Introduceti o valoare intre 0 si 100!"));
}

void TFBOFacturaIntrare::MasterTermenPlataValidate(ds::Field* Sender)
{
    // Zero and empty pass; only a negative term is stopped.
    if (!Sender->isNull() && Sender->asInteger() < 0)
        RaiseError(QStringLiteral("Introduceti un termen de plata mai mare decat 0!"));
}

void TFBOFacturaIntrare::MasterValDocumentValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare a documentului mai mare decat 0!"));
}

// A line's value and VAT follow its quantity and price.
void TFBOFacturaIntrare::DetailLineValueFI(ds::Field* Sender)
{
    // The inherited handlers called below may write the fields this handler listens to. The flag
    // makes such a nested call return at once instead of computing again, and the scope guard
    // resets it even when an error is raised.
    if (m_computing)
        return;
    documents::GuardScope guard(m_computing);
    // The same handler serves quantity and price; a sender other than CantDoc is treated as the
    // price.
    if (Sender->fieldName().compare(QStringLiteral("CantDoc"), Qt::CaseInsensitive) == 0)
        DetailCantDocChange(Sender);
    else
        DetailPretDocChange(Sender);
    ds::DataSet* d = Detail();
    // With one factor still empty there is nothing to multiply, and the line keeps its previous
    // value and VAT.
    if (d->fieldByName(QStringLiteral("CantDoc"))->isNull() || d->fieldByName(QStringLiteral("PretDoc"))->isNull())
        return;
    // No discount enters here: 3 pieces at 10.00 give 30.00, and with ProcTVA 19 the VAT is 19 x
    // 30.00 / 100 = 5.70.
    const Money value = purchasing::Mul(MoneyOf(d, "CantDoc"), MoneyOf(d, "PretDoc"));
    d->fieldByName(QStringLiteral("Valoare"))->setAsMoney(value);
    d->fieldByName(QStringLiteral("ValTVA"))->setAsMoney(purchasing::MulDiv(MoneyOf(d, "ProcTVA"), value, Money::fromInt(100)));
}

// A change of the value is not carried back to quantity or price; the value only follows them.
void TFBOFacturaIntrare::DetailValueChangeFI(ds::Field*) {}

} // namespace pv

#include "moc_BOFacturaIntrare.cpp"
