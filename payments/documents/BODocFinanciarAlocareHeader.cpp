// TFBODocFinanciarAlocare: the header's field rules, the totals and the
// header's checks.

#include "payments/documents/BODocFinanciarAlocare.h"
#include "payments/documents/FDocFinanciarCentruCost.h"

#include <QDate>
#include <cmath>
#include <iterator>
#include <tuple>
#include <stdexcept>

#include "framework/data/BOMaster.h"
#include "framework//data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/documents/forms/FAttributeDocumentView.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/PickDate.h"
#include "framework/data/UtilCounters.h"
#include "payments/database/PaymentKinds.h"
#include "payments/database/PaymentProcedures.h"
#include "payments/documents/AllocationFieldValues.h"
#include "payments/documents/FIntroducere.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Field.h"

namespace pv {

using payments::PaymentKind;
using payments::PaymentSide;
using allocationbo::isZero;
using allocationbo::moneyOf;

// ------------------------------------------------------------------ field rules

bool TFBODocFinanciarAlocare::HasLines() const
{
    ds::DataSet* d = Detail();
    return d && d->isActive() && !d->isEmpty();
}

// A new date brings new exchange rates, then the amounts that hang on them, and last the check of
// the lines' invoices. The rates must come first, because FollowRates converts with the values
// UpdateExchangeRates has just written.
void TFBODocFinanciarAlocare::MasterDataChangeAlocare(ds::Field* Sender)
{
    MasterDataChange(Sender);
    UpdateExchangeRates();
    FollowRates();
    if (Sender->isNull() || !HasLines())
        return;
    // No allocated invoice may be later than the document.
    ds::DataSet* d = Detail();
    // Days are compared, not hours: an invoice of 12 March refuses a change to 11 March and allows
    // 12 March.
    const QDate day = Sender->asDateTime().date();
    const int position = d->recNo();
    bool later = false;
    for (d->first(); !d->eof(); d->next())
        if (!d->fieldByName(QStringLiteral("DataDocument"))->isNull()
            && d->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date() > day)
            later = true;
    // The loop walks the visible lines, so the user's row is put back before the error can leave
    // the method.
    d->setRecNo(position);
    if (later)
        RaiseError(IsPayment() ? QStringLiteral("Nu se poate modifica data, deoarece aveti facturi alocate platii create, cu data "
                                                "mai mare decat cea setata!")
                               : QStringLiteral("Nu se poate modifica data, deoarece aveti facturi alocate incasarii create, cu "
                                                "data mai mare decat cea setata!"));
}

// The partner's name is copied beside its id, and the work points are read again because they are
// the partner's. The first one becomes the document's; when there is none, a payment's work point
// is cleared and a collection keeps what it had.
void TFBODocFinanciarAlocare::MasterIdPartenerChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    if (ds::DataSet* partners = Component<ds::DataSet>(QStringLiteral("Parteneri")); partners->isActive() && !Sender->isNull())
        m->fieldByName(QStringLiteral("Partener"))
            ->setValue(partners->lookup(QStringLiteral("IdFirma"), Sender->value(), QStringLiteral("Nume")));
    ReloadWorkPoints();
    ds::DataSet* points = PunctLucru();
    if (points->isActive() && !points->isEmpty()) {
        points->first();
        m->fieldByName(QStringLiteral("IdPunctLucru"))->setValue(points->fieldByName(QStringLiteral("IdPunctLucru"))->value());
    } else if (IsPayment()) {
        m->fieldByName(QStringLiteral("IdPunctLucru"))->clear();
    }
}

