// The supplier invoice's leasing rates and investments: the rates billed on
// it and their links to its lines, each rate billed once, and the
// investment allocations of the lines.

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
#include "framework/data/ModalRun.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "purchasing/database/PurchaseInvoiceKinds.h"
#include "purchasing/invoices/PurchaseInvoiceDetail.h"

namespace pv {

using namespace invoice_detail;

// ------------------------------------------------------------------ leasing rates

TQivClientDataSet* TFBOFacturaIntrareAlte::ScadentaLeasing() const
{
    return Component<TQivClientDataSet>(QStringLiteral("ScadentaLeasing"));
}

// Only the confirmed flag is read here. The cancelled flag is tested in PickOpenLeasingRate, which
// both ways of adding a rate go through, and in CanEditInvestments for the allocations.
bool TFBOFacturaIntrareAlte::CanEditLeasingRates() const { return !documents::FlagSet(Master(), "IsConfirmat"); }

// Checks the current link, not the whole set. A link still being typed is posted first, so the
// tests read its stored values; a closed or empty set passes. The kind is trimmed, so one made of
// spaces counts as missing.
void TFBOFacturaIntrareAlte::CheckLeasingRate()
{
    TQivClientDataSet* links = ScadentaLeasing();
    if (!links->isActive())
        return;
    PostIfEditing(*links);
    if (links->isEmpty())
        return;
    if (links->fieldByName(QStringLiteral("Tip"))->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti tipul facturii!"));
    if (links->fieldByName(QStringLiteral("Valoare"))->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea!"));
}

// Puts the invoice's key on a new link. AppendLeasingLink and ChooseScheduleRate don't set these
// two fields themselves, and CheckLeasingRatesBilledOnce reads both to lock the rate and to leave
// this invoice out of its search.
void TFBOFacturaIntrareAlte::ScadentaLeasingAfterInsert(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(Master()->fieldByName(QStringLiteral("IdDocument"))->value());
}

// Finds the link's rate by contract and number, then derives the amount from the kind. With Rata
// 1000 and Casco 50, "R" gives 1000, "C" gives 50 and "T" gives 1050. Another kind, a closed list
// or a rate missing from the list leaves the amount as it was.
void TFBOFacturaIntrareAlte::ScadentaLeasingTipChange(ds::Field* Sender)
{
    // The kind billed sets the value, while the rate is among the open
    // ones of the service invoice's list (the supplier's, on the invoice).
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qScadentar"));
    if (!rates)
        rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    ds::DataSet* links = Sender->dataSet();
    if (!rates || !rates->isActive())
        return;
    bool found = false;
    // The scan moves the list's own cursor. A match stops it on the matching row, which the
    // amounts below are read from; without a match it has run to the end.
    for (rates->first(); !rates->eof(); rates->next())
        if (rates->fieldByName(QStringLiteral("IdContractLeasing"))->value() == links->fieldByName(QStringLiteral("IdContractLeasing"))->value()
            && rates->fieldByName(QStringLiteral("Numar"))->asInteger() == links->fieldByName(QStringLiteral("Numar"))->asInteger()) {
            found = true;
            break;
        }
    if (!found)
        return;
    const Money rate = moneyOf(rates, "Rata"), casco = moneyOf(rates, "Casco");
    const QString kind = Sender->asString().trimmed();
    if (kind == QLatin1String("R"))
        links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(rate);
    else if (kind == QLatin1String("C"))
        links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(casco);
    else if (kind == QLatin1String("T"))
        links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(rate + casco);
}

// Null and zero pass; only an amount below zero is refused.
void TFBOFacturaIntrareAlte::ScadentaLeasingValoareValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

// Lets the user pick one of the supplier's open rates and returns true with qRateLeasingFurnizor
// standing on it. BillLeasingRate and ChooseScheduleRate then read the rate straight from that
// list, so its cursor has to stay there until they are done. A confirmed or cancelled invoice
// gives false without a message, while a missing supplier or work point raises an error.
bool TFBOFacturaIntrareAlte::PickOpenLeasingRate(const QString& title)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || documents::FlagSet(m, "IsConfirmat") || documents::FlagSet(m, "IsAnulat"))
        return false;
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull() || m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        RaiseError(QStringLiteral("Introduceti furnizorul cu punctul de lucru!"));
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    // The list is closed before its parameter changes, so opening it runs the query for the
    // present supplier.
    rates->close();
    rates->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    rates->open();
    if (rates->isEmpty()) {
        TranslatedMessageDlg(QStringLiteral("Furnizorul nu are rate de leasing nefacturate!"), MessageKind::Information);
        return false;
    }
    // One picker, made once and kept, its box filtering the rates by the
    // contract's number; the list is read again each time.
    if (!m_ratePicker)
        m_ratePicker = TFFLookupForm::Create2(this, true, {MakeLookupFilter(QStringLiteral("Alege scadentar"), QStringLiteral("NumarContract"))},
                                              title, rates);
    // The kept form serves two callers with different titles, so the title is set on each run and
    // not just when the form is made.
    m_ratePicker->setWindowTitle(title);
    // The user can accept while the box's filter matches nothing, so an accepted dialog with an
    // empty list still counts as no choice.
    const bool picked = RunModal(*m_ratePicker) == QDialog::Accepted && !rates->isEmpty();
    // The key is copied while the filter still holds the cursor on the chosen row. Lifting the
    // filter may move the cursor, and locate brings it back by this key.
    const QVariantList chosen{rates->fieldByName(QStringLiteral("IdContractLeasing"))->value(),
                              rates->fieldByName(QStringLiteral("Numar"))->value()};
    rates->setFiltered(false);
    // The list stands on the rate picked, its filter off.
    return picked && rates->locate(QStringLiteral("IdContractLeasing;Numar"), chosen);
}

// Tells whether the rate the list stands on already has a link on this invoice, whatever its kind,
// and informs the user if so. It relies on PickOpenLeasingRate having placed the list's cursor.
bool TFBOFacturaIntrareAlte::PickedRateOnInvoice()
{
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    const QVariant contract = rates->fieldByName(QStringLiteral("IdContractLeasing"))->value();
    const int number = rates->fieldByName(QStringLiteral("Numar"))->asInteger();
    TQivClientDataSet* links = ScadentaLeasing();
    PostIfEditing(*links);
    // Every link of the invoice, the current line's filter set aside.
    ds::DataSet all;
    // The scan runs on a clone, so the user's position and filter in the links stay as they are. A
    // link hidden because it belongs to another line is still found.
    all.cloneCursor(*links, true, false);
    for (all.first(); !all.eof(); all.next())
        if (all.fieldByName(QStringLiteral("IdContractLeasing"))->value() == contract
            && all.fieldByName(QStringLiteral("Numar"))->asInteger() == number) {
            TranslatedMessageDlg(QStringLiteral("Aceasta rata a mai fost introdusa!"), MessageKind::Information);
            return true;
        }
    return false;
}

// Adds a whole-rate link from the rate the list stands on to the given line. The line has to be
// posted by then, as BillLeasingRate does, so that its id is there to be stored.
void TFBOFacturaIntrareAlte::AppendLeasingLink(const QVariant& IdElemDocument)
{
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    TQivClientDataSet* links = ScadentaLeasing();
    links->append();
    links->fieldByName(QStringLiteral("IdContractLeasing"))->setValue(rates->fieldByName(QStringLiteral("IdContractLeasing"))->value());
    links->fieldByName(QStringLiteral("Numar"))->setValue(rates->fieldByName(QStringLiteral("Numar"))->value());
    links->fieldByName(QStringLiteral("NumarRata"))->setValue(rates->fieldByName(QStringLiteral("Numar"))->value());
    links->fieldByName(QStringLiteral("NumarContract"))->setValue(rates->fieldByName(QStringLiteral("NumarContract"))->value());
    links->fieldByName(QStringLiteral("IdElemDocument"))->setValue(IdElemDocument);
    // The contract and number are filled before the kind, because ScadentaLeasingTipChange finds
    // the rate by them. The amount follows the kind, so the rate's Valoare is what remains even
    // when a change of kind has computed Rata plus Casco.
    links->fieldByName(QStringLiteral("Tip"))->setAsString(QStringLiteral("T"));
    links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(rates, "Valoare"));
    links->post();
}

