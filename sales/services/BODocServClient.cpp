/*
 * Runs a client's service invoice from the new head to the posted document, on top of TFBODocServ
 * and the shared client invoice steps. The change handlers keep the line's prices, VAT code and
 * VAT in step, with guard flags that stop them from setting each other off. LineValues gives the
 * amounts that AddRowToTotals sums and WriteTotals puts on the head, where a confirming save
 * compares them with the typed value. Choosing a client on a draft sets m_offerProforma; the next
 * post of the head uses it up to offer a proforma, whose lines TakeProforma copies.
 */
#include "sales/services/BODocServClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "framework/forms/PickDate.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sales/database/SalesInvoiceKinds.h"
#include "sales/database/ServiceContractIds.h"
#include "sales/invoices/BOFacturaIesireAlte.h"
#include "sales/invoices/ClientInvoiceSteps.h"

namespace pv {

namespace servbo {
// A missing or null field counts as zero, so the sums and comparisons below need no null checks of
// their own.
Money servMoney(const ds::Field* f) { return f && !f->isNull() ? f->asMoney() : Money(); }
// Spaces alone count as blank too, so a NumarDocument holding only spaces still gets a number on
// confirming.
bool blank(const ds::Field* f) { return !f || f->isNull() || f->asString().trimmed().isEmpty(); }
// The settings the invoice reads at creation, by their column in Opt.
const QList<QPair<const char*, const char*>>& optionCodes()
{
    static const QList<QPair<const char*, const char*>> codes{{"NrFacturaPlaja", "FACTOUT-SameNo"},
                                                              {"PretVanzare", "PRODUS_PRETVANZARE"},
                                                              {"IdTipCentruCost", "CENTRU_PRODUS"},
                                                              {"IdTipCentruCostLocatie", "CENTRU_LOCATIE"},
                                                              {"IdCentruCostLocatie", "CC_LOCATIE"},
                                                              {"TVAEditabilLinie", "FACTOUT-TVAEditabilLinie"}};
    return codes;
}
} // namespace servbo

using servbo::servMoney;

TFBODocServClient::TFBODocServClient(QObject* owner) : TFBOClientInvoice<TFBODocServ>(owner) {}

// A column that was not loaded gives 0, which the callers here take as the setting being off,
// since they compare with 1.
int TFBODocServClient::Option(const char* Column) const { return m_options.value(QLatin1String(Column)); }

void TFBODocServClient::DataModuleCreate()
{
    TFBODocServ::DataModuleCreate();
    // Read once for the life of the object, so a setting changed later is seen only by an invoice
    // object made after it. toInt turns an empty or non-numeric setting into 0.
    for (const auto& [column, code] : servbo::optionCodes())
        m_options.insert(QLatin1String(column), sales::steps::AppParam(QLatin1String(code), QStringLiteral("VAL")).toInt());
}

// ------------------------------------------------------------------ dictionaries, new head, new line

void TFBODocServClient::BOManager__OnInitializeDictionaryServClient()
{
    TFBODocServ::BOManager__OnInitializeDictionary();
    for (const char* name : {"Client", "TipIncasare", "Delegati"})
        if (auto* d = Component<ds::DataSet>(QLatin1String(name))) {
            d->close();
            d->open();
        }
}

void TFBODocServClient::BOManager_M_OnPutMasterIdServClient()
{
    TFBODocServ::BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    for (const char* f : {"IsDiscInPret", "IsDiscFactInPret", "HasCreditNote"})
        m->fieldByName(QLatin1String(f))->setAsInteger(0);
    PutInvoiceHeadDefaults();
}

// The new line starts at quantity 1, no discount and the head's exchange rate at that moment.
// ConvertPrice works with the line's own Curs, so a line without one would get no conversion
// between its two prices.
void TFBODocServClient::BOManager_MD_OnPutDetailIdServClient()
{
    TFBODoc::BOManager_MD_OnPutDetailId();
    ds::DataSet* d = Detail();
    d->fieldByName(QStringLiteral("ProcDisc"))->setAsMoney(Money());
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(Money::fromInt(1));
    d->fieldByName(QStringLiteral("Curs"))->setValue(Master()->fieldByName(QStringLiteral("Curs"))->value());
}

// The VAT rate goes to zero when HostPaysVat is false on the document's date, and the service's
// PretVanzare becomes the price only with the setting at 1 and a price present. The VAT is worked
// out last, because it depends on both.
void TFBODocServClient::AfterAddService()
{
    ds::DataSet* d = Detail();
    const QDate date = Master()->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date();
    if (!sales::steps::HostPaysVat(date))
        d->fieldByName(QStringLiteral("ProcTVA"))->setAsMoney(Money());
    const ds::Field* price = Servici()->findField(QStringLiteral("PretVanzare"));
    if (Option("PretVanzare") == 1 && price && !price->isNull())
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(price->value());
    RecalcLineVat();
}

// ------------------------------------------------------------------ head

void TFBODocServClient::BOManager_M_OnCheckMasterServClient()
{
    TFBODocServ::BOManager_M_OnCheckMaster();
    ds::DataSet* m = Master();
    // A draft may stay without a series; only a confirmed head under SeriesMode needs one.
    if (documents::FlagSet(m, "IsConfirmat") && SeriesMode && m->fieldByName(QStringLiteral("IdSerieFactura"))->isNull())
        RaiseError(QStringLiteral("Alegeti o serie de factura!"));
    // Checked for drafts as well, because new lines copy this rate and ConvertPrice divides by it.
    // A null rate reads as zero and is refused too.
    if (servMoney(m->fieldByName(QStringLiteral("Curs"))) <= Money())
        RaiseError(QStringLiteral("Introduceti un curs pozitiv!"));
}

void TFBODocServClient::MasterDataDocumentChangeServClient(ds::Field* Sender)
{
    TFBODoc::MasterDataDocumentChange(Sender);
    // The delivery date follows every change of the document date, so one typed by hand before is
    // overwritten.
    Master()->fieldByName(QStringLiteral("DataLivrare"))->setValue(Sender->value());
    MasterTermenPlataChange(nullptr);
    sales::steps::LoadSeries(*this, qSerieDocument(), sales::TipFacturaServicii, SeriesMode);
}

void TFBODocServClient::MasterIdPartenerChangeServClient(ds::Field* Sender)
{
    TFBODocServ::MasterIdPartenerChange(Sender);
    ds::DataSet* m = Master();
    if (Sender->isNull() || !ProgramConnection())
        return;
    // The discount and the term of the client chosen now (not of whichever
    // row the client list stands on).
    const auto terms = ProgramConnection()->select(
        QStringLiteral("select coalesce(FZ.ProcDisc, 0), coalesce(FZ.TermenPlata, C.TermenPlataImplicit, 0), "
                       "F.Nume || coalesce(' - ' || F.CodFiscal, '') from _Firma F left join _Furnizor FZ on FZ.IdFirma = F.IdFirma "
                       "left join _Client C on C.IdFirma = F.IdFirma where F.IdFirma = :f"),
        db::params({{QStringLiteral("f"), Sender->value()}}));
    // The term in _Furnizor wins over the default in _Client even when it is 0: with 0 there and
    // 30 in _Client the term is 0, and 30 is used only when the first is null. The left joins
    // still return a firm that has neither row, with discount and term 0. A null CodFiscal leaves
    // the name alone, without the dash.
    if (!terms.isEmpty()) {
        m->fieldByName(QStringLiteral("ProcDiscFact"))->setValue(terms.rows[0][0]);
        m->fieldByName(QStringLiteral("TermenPlata"))->setAsInteger(terms.rows[0][1].toInt());
        m->fieldByName(QStringLiteral("FurnizorS"))->setValue(terms.rows[0][2]);
    }
    // The client's open proformas are offered once the head is posted.
    m_offerProforma = m->state() == ds::DataSetState::Insert || !documents::FlagSet(m, "IsConfirmat");
}

void TFBODocServClient::MasterAfterPostServClient(ds::DataSet*)
{
    if (!m_offerProforma)
        return;
    // Cleared before the choice, so that a post of the head made while the proforma is taken does
    // not offer the list a second time.
    m_offerProforma = false;
    ChooseProforma();
}

// ------------------------------------------------------------------ lines

void TFBODocServClient::RecalcLineVat()
{
    ds::DataSet* d = Detail();
    // Based on PretCuDisc, so the discounted price must be current before this runs. Quantity 2 at
    // 50 with a rate of 19 percent gives a value of 100 and a ValTVA of 19.00.
    const Money value = servMoney(d->fieldByName(QStringLiteral("CantDoc"))) * servMoney(d->fieldByName(QStringLiteral("PretCuDisc")));
    // The invoice's own discount stays out of the line's VAT.
    d->fieldByName(QStringLiteral("ValTVA"))
        ->setAsMoney(sales::RoundCents(sales::PercentOf(value, servMoney(d->fieldByName(QStringLiteral("ProcTVA"))))));
}

// Carries a price between PretDoc and PretValuta at the line's rate: at 5, a PretValuta of 20
// gives a PretDoc of 100, and a PretDoc of 100 gives 20 back. Callers hold m_priceGuard, because
// each write would otherwise start the handler of the other field.
void TFBODocServClient::ConvertPrice(bool FromCurrency)
{
    ds::DataSet* d = Detail();
    const Money rate = servMoney(d->fieldByName(QStringLiteral("Curs")));
    // Zero, which also stands for a missing rate, has to stop here, ahead of the division below.
    if (rate == Money() || rate == Money::fromInt(1))
        return;
    if (FromCurrency) {
        ds::Field* price = d->fieldByName(QStringLiteral("PretDoc"));
        price->setAsMoney(rate * servMoney(d->fieldByName(QStringLiteral("PretValuta"))));
        // The write above came under the guard, so the PretDoc handler returned at once. Its base
        // step is called by hand here, before the caller works out the VAT from the discounted
        // price.
        DetailPretDocChangeServ(price);
    } else {
        d->fieldByName(QStringLiteral("PretValuta"))->setAsMoney(servMoney(d->fieldByName(QStringLiteral("PretDoc"))) / rate);
    }
}

void TFBODocServClient::DetailPretDocChangeServClient(ds::Field* Sender)
{
    if (m_priceGuard)
        return;
    DetailPretDocChangeServ(Sender);
    documents::GuardScope guard(m_priceGuard);
    ConvertPrice(false);
    RecalcLineVat();
}

void TFBODocServClient::DetailPretValutaChange(ds::Field*)
{
    if (m_priceGuard)
        return;
    documents::GuardScope guard(m_priceGuard);
    ConvertPrice(true);
    RecalcLineVat();
}

void TFBODocServClient::DetailCantChange(ds::Field*) { RecalcLineVat(); }

void TFBODocServClient::DetailProcDiscChange(ds::Field*)
{
    // A discount change reuses the price step with PretDoc as sender, but not the handler around
    // it, so PretValuta stays as it is. RecalcLineVat has to come after, since it reads
    // PretCuDisc.
    DetailPretDocChangeServ(Detail()->fieldByName(QStringLiteral("PretDoc")));
    RecalcLineVat();
}

void TFBODocServClient::DetailProcTVAChange(ds::Field* Sender)
{
    // A null rate keeps the code the line has and only brings the VAT to zero. For a rate without
    // a known code, the code becomes "TVA" followed by the rate. The guard keeps a rate change
    // caused by the new code from writing the code again.
    if (!m_vatGuard && !Sender->isNull()) {
        documents::GuardScope guard(m_vatGuard);
        const QString code = VatCodeOf(Sender->value());
        Detail()->fieldByName(QStringLiteral("CodTVA"))
            ->setAsString(code.isEmpty() ? QStringLiteral("TVA") + Sender->asMoney().toPlainString() : code);
    }
    RecalcLineVat();
}

void TFBODocServClient::DetailCalcFieldsServClient(ds::DataSet* DataSet)
{
    TFBODoc::DetailCalcFields(DataSet);
    // This is the line before the invoice's own discount, and not rounded here. The totals and the
    // ledger take their amounts from LineValues instead, so the two can differ when ProcDiscFact
    // is not zero.
    DataSet->fieldByName(QStringLiteral("Valoare"))
        ->setAsMoney(servMoney(DataSet->fieldByName(QStringLiteral("CantDoc"))) * servMoney(DataSet->fieldByName(QStringLiteral("PretCuDisc"))));
}

TFBODoc::LineAmounts TFBODocServClient::LineValues() const
{
    ds::DataSet* d = Detail();
    LineAmounts a;
    // What the ledger posts is what the invoice totals: the line net of
    // both discounts and its VAT (the line's own VAT when it may be typed).
    const Money net = sales::LineNet(servMoney(d->fieldByName(QStringLiteral("CantDoc"))), servMoney(d->fieldByName(QStringLiteral("PretDoc"))),
                                     servMoney(d->fieldByName(QStringLiteral("ProcDisc"))),
                                     servMoney(Master()->fieldByName(QStringLiteral("ProcDiscFact"))));
    // Rounded before the VAT is taken from it, so that the VAT fits the value shown: a net of
    // 10.004 becomes 10.00, and 19 percent of that is 1.90.
    a.Valoare = sales::RoundCents(net);
    a.ValTVA = m_options.value(QStringLiteral("TVAEditabilLinie")) == 1
                   ? servMoney(d->fieldByName(QStringLiteral("ValTVA")))
                   : sales::RoundCents(sales::PercentOf(a.Valoare, servMoney(d->fieldByName(QStringLiteral("ProcTVA")))));
    a.ValCost = Money();
    return a;
}

// ------------------------------------------------------------------ totals

void TFBODocServClient::AddRowToTotals()
{
    TFBODocServ::AddRowToTotals();
    ds::DataSet* d = Detail();
    const Money quantity = servMoney(d->fieldByName(QStringLiteral("CantDoc")));
    const Money price = servMoney(d->fieldByName(QStringLiteral("PretDoc")));
    // The totals are the sums of the lines as the invoice prints them and
    // the ledger posts them (LineValues): each line's value and VAT to the
    // ban.
    const LineAmounts line = LineValues();
    // A VAT code beginning with TI, in upper or lower case, marks the line for the totals; an
    // empty code does not.
    AddLineToTotals(quantity, price, line.Valoare, line.ValTVA,
                    d->fieldByName(QStringLiteral("CodTVA"))->asString().left(2).toUpper() == QLatin1String("TI"));
}

void TFBODocServClient::WriteTotals()
{
    ds::DataSet* m = Master();
    // The document's value follows the computed one until a value is typed
    // in: a typed value is held to the computed one within the tolerance.
    ds::Field* value = m->fieldByName(QStringLiteral("ValDocument"));
    // Kept aside because the steps below may write over ValDocument.
    const QVariant typed = value->value();
    // Decided before the totals are written anew, while ValDePlata still holds the previous
    // result. With both at 119 and a new total of 238, ValDocument moves to 238; with 120 typed
    // against 119 it stays 120. Null and 0 count as not typed, so a typed 0 is replaced as well.
    const bool follows = value->isNull() || servMoney(value) == servMoney(m->fieldByName(QStringLiteral("ValDePlata")))
                         || servMoney(value) == Money();
    TFBODocServ::WriteTotals();
    const Money toPay = WriteInvoiceTotals();
    if (follows)
        value->setAsMoney(toPay);
    else
        value->setValue(typed);
}

// ------------------------------------------------------------------ save

void TFBODocServClient::BeforeConfirm() { sales::steps::CheckLineCostCentres(*this); }

void TFBODocServClient::BOManager__BeforeUpdatesServClient()
{
    // The save posts the head as a step of its own: it offers no proforma
    // (the user saving did not ask for one).
    m_offerProforma = false;
    TFBODocServ::BOManager__BeforeUpdates();
    PostCollections();
    ds::DataSet* m = Master();
    // The checks below run only on the save that confirms; a draft, or an invoice already
    // confirmed when opened, goes through without them.
    if (!documents::FlagSet(m, "IsConfirmat") || ConfirmedOnEntry)
        return;
    const Money tolerance = Money::fromDouble(sales::steps::Setting(QStringLiteral("InvoicePermitedError"), QStringLiteral("0.05"))
                                                  .replace(QLatin1Char(','), QLatin1Char('.'))
                                                  .toDouble());
    const Money diff = servMoney(m->fieldByName(QStringLiteral("ValDocument"))) - servMoney(m->fieldByName(QStringLiteral("ValDePlata")));
    // Tested in both directions, with the limit itself allowed: at 0.05, a document of 100.05 or
    // 99.95 against 100.00 passes and one of 100.06 is refused.
    if (diff > tolerance || -diff > tolerance)
        RaiseError(QStringLiteral("Diferenta dintre valoare calculata si cea de pe factura nu poate sa depaseasca %1")
                       .arg(tolerance.toPlainString()));
    sales::steps::CheckCollections(*this, Incasari());
}

void TFBODocServClient::AssignNumberOnConfirm()
{
    ds::DataSet* m = Master();
    // Only a confirmed invoice without a number takes one, so a number already on the head is kept
    // and no second one is drawn.
    if (!documents::FlagSet(m, "IsConfirmat") || !servbo::blank(m->fieldByName(QStringLiteral("NumarDocument"))))
        return;
    TakeInvoiceNumber(sales::TipFacturaServicii, Option("NrFacturaPlaja") == 1);
}

void TFBODocServClient::RunPosting()
{
    // An invoice confirmed when opened stores only its side rows, the
    // collections among them, and is posted again: its collections' step
    // (the confirming save's spStoc) runs first, so that a collection typed
    // or removed then makes or drops its document as well.
    if (ConfirmedOnEntry && documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat"))
        RunDocumentProcedure(QStringLiteral("spStoc"));
    TFBODocServ::RunPosting();
}

void TFBODocServClient::BOManager__AfterUpdatesTranServClient()
{
    // Calls the step of TFBODocLife directly and not through TFBODocServ. The procedures after it
    // are for a confirmed invoice alone; a draft ends here.
    TFBODocLife::BOManager__AfterUpdatesTran();
    if (!documents::FlagSet(Master(), "IsConfirmat"))
        return;
    RunDocumentProcedure(QStringLiteral("spDoCredit"), {{QStringLiteral("@Sens"), 1}, {QStringLiteral("@Tip"), QStringLiteral("F")}});
    RunDocumentProcedure(QStringLiteral("spDoDocFinanciarNegativ"));
    RunDocumentProcedure(QStringLiteral("spCheckNumarDocument"));
}

void TFBODocServClient::BOManager_MD_OnSyncMasterDetailServClient()
{
    SyncInvoiceHead(sales::TipFacturaServicii);
}

// ------------------------------------------------------------------ collections

void TFBODocServClient::IncasariAfterInsert(ds::DataSet* DataSet)
{
    CollectionAfterInsert(DataSet);
    // The first kind of collection is the new row's.
    if (auto* types = Component<ds::DataSet>(QStringLiteral("TipIncasare")); types && types->isActive() && !types->isEmpty()) {
        // Moves the cursor of the TipIncasare list itself to its first row. With the list closed
        // or empty, the new row keeps what CollectionAfterInsert gave it.
        types->first();
        DataSet->fieldByName(QStringLiteral("IdTipDoc"))->setValue(types->fieldByName(QStringLiteral("IdTipDoc"))->value());
    }
}

void TFBODocServClient::IncasariValoareValidate(ds::Field* Sender)
{
    // A null is refused along with zero and negative values, so an emptied box cannot leave a
    // collection without an amount.
    if (Sender->isNull() || Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

// ------------------------------------------------------------------ proforma

bool TFBODocServClient::ChooseProforma()
{
    ds::DataSet* m = Master();
    auto* list = Component<ds::DataSet>(QStringLiteral("qFacturiProforme"));
    // Only an open invoice with a client and no linked proforma gets the choice. The false
    // returned here is the same as for an empty list or a cancelled dialog, so a caller cannot
    // tell these apart.
    if (!list || !ProgramConnection() || m->fieldByName(QStringLiteral("IdPartener"))->isNull()
        || documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat")
        || !m->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull())
        return false;
    // Closed first, so that opening it again reads the proformas of the current client and not
    // those of an earlier one.
    list->close();
    list->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    list->open();
    if (list->isEmpty())
        return false;
    // Made once and kept with the same list behind it, which the lines above have just read again.
    if (!m_proformaPicker)
        m_proformaPicker = TFFLookupForm::Create1(this, true, QStringLiteral("NumarFactura"), QStringLiteral("Alegeti factura proforma"), list);
    if (RunModal(*m_proformaPicker) != QDialog::Accepted || list->isEmpty())
        return false;
    TakeProforma(list->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), list->fieldByName(QStringLiteral("IdDocument"))->asInteger());
    return true;
}

// Makes the offer at once instead of at the next post of the head. Both use up the same flag, so
// one choice of client leads to one offer at most.
bool TFBODocServClient::OfferPendingProforma()
{
    if (!m_offerProforma)
        return false;
    m_offerProforma = false;
    return ChooseProforma();
}

void TFBODocServClient::TakeProforma(int IdSpatiu, int IdDocument)
{
    db::Connection& con = RequireProgramConnection();
    ds::DataSet* m = Master();
    // This refusal and the next come before anything on the invoice is changed, so a refused
    // proforma leaves it as it was.
    if (!m->fieldByName(QStringLiteral("IdDocumentNesosit"))->isNull())
        RaiseError(QStringLiteral("Factura are deja o proforma preluata!"));
    // The proforma's state is read from the database and not from the picked row, which may have
    // aged: it must still be confirmed and not cancelled.
    const auto head = con.select(QStringLiteral("select NumarDocument, DataDocument from _Document where IdSpatiu = :s and IdDocument = :d "
                                                "and IdTipTran = :t and IsConfirmat = 1 and IsAnulat = 0"),
                                 db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("d"), IdDocument},
                                             {QStringLiteral("t"), sales::TipProforma}}));
    if (head.isEmpty())
        RaiseError(QStringLiteral("Proforma nu este confirmata!"));
    m_offerProforma = false;
    LinkSourceOnHead(IdSpatiu, IdDocument, head.rows[0][0], head.rows[0][1]);
    const auto lines = con.select(
        QStringLiteral("select ED.IdElemDocument, ED.IdProdus, ED.CantDoc, ED.PretDoc, ED.ProcTVA, ED.Descriere, EDF.CodTVA, "
                       "ED.PretRidicata, EDF.IdTipArticol from _ElemDocument ED left join _ElemDocumentFactura EDF "
                       "on EDF.IdSpatiu = ED.IdSpatiu and EDF.IdElemDocument = ED.IdElemDocument "
                       "where ED.IdSpatiu = :s and ED.IdDocument = :d order by ED.IdElemDocument"),
        db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("d"), IdDocument}}));
    ds::DataSet* d = Detail();
    TQivClientDataSet* rows = DetailXCentruCost();
    for (const auto& r : lines.rows) {
        {
            documents::GuardScope guard(LineEditGuard);
            d->append();
        }
        // The product goes first, so that anything its change fills in is overwritten by the
        // proforma's own values below.
        d->fieldByName(QStringLiteral("IdProdus"))->setValue(r[1]);
        d->fieldByName(QStringLiteral("CantDoc"))->setValue(r[2]);
        d->fieldByName(QStringLiteral("PretDoc"))->setValue(r[3]);
        d->fieldByName(QStringLiteral("ProcTVA"))->setValue(r[4]);
        d->fieldByName(QStringLiteral("Descriere"))->setValue(r[5]);
        // Written after ProcTVA, because DetailProcTVAChange sets a code from the rate; a proforma
        // line without a code keeps that one.
        if (!r[6].isNull())
            d->fieldByName(QStringLiteral("CodTVA"))->setValue(r[6]);
        if (!r[7].isNull())
            d->fieldByName(QStringLiteral("PretRidicata"))->setValue(r[7]);
        if (!r[8].isNull())
            d->fieldByName(QStringLiteral("IdTipArticol"))->setValue(r[8]);
        {
            // The proforma's cost centres come with the line: none are
            // made up for it.
            documents::GuardScope filling(m_fillingCostCentres);
            d->post();
        }
        const auto centres = con.select(QStringLiteral("select IdCentruCost1, IdCentruCost2, IdCentruCost3, IdCentruCost4, Valoare "
                                                       "from _ElemDocumentXCentruCost where IdSpatiu = :s and IdElemDocument = :e "
                                                       "order by IdElemDocumentXCentruCost"),
                                        db::params({{QStringLiteral("s"), IdSpatiu}, {QStringLiteral("e"), r[0]}}));
        if (!rows || centres.isEmpty())
            continue;
        // Called once the line is posted and before its cost centre rows are appended, so that
        // they are added under this line.
        FilterCostCentresByLine();
        documents::GuardScope guard(CostCentreEditGuard);
        for (const auto& c : centres.rows) {
            rows->append();
            for (int i = 0; i < 4; ++i)
                if (!c[i].isNull())
                    rows->fieldByName(QStringLiteral("IdCentruCost%1").arg(i + 1))->setValue(c[i]);
            rows->fieldByName(QStringLiteral("Valoare"))->setValue(c[4]);
            rows->post();
        }
    }
}