void TFBODocFinanciarAlocare::MasterIdPartenerValidate(ds::Field*)
{
    // The lines allocate invoices of the partner chosen, so the partner stays fixed until they are
    // removed.
    if (HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica clientul daca aveti alocari!"));
}

void TFBODocFinanciarAlocare::MasterIdPunctLucruValidate(ds::Field*)
{
    if (HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica punctul de lucru daca aveti alocari!"));
}

// A missing value passes, and so does a positive one, without a question; zero or less is kept
// when the user insists, otherwise Abort refuses the entry.
void TFBODocFinanciarAlocare::MasterValDocumentValidate(ds::Field* Sender)
{
    if (Sender->isNull() || Sender->asMoney().toDouble() > 0)
        return;
    if (TranslatedMessageDlg(Translate(QStringLiteral("Valoarea documentului este mai mica sau egala cu 0!")) + QStringLiteral("\n")
                                 + Translate(QStringLiteral("Doriti sa continuati?")),
                             MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        Abort();
}

void TFBODocFinanciarAlocare::MasterValDocumentChange(ds::Field*)
{
    // WriteTotals can set figures of the head itself; those changes must not start another round
    // of totals.
    if (m_writingTotals)
        return;
    // The conversion goes before the totals, since a payment's available value is worked out from
    // ValoareValutaFacturi.
    if (IsPayment())
        ConvertDocumentValue();
    CalculValori();
}

// Gives a payment its amount in the invoices' currency: value * Curs / CursValutarAlocare. A
// document of 1000 at 5.0 for invoices at 4.0 comes to 1250; with one currency on both sides the
// value is copied without the rates.
void TFBODocFinanciarAlocare::ConvertDocumentValue()
{
    if (m_converting)
        return;
    ds::DataSet* m = Master();
    const double allocationRate = m->fieldByName(QStringLiteral("CursValutarAlocare"))->asFloat();
    const Money value = moneyOf(m->fieldByName(QStringLiteral("ValDocument")));
    // A zero rate cannot divide, and a zero value has nothing to convert; either way the amount
    // for the invoices stays as it is.
    if (allocationRate == 0 || value.isZero())
        return;
    // While this is set, MasterValoareValutaFacturiChange does not answer the amount written below
    // by working a rate back out of it.
    documents::GuardScope guard(m_converting);
    EditIfBrowse(*m);
    // What the document's money comes to in the invoices' currency.
    const bool same = m->fieldByName(QStringLiteral("IdValuta"))->value() == m->fieldByName(QStringLiteral("IdValutaAlocare"))->value();
    const Money rate = moneyOf(m->fieldByName(QStringLiteral("Curs")));
    m->fieldByName(QStringLiteral("ValoareValutaFacturi"))
        ->setAsMoney(same ? value : Money::fromDouble(value.toDouble() * rate.toDouble() / allocationRate).rounded(4));
}

void TFBODocFinanciarAlocare::MasterIdValutaChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    // The invoices' currency before the change: the question is only for a
    // currency that really changes under invoices already attached.
    const QVariant before = m->fieldByName(QStringLiteral("IdValutaAlocare"))->value();
    if (!m_converting)
        m->fieldByName(QStringLiteral("IdValutaAlocare"))->setValue(Sender->value());
    UpdateExchangeRates();
    // A document that had no allocation currency yet passes, and so does the same currency chosen
    // again; a real change under attached lines is refused.
    if (HasLines() && !before.isNull() && !Sender->isNull() && before.toLongLong() != Sender->value().toLongLong())
        RaiseError(QStringLiteral("Nu puteti modifica valuta, deoarece aveti facturi atasate!"));
    FollowRates();
}

// Does nothing inside a conversion or a writing of totals: those set rates and amounts themselves,
// and following each of their steps would start the same work again.
void TFBODocFinanciarAlocare::FollowRates()
{
    if (m_converting || m_writingTotals)
        return;
    if (IsPayment())
        ConvertDocumentValue();
    CalculValori();
}

void TFBODocFinanciarAlocare::MasterIdValutaValidate(ds::Field* Sender)
{
    // The comparison with oldValue lets the same currency be set again. A collection is not
    // stopped here; its change of currency is judged in MasterIdValutaChange.
    if (IsPayment() && HasLines() && Sender->value() != Sender->oldValue())
        RaiseError(QStringLiteral("Nu puteti modifica valuta daca aveti alocari!"));
}

void TFBODocFinanciarAlocare::MasterIdValutaAlocareChange(ds::Field*)
{
    UpdateExchangeRates();
    // A payment's lines are summed as they stand in the invoices' currency, so that currency
    // cannot change under them. A collection may change it: AddRowToTotals counts the lines'
    // equivalents when the two currencies differ.
    if (IsPayment() && HasLines())
        RaiseError(QStringLiteral("Nu puteti modifica valuta, deoarece aveti facturi atasate!"));
    FollowRates();
}

void TFBODocFinanciarAlocare::MasterCursValutarAlocareChange(ds::Field* Sender)
{
    // This answers a rate typed by the user. The rates written by UpdateExchangeRates and by
    // MasterValoareValutaFacturiChange come under m_converting and are passed over, as is an empty
    // or zero rate.
    if (!IsPayment() || m_converting || Sender->isNull() || Sender->asFloat() == 0)
        return;
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("IdValuta"))->value() != m->fieldByName(QStringLiteral("IdValutaAlocare"))->value())
        ConvertDocumentValue();
    CalculValori();
}

// The way back from ConvertDocumentValue: the user types what the invoices get and the rate
// follows. For 1000 at 5.0 and a typed 1250 the rate becomes 1000 * 5.0 / 1250 = 4.0. A zero
// amount returns early, as it would be the divisor.
void TFBODocFinanciarAlocare::MasterValoareValutaFacturiChange(ds::Field* Sender)
{
    if (!IsPayment() || m_converting || m_writingTotals || isZero(Sender))
        return;
    ds::DataSet* m = Master();
    {
        // Without the guard the new rate would run MasterCursValutarAlocareChange, which would
        // convert again and could alter the amount just typed by a rounding.
        documents::GuardScope guard(m_converting);
        EditIfBrowse(*m);
        if (m->fieldByName(QStringLiteral("IdValuta"))->value() == m->fieldByName(QStringLiteral("IdValutaAlocare"))->value()) {
            m->fieldByName(QStringLiteral("ValoareValutaFacturi"))->setValue(m->fieldByName(QStringLiteral("ValDocument"))->value());
        } else {
            // The invoices' amount typed: the allocation rate follows from it.
            const double value = moneyOf(m->fieldByName(QStringLiteral("ValDocument"))).toDouble();
            const double rate = moneyOf(m->fieldByName(QStringLiteral("Curs"))).toDouble();
            m->fieldByName(QStringLiteral("CursValutarAlocare"))
                ->setAsFloat(m->fieldByName(QStringLiteral("IdValutaAlocare"))->isNull()
                                 ? 1.0
                                 : value * rate / Sender->asMoney().toDouble());
        }
    }
    CalculValori();
}

void TFBODocFinanciarAlocare::MasterIdContBancaProprieChange(ds::Field* Sender)
{
    if (Sender->isNull())
        return;
    // An account of the document's own currency changes nothing: it may be
    // chosen at any time before confirmation, also after the allocation.
    const QVariant currency = OwnAccountCurrency();
    ds::Field* own = Master()->fieldByName(QStringLiteral("IdValuta"));
    // Setting IdValuta runs the currency's own handlers, so an account in another currency also
    // meets their refusals for a document with lines.
    if (!currency.isNull() && (own->isNull() || own->value().toLongLong() != currency.toLongLong()))
        own->setValue(currency);
}

// Empty when no account is chosen, or when the accounts are not open. UpdateExchangeRates then
// falls back on the document's currency, and AccountCurrencyDiffers says no.
QVariant TFBODocFinanciarAlocare::OwnAccountCurrency() const
{
    const ds::Field* account = Master()->fieldByName(QStringLiteral("IdContBancaProprie"));
    ds::DataSet* accounts = Component<ds::DataSet>(QStringLiteral("ContProprie"));
    if (account->isNull() || !accounts->isActive())
        return {};
    return accounts->lookup(QStringLiteral("IdContBanca"), account->value(), QStringLiteral("IdValuta"));
}

QVariant TFBODocFinanciarAlocare::ComparedCurrency() const
{
    const ds::DataSet* m = Master();
    return IsPayment() ? m->fieldByName(QStringLiteral("IdValutaAlocare"))->value() : m->fieldByName(QStringLiteral("IdValuta"))->value();
}

bool TFBODocFinanciarAlocare::AccountCurrencyDiffers() const
{
    const QVariant account = OwnAccountCurrency();
    return !account.isNull() && account.toInt() != ComparedCurrency().toInt();
}

// Rates are counted in RON, which is why RON itself is 1. An empty currency, a missing dictionary
// or a document without a date also gives 1.
double TFBODocFinanciarAlocare::RateOf(const QVariant& currency) const
{
    if (currency.isNull() || currency.toInt() == documents::RonCurrencyId())
        return 1.0;
    TFBODictionary* dictionary = FBODictionary();
    const ds::Field* date = Master()->fieldByName(QStringLiteral("Data"));
    if (!dictionary || date->isNull())
        return 1.0;
    return dictionary->GetExchangeRate(currency.toInt(), date->asDateTime(), true);
}

void TFBODocFinanciarAlocare::UpdateExchangeRates()
{
    ds::DataSet* m = Master();
    if (m_converting)
        return;
    // Both rates are written under the guard, so MasterCursValutarAlocareChange stays quiet; the
    // callers bring amounts and totals up to date afterwards with FollowRates.
    documents::GuardScope guard(m_converting);
    EditIfBrowse(*m);
    // A bank document's money is in its account's currency.
    const QVariant account = OwnAccountCurrency();
    m->fieldByName(QStringLiteral("Curs"))
        ->setAsMoney(Money::fromDouble(RateOf(account.isNull() ? m->fieldByName(QStringLiteral("IdValuta"))->value() : account))
                         .rounded(4));
    // A payment converts into the invoices' currency and a collection stays with its own. This
    // rate is kept as a float, while Curs above is rounded to four decimals.
    m->fieldByName(QStringLiteral("CursValutarAlocare"))
        ->setAsFloat(RateOf(IsPayment() ? m->fieldByName(QStringLiteral("IdValutaAlocare"))->value()
                                        : m->fieldByName(QStringLiteral("IdValuta"))->value()));
}

// ------------------------------------------------------------------ totals and checks

void TFBODocFinanciarAlocare::ResetTotals() { m_sum = Money(); }

// Adds the line the detail stands on to m_sum, which ResetTotals empties and WriteTotals takes
// from the available value; a right total needs the three in that order, with this one run for
// each line.
void TFBODocFinanciarAlocare::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // A collection counts the equivalent of lines allocated in another
    // currency than its own.
    const bool sameCurrency = m->fieldByName(QStringLiteral("IdValuta"))->value().toInt()
                              == m->fieldByName(QStringLiteral("IdValutaAlocare"))->value().toInt();
    // A payment's sum is in the invoices' currency, to match ValoareValutaFacturi. A collection's
    // is in its own: a line of 100 with an equivalent of 500 counts 500 when the currencies
    // differ, and 100 when they agree or no allocation currency is set.
    if (IsPayment() || sameCurrency || m->fieldByName(QStringLiteral("IdValutaAlocare"))->isNull())
        m_sum = m_sum + moneyOf(d->fieldByName(QStringLiteral("Valoare")));
    else
        m_sum = m_sum + moneyOf(d->fieldByName(QStringLiteral("EchivalentValuta")));
}