// Bills a picked rate as a new line of quantity 1 at the rate's Valoare, then links the two. It
// returns false, leaving no link, when the pick is cancelled, the rate is already on the invoice
// or no line was added.
bool TFBOFacturaIntrareAlte::BillLeasingRate()
{
    // The order matters: PickedRateOnInvoice looks at the row PickOpenLeasingRate has left the
    // list on, and is skipped when nothing was picked.
    if (!PickOpenLeasingRate(QStringLiteral("Alege rata leasing")) || PickedRateOnInvoice())
        return false;
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    // The rate's line: its article picked as for any line.
    ds::DataSet* d = Detail();
    // Adding a line goes through the usual dialog and gives no result here, so the record count
    // tells whether it happened: going from 3 lines to 4 continues, staying at 3 stops before an
    // existing line could be overwritten.
    const int before = d->isActive() ? d->recordCount() : 0;
    BOManager_MD_OnAddDetailInvoice();
    if (!d->isActive() || d->recordCount() == before)
        return false;
    EditIfBrowse(*d);
    d->fieldByName(QStringLiteral("CantDoc"))->setAsMoney(Money::fromInt(1));
    d->fieldByName(QStringLiteral("PretDoc"))->setAsMoney(moneyOf(rates, "Valoare"));
    // A rate without its own VAT percentage leaves the one the new line already has.
    if (!rates->fieldByName(QStringLiteral("ProcTVA"))->isNull())
        d->fieldByName(QStringLiteral("ProcTVA"))->setValue(rates->fieldByName(QStringLiteral("ProcTVA"))->value());
    d->fieldByName(QStringLiteral("Descriere"))
        ->setAsString(QStringLiteral("Rata %1 contract leasing %2")
                          .arg(rates->fieldByName(QStringLiteral("Numar"))->asInteger())
                          .arg(rates->fieldByName(QStringLiteral("NumarContract"))->asString()));
    // The line is posted before its link is made, so the link refers to a stored line.
    d->post();
    AppendLeasingLink(d->fieldByName(QStringLiteral("IdElemDocument"))->value());
    return true;
}