// ------------------------------------------------------------------ copies

bool TFBODocServClient::CloneDate(QVariant& Date)
{
    // A picker closed without a date gives an invalid one: Date then keeps its value, and false
    // tells the caller to stop.
    const QDate date = PickDate();
    if (!date.isValid())
        return false;
    Date = QDateTime(date, QTime(0, 0));
    return true;
}

int TFBODocServClient::CloneInvoiceOnDate(Money Rate, const QDate& Date)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return 0;
    // Only the ids, the date and the rate are handed over, so edits not yet saved are not passed
    // to the procedure.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
    p.set(QStringLiteral("@DataDocument"), QDateTime(Date, QTime(0, 0)));
    // Doubles as the output: the new document's id is read back from it after the commit. It
    // starts at 0, the same answer as for a closed or empty head.
    p.set(QStringLiteral("@IdDocumentNew"), 0);
    p.set(QStringLiteral("@Curs"), QVariant::fromValue(Rate));
    DataModuleTransactionScope tran;
    RequireProgramConnection().callProcedure(QStringLiteral("_C_CloneazaFacturaMultiplu"), p);
    tran.commit();
    return p.value(QStringLiteral("@IdDocumentNew")).toInt();
}

// ------------------------------------------------------------------ printing, PDF, e-mail