void TFBODocFinanciarAlocare::WriteTotals()
{
    if (m_writingTotals)
        return;
    documents::GuardScope guard(m_writingTotals);
    ds::DataSet* m = Master();
    ds::Field* available = m->fieldByName(QStringLiteral("ValDisponibila"));
    if (!IsPayment()) {
        available->setAsMoney(moneyOf(m->fieldByName(QStringLiteral("ValDocument"))) - m_sum);
        return;
    }
    ds::Field* allocationCurrency = m->fieldByName(QStringLiteral("IdValutaAlocare"));
    // A payment without an allocation currency takes the document's own, and with it the
    // document's rate; m_converting keeps the handlers from reading rates or converting in
    // between.
    if (allocationCurrency->isNull()) {
        documents::GuardScope converting(m_converting);
        allocationCurrency->setValue(m->fieldByName(QStringLiteral("IdValuta"))->value());
        m->fieldByName(QStringLiteral("CursValutarAlocare"))->setAsFloat(moneyOf(m->fieldByName(QStringLiteral("Curs"))).toDouble());
    }
    ds::Field* forInvoices = m->fieldByName(QStringLiteral("ValoareValutaFacturi"));
    if (m->fieldByName(QStringLiteral("IdValuta"))->value().toInt() == allocationCurrency->value().toInt()) {
        // The invoices' amount of a document in their own currency is its value.
        documents::GuardScope converting(m_converting);
        forInvoices->setAsMoney(moneyOf(m->fieldByName(QStringLiteral("ValDocument"))));
    }
    available->setAsMoney(moneyOf(forInvoices) - m_sum);
    // The rest in the account's currency, kept beside the invoices' one.
    if (ds::Field* accountRest = m->findField(QStringLiteral("ValDisponibilaCont"))) {
        const Money rest = AccountRest();
        // The figure is written when it is missing or different, so a recalculation that changes
        // nothing leaves the field untouched.
        if (accountRest->isNull() || moneyOf(accountRest) != rest)
            accountRest->setAsMoney(rest);
    }
}