void TFBOFacturaIntrareAlte::FollowLineLeasingRates()
{
    TQivClientDataSet* links = ScadentaLeasing();
    ds::DataSet* d = Detail();
    if (!links || !links->isActive())
        return;
    // A link being edited is posted before the filter changes, since the new filter may hide its
    // row.
    PostIfEditing(*links);
    const bool noLine = !d->isActive() || d->isEmpty() || d->fieldByName(QStringLiteral("IdElemDocument"))->isNull();
    // The links no line has yet are shown with every line's: the user sees
    // what a template has not placed.
    links->setFilter(noLine ? QStringLiteral("IdElemDocument = -1")
                            : QStringLiteral("IdElemDocument = -1 or IdElemDocument = ")
                                  + d->fieldByName(QStringLiteral("IdElemDocument"))->asString());
    links->setFiltered(true);
}

// Brings in a scheduled rate as two unplaced links, capital and interest, and then runs the
// template. Unlike BillLeasingRate, it creates no line itself and refuses a contract that has any
// link here, even for a different rate.
bool TFBOFacturaIntrareAlte::ChooseScheduleRate()
{
    if (!PickOpenLeasingRate(QStringLiteral("Alege scadentar")))
        return false;
    ds::DataSet* rates = Component<ds::DataSet>(QStringLiteral("qRateLeasingFurnizor"));
    const QVariant contract = rates->fieldByName(QStringLiteral("IdContractLeasing"))->value();
    TQivClientDataSet* links = ScadentaLeasing();
    PostIfEditing(*links);
    // The filter is saved and lifted so that links of other lines count in the search for the
    // contract. Both the refusal and the normal end put it back, so the user's view is unchanged
    // by the search.
    const QString filter = links->filter();
    const bool filtered = links->filtered();
    links->setFiltered(false);
    for (links->first(); !links->eof(); links->next())
        if (links->fieldByName(QStringLiteral("IdContractLeasing"))->value() == contract) {
            links->setFilter(filter);
            links->setFiltered(filtered);
            TranslatedMessageDlg(QStringLiteral("Acest contract a mai fost introdus!"), MessageKind::Information);
            return false;
        }
    // The rate's capital and its interest, each to be carried by a line.
    for (const auto& [kind, amount] : {std::pair{"C", "Capital"}, std::pair{"D", "Dobanda"}}) {
        links->append();
        links->fieldByName(QStringLiteral("IdContractLeasing"))->setValue(contract);
        links->fieldByName(QStringLiteral("Numar"))->setValue(rates->fieldByName(QStringLiteral("NumarRata"))->value());
        links->fieldByName(QStringLiteral("NumarRata"))->setValue(rates->fieldByName(QStringLiteral("NumarRata"))->value());
        links->fieldByName(QStringLiteral("NumarContract"))->setValue(rates->fieldByName(QStringLiteral("NumarContract"))->value());
        // The id -1 marks the link as not yet carried by a line, and FollowLineLeasingRates shows
        // such links beside every line's own.
        links->fieldByName(QStringLiteral("IdElemDocument"))->setAsInteger(-1);
        links->fieldByName(QStringLiteral("Tip"))->setAsString(QString::fromLatin1(kind));
        links->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(rates, amount));
        links->post();
    }
    links->setFilter(filter);
    links->setFiltered(filtered);
    // The transaction subtype is settled before the template is applied, without a message,
    // because the user has just asked for this rate.
    FollowLeasingDeductibility(rates->fieldByName(QStringLiteral("ProcDeduc"))->value(), false);
    ApplyTemplate();
    // Applying the template can change which line is current, so the restored filter may name an
    // earlier one; it is rebuilt for the present line, but only if the links were filtered to
    // begin with.
    if (filtered)
        FollowLineLeasingRates();
    return true;
}