QString TFBODocServClient::ReportFile() const
{
    // ClientSuffix is given a non-const invoice while this method is const, hence the cast.
    auto* self = const_cast<TFBODocServClient*>(this);
    return TFBOFacturaIesireAlte::ReportFileFor(DataModuleReportFolder(), QStringLiteral("TFBODocServClient"),
                                               QStringLiteral("FBODocServClient"), sales::steps::Setting(QStringLiteral("Sufix rpt")),
                                               sales::steps::ClientSuffix(*self));
}

// ------------------------------------------------------------------ import

TImportFields TFBODocServClient::GetImportFields() { return sales::steps::InvoiceImportLayout(true); }

void TFBODocServClient::ImportRecords(ds::DataSet* Documents, ds::DataSet* Lines, ds::DataSet* CostCentreRows)
{
    ImportInvoices(Documents, Lines, CostCentreRows, QStringLiteral("_IMP_FacturaClientServicii"));
}

// ------------------------------------------------------------------ list views

void TFBODocServClient::ShowInvoicesOfDate(const QDate& Date)
{
    SetRightsLevel(2);
    // Lists the drafts of that day that have a contract. DataDocument is compared for equality
    // with midnight, so an invoice stored with a time of day would not appear.
    OpenListWhere(QStringLiteral("FO.IdContractClient is not null and D.IsAnulat = 0 and D.IsConfirmat = 0 "
                                 "and D.IdTipTran = %1 and D.DataDocument = '%2'")
                      .arg(sales::TipFacturaServicii)
                      .arg(Date.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"))));
}

} // namespace pv

#include "moc_BODocServClient.cpp"