bool TFBODocFinanciarAlocare::PaidByBank() const { return Kind().bank; }

// The checks run from the general ones to the bank's own, and the first refusal ends them. A No to
// one of the questions ends them too, through Abort.
void TFBODocFinanciarAlocare::ValidateHeader()
{
    TFBODocFinanciar::ValidateHeader();
    ds::DataSet* m = Master();
    if (NeedsPartner() && m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(IsPayment() ? QStringLiteral("Alegeti furnizorul!") : QStringLiteral("Alegeti clientul!"));
    if (!PaidByBank())
        return;
    if (m->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull())
        RaiseError(QStringLiteral("Introduceti tipul de document banca!"));
    // A payment dated after today is confirmed only when the user says so.
    if (IsPayment() && !m->fieldByName(QStringLiteral("Data"))->isNull()
        && m->fieldByName(QStringLiteral("Data"))->asDateTime().date() > ValidationDay
        && TranslatedMessageDlg(QStringLiteral("Data documentului trebuie sa fie mai mica decat data curenta! Doriti sa continuati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    // The partner's account, where the company requires it.
    const QString setting = IsPayment() ? QStringLiteral("ContFurnizorObligatoriu") : QStringLiteral("ContClientObligatoriu");
    if (DictionaryGetInitDef(setting, QStringLiteral("0")).trimmed() == QLatin1String("1")
        && m->fieldByName(QStringLiteral("IdContBanca"))->isNull())
        RaiseError(IsPayment() ? QStringLiteral("Introduceti contul bancii furnizorului!")
                               : QStringLiteral("Introduceti contul bancii clientului!"));
    if (m->fieldByName(QStringLiteral("IdContBancaProprie"))->isNull())
        RaiseError(QStringLiteral("Introduceti contul bancii proprii!"));
    // A supplier paying VAT apart must have its VAT account: the user is
    // asked before paying it without.
    if (IsPayment() && !m->fieldByName(QStringLiteral("IdPartener"))->isNull() && FBODictionary()) {
        QString name, message;
        FBODictionary()->CheckSplitAccounts(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(),
                                            m->fieldByName(QStringLiteral("Data"))->asDateTime(), name, message);
        if (message.trimmed() != QLatin1String("OK")
            && ShowMessage(QStringLiteral("Partenerul %1 este intregistrat cu Split TVA dar nu are definit cont de TVA! Doriti sa "
                                         "continuati?")
                              .arg(name),
                          MessageKind::Confirmation, MessageButtons::YesNo)
                   != MessageButton::Yes)
            Abort();
    }
    // A payment in another currency than its invoices': nothing left for the
    // invoices means nothing left in the account either.
    if (IsPayment()
        && m->fieldByName(QStringLiteral("IdValuta"))->value().toInt() != m->fieldByName(QStringLiteral("IdValutaAlocare"))->value().toInt()
        && std::fabs(moneyOf(m->fieldByName(QStringLiteral("ValDisponibila"))).toDouble()) < payments::RestTolerance
        && std::fabs(AccountRest().toDouble()) >= payments::RestTolerance)
        RaiseError(QStringLiteral("Daca valoarea disponibila in valuta facturii este 0 atunci si valoarea disponibila in "
                                  "valuta contului trebuie sa fie 0!"));
}

// A payment of 1000 with a line of 100 whose equivalent is 500 and a line of 200 without one
// leaves 1000 - 500 - 200 = 300. With the lines not open the whole value is the rest.
Money TFBODocFinanciarAlocare::AccountRest() const
{
    // The document's value less each line in the account's currency: its
    // equivalent when one was typed, else the line's value.
    Money rest = moneyOf(Master()->fieldByName(QStringLiteral("ValDocument")));
    ds::DataSet* d = Detail();
    if (!d || !d->isActive())
        return rest;
    // A copy is walked, so WriteTotals and ValidateHeader can call this without moving the line
    // the user stands on.
    ds::DataSet copy;
    copy.cloneCursor(*d, true);
    for (copy.first(); !copy.eof(); copy.next()) {
        const Money equivalent = moneyOf(copy.fieldByName(QStringLiteral("EchivalentValuta")));
        rest = rest - (equivalent.isZero() ? moneyOf(copy.fieldByName(QStringLiteral("Valoare"))) : equivalent);
    }
    return rest;
}

} // namespace pv