// Sets the invoice's transaction subtype from the deductible percentage. A percentage that rounds
// to 50, such as 49.6, selects LEAS_50; null and any other value select LEAS_100. The message is
// shown only when the subtype really changes and the caller asks for it.
void TFBOFacturaIntrareAlte::FollowLeasingDeductibility(const QVariant& procDeduc, bool tell)
{
    ds::DataSet* m = Master();
    const bool half = !procDeduc.isNull() && qRound(PercentOf(procDeduc)) == 50;
    // With min the query gives one row even when the code is missing from the dictionary. The
    // result is then null, and the invoice keeps its subtype.
    const QVariant subtype = RequireProgramConnection().scalar(
        QStringLiteral("select min(E.IdElemDic) from _ElemDictionar E where E.Cod = :c and E.IdDic = 7"),
        db::params({{QStringLiteral("c"), half ? QStringLiteral("LEAS_50") : QStringLiteral("LEAS_100")}}));
    // Leaving early when the subtype already matches also avoids putting the invoice into edit for
    // nothing.
    if (subtype.isNull() || m->fieldByName(QStringLiteral("IdCategTran"))->asInteger() == subtype.toInt())
        return;
    EditIfBrowse(*m);
    m->fieldByName(QStringLiteral("IdCategTran"))->setValue(subtype);
    if (tell)
        TranslatedMessageDlg(QStringLiteral("S-a modificat tipul tranzactiei!"), MessageKind::Information);
}

// Fills a template's text: the first %s takes the contract, the second the rate, and %% gives one
// percent sign. "Contract %s rata %s, 100%%" with "L5" and "3" becomes "Contract L5 rata 3, 100%".
// Fewer than two %s are accepted, but a third one or another mark such as %d raises an error.
QString TFBOFacturaIntrareAlte::FormatTemplateDescription(const QString& text, const QString& contract, const QString& rate)
{
    const QStringList args{contract, rate};
    QString out;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A percent sign that ends the text has nothing after it to read, so it falls through and
        // is copied as it stands.
        if (text[i] == QLatin1Char('%') && i + 1 < text.size()) {
            const QChar next = text[i + 1];
            if (next == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (next == QLatin1Char('s')) {
                if (used >= args.size())
                    RaiseError(QStringLiteral("Descrierea machetei nu se poate completa: %1").arg(text));
                // The inserted value goes straight to the output and isn't scanned again, so a
                // percent sign inside a contract number does no harm.
                out += args[used++];
                ++i;
                continue;
            }
            RaiseError(QStringLiteral("Descrierea machetei nu se poate completa: %1").arg(text));
        }
        out += text[i];
    }
    return out;
}

// ------------------------------------------------------------------ investments

TQivClientDataSet* TFBOFacturaIntrareAlte::DetailXInvestitie() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DetailXInvestitie"));
}

// Allocations exist only for an invoice whose kind is known and isn't in foreign currency; with no
// kind set the answer is false.
bool TFBOFacturaIntrareAlte::HasInvestments() const { return m_kind && !m_kind->foreignCurrency; }

bool TFBOFacturaIntrareAlte::CanEditInvestments() const
{
    return !documents::FlagSet(Master(), "IsConfirmat") && !documents::FlagSet(Master(), "IsAnulat");
}

// Narrows the allocations to the current line. With no line the filter asks for a fixed id instead
// of being lifted, so the allocations of all lines don't appear together. Adding and deleting rely
// on this: after it, an empty set means the line has no allocation.
void TFBOFacturaIntrareAlte::FollowLineInvestments()
{
    ds::DataSet* rows = DetailXInvestitie();
    ds::DataSet* d = Detail();
    if (!rows || !rows->isActive())
        return;
    const bool noLine = !d->isActive() || d->isEmpty() || d->fieldByName(QStringLiteral("IdElemDocument"))->isNull();
    rows->setFilter(noLine ? QStringLiteral("IdElemDocument = -2147483647")
                           : QStringLiteral("IdElemDocument = ") + d->fieldByName(QStringLiteral("IdElemDocument"))->asString());
    rows->setFiltered(true);
}

// Charges the whole value of the current line to one investment picked by the user. It returns
// false when the invoice can't take allocations, has no line or the pick is cancelled, and raises
// an error when the line is already allocated.
bool TFBOFacturaIntrareAlte::AddInvestmentAllocation()
{
    ds::DataSet* d = Detail();
    TQivClientDataSet* rows = DetailXInvestitie();
    if (!HasInvestments() || !CanEditInvestments() || !d->isActive() || d->isEmpty())
        return false;
    // The line is posted first because its id, product, description and value are copied into the
    // allocation below.
    PostIfEditing(*d);
    FollowLineInvestments();
    // The investment's costs are read per line: a line goes to one.
    if (!rows->isEmpty())
        RaiseError(QStringLiteral("Linia este alocata deja unei investitii!"));
    ds::DataSet* candidates = Component<ds::DataSet>(QStringLiteral("qInvestitie"));
    candidates->close();
    candidates->open();
    // The investments' picker is made once and kept; its box filters them by
    // name.
    if (!m_investmentPicker) {
        m_investmentPicker = TFFLookupForm::Create2(this, true, {MakeLookupFilter(QStringLiteral("Investitii"), QStringLiteral("Denumire"))},
                                                    QStringLiteral("Investitii"), candidates);
        m_investmentPicker->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_investmentPicker->resize(600, 300);
    }
    const bool picked = RunModal(*m_investmentPicker) == QDialog::Accepted && !candidates->isEmpty();
    // The values are copied before the filter is lifted, which may move the cursor off the chosen
    // row. Their order has to match the field names in the loop that stores them.
    const QVariant chosen[] = {candidates->fieldByName(QStringLiteral("IdInvestitie"))->value(),
                               candidates->fieldByName(QStringLiteral("Denumire"))->value(),
                               candidates->fieldByName(QStringLiteral("MijFix"))->value()};
    candidates->setFiltered(false);
    if (!picked)
        return false;
    rows->append();
    rows->fieldByName(QStringLiteral("IdSpatiu"))->setValue(d->fieldByName(QStringLiteral("IdSpatiu"))->value());
    rows->fieldByName(QStringLiteral("IdElemDocument"))->setValue(d->fieldByName(QStringLiteral("IdElemDocument"))->value());
    rows->fieldByName(QStringLiteral("Produs"))->setValue(d->fieldByName(QStringLiteral("Produs"))->value());
    rows->fieldByName(QStringLiteral("Descriere"))->setValue(d->fieldByName(QStringLiteral("Descriere"))->value());
    rows->fieldByName(QStringLiteral("Valoare"))->setAsMoney(moneyOf(d, "Valoare"));
    int i = 0;
    for (const char* f : {"IdInvestitie", "Denumire", "MijFix"})
        rows->fieldByName(QString::fromLatin1(f))->setValue(chosen[i++]);
    rows->post();
    return true;
}

// Deletes the allocation of the current line. The filter is renewed first, so the record deleted
// can't be one left over from a line selected earlier.
void TFBOFacturaIntrareAlte::DeleteInvestmentAllocation()
{
    TQivClientDataSet* rows = DetailXInvestitie();
    if (!CanEditInvestments() || !rows || !rows->isActive())
        return;
    FollowLineInvestments();
    if (!rows->isEmpty())
        rows->deleteRecord();
}

// As for the leasing links, null and zero pass and a negative amount is refused.
void TFBOFacturaIntrareAlte::DetailXInvestitieValoareValidate(ds::Field* Sender)
{
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

// Clears what hangs on a line before the line goes: its allocations are deleted through a
// temporary filter, then its leasing links among those the links' present filter shows. The line
// id is read now, while the record still exists.
void TFBOFacturaIntrareAlte::DetailBeforeDelete(ds::DataSet* DataSet)
{
    TFBODocIn::DetailBeforeDelete(DataSet);
    const QVariant line = DataSet->fieldByName(QStringLiteral("IdElemDocument"))->value();
    // The line's investment goes with it.
    if (TQivClientDataSet* charged = DetailXInvestitie(); charged && charged->isActive() && !line.isNull()) {
        PostIfEditing(*charged);
        const QString filter = charged->filter();
        const bool filtered = charged->filtered();
        charged->setFilter(QStringLiteral("IdElemDocument = ") + line.toString());
        charged->setFiltered(true);
        // Each deletion takes one row out of the filtered set, so the loop ends when the line has
        // none left. The earlier filter is then put back.
        while (!charged->isEmpty()) {
            charged->first();
            charged->deleteRecord();
        }
        charged->setFilter(filter);
        charged->setFiltered(filtered);
    }
    TQivClientDataSet* links = ScadentaLeasing();
    if (!links || !links->isActive())
        return;
    PostIfEditing(*links);
    links->first();
    // After a deletion the loop tests the row it now stands on instead of stepping on, so of two
    // neighbouring links of the same line the second isn't skipped. Unplaced links, with id -1,
    // don't match a line with another id and stay.
    while (!links->eof())
        if (!line.isNull() && links->fieldByName(QStringLiteral("IdElemDocument"))->value() == line)
            links->deleteRecord();
        else
            links->next();
}

// Billed once: a rate this invoice bills whole (a "T" link, or its
// capital "C" and interest "D" links) may not be billed whole by another
// invoice that was not returned. The rate's row is written first, so a
// second session billing it waits here and then sees this one's links.
void TFBOFacturaIntrareAlte::CheckLeasingRatesBilledOnce()
{
    TQivClientDataSet* links = ScadentaLeasing();
    if (!links || !links->isActive() || links->isEmpty())
        return;
    // The kinds of link each rate has on this invoice.
    struct Rate {
        QVariant spatiu, contract, number, document;
        QString contractNumber;
        QSet<QString> kinds;
    };
    QList<Rate> rates;
    ds::DataSet all;
    // A clone without the current line's filter is read, because the capital and interest links of
    // one rate may sit on different lines.
    all.cloneCursor(*links, true, false);
    for (all.first(); !all.eof(); all.next()) {
        const QVariant contract = all.fieldByName(QStringLiteral("IdContractLeasing"))->value();
        const QVariant number = all.fieldByName(QStringLiteral("Numar"))->value();
        // Links are grouped by contract and number. A "C" and a "D" link for contract 7, rate 3
        // give one entry with the kinds {C, D}; the first link found supplies the entry's other
        // values.
        auto it = std::find_if(rates.begin(), rates.end(), [&](const Rate& r) { return r.contract == contract && r.number == number; });
        if (it == rates.end()) {
            rates.append({all.fieldByName(QStringLiteral("IdSpatiu"))->value(), contract, number,
                          all.fieldByName(QStringLiteral("IdDocument"))->value(),
                          all.fieldByName(QStringLiteral("NumarContract"))->asString(), {}});
            it = std::prev(rates.end());
        }
        it->kinds.insert(all.fieldByName(QStringLiteral("Tip"))->asString().trimmed());
    }
    db::Connection& con = RequireProgramConnection();
    for (const Rate& r : rates) {
        // A rate with only "C" or only "D" here isn't billed whole, so it is neither locked nor
        // searched for.
        if (!r.kinds.contains(QStringLiteral("T")) && !(r.kinds.contains(QStringLiteral("C")) && r.kinds.contains(QStringLiteral("D"))))
            continue;
        const db::Params rate = db::params({{QStringLiteral("s"), r.spatiu}, {QStringLiteral("c"), r.contract},
                                            {QStringLiteral("n"), r.number}, {QStringLiteral("d"), r.document}});
        // Setting Numar to itself changes no data but takes the row's write lock. The lock lasts
        // as long as the transaction it runs in, so this check and the saving of the links have to
        // share one transaction for a second session to wait.
        con.execute(QStringLiteral("update _C_ContractLeasingScadentar set Numar = Numar where IdSpatiu = :s "
                                   "and IdContractLeasing = :c and Numar = :n"),
                    rate);
        // The search leaves out this invoice's own links, which may already be saved. A pair on
        // another invoice is found through its "D" link, provided that the same document also has
        // the "C" one, so a lone part there doesn't block. An invoice counts as returned only when
        // the return document is itself confirmed; a draft return still blocks the rate.
        if (con.scalar(QStringLiteral("select count(*) from _C_ContractLeasingScadentarXFactura X where X.IdSpatiu = :s "
                                      "and X.IdContractLeasing = :c and X.Numar = :n and X.IdDocument <> :d "
                                      "and (X.Tip = 'T' or (X.Tip = 'D' and exists (select 1 from _C_ContractLeasingScadentarXFactura Y "
                                      "where Y.IdSpatiu = X.IdSpatiu and Y.IdContractLeasing = X.IdContractLeasing "
                                      "and Y.Numar = X.Numar and Y.IdDocument = X.IdDocument and Y.Tip = 'C'))) "
                                      "and not exists (select 1 from _ReturDocument R inner join _Document RD on "
                                      "RD.IdSpatiu = R.IdSpatiu and RD.IdDocument = R.IdDocument where R.IdSpatiu = X.IdSpatiu "
                                      "and R.IdDocumentReturnat = X.IdDocument and RD.IsConfirmat = 1)"),
                       rate)
                .toInt()
            > 0)
            RaiseError(QStringLiteral("Rata %1 a contractului %2 a mai fost facturata!").arg(r.number.toInt()).arg(r.contractNumber));
    }
}

} // namespace pv
