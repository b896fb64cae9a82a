/*
 * Pays single cost-centre lines of open invoices, from either a bank account or a cash desk. The
 * dialog's callbacks lead to AllocateAmount, AllocateLine or AllocateLinesInOrder, which measure
 * the open list's current row against its rests and the head's ValDisponibila, append through
 * AppendLine and save through SaveLines. CalculValori has to run before each measuring, because
 * ValDisponibila is one of the limits. The change handlers keep bank and cash apart, and
 * CheckPaymentSource checks the result. On saving, the whole value must be allocated, and the
 * lines are grouped before the inherited writes.
 */
#include "payments/advance/BODocFinanciarPlataCentruCost.h"

#include <QHash>
#include <cmath>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "payments/advance/FIntroducereCentruCost.h"
#include "payments/documents/CashDesk.h"
#include "payments/database/PaymentKinds.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

namespace costcentrebo {

// A missing field or a null counts as zero, so an absent rest allows no payment.
Money ccAmount(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }
Money ccSmaller(const Money& a, const Money& b) { return a.toDouble() <= b.toDouble() ? a : b; }

} // namespace costcentrebo

using costcentrebo::ccAmount;
using costcentrebo::ccSmaller;

TFBODocFinanciarPlataCentruCost::TFBODocFinanciarPlataCentruCost(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

void TFBODocFinanciarPlataCentruCost::DataModuleCreate()
{
    TFBODocFinanciarAlocare::DataModuleCreate();
    // A payment from a desk has no bank transaction type: the head's own
    // check tells what is missing.
    if (ds::Field* f = Master()->findField(QStringLiteral("IdTipDocBanca")))
        f->setProperty("ConstraintErrorMessage", QString());
    // The desks are opened here because MasterIdCasaChange looks up the chosen desk's currency in
    // them.
    if (ProgramConnection())
        Component<ds::DataSet>(QStringLiteral("Case"))->open();
}

// ------------------------------------------------------------------ bank or cash

bool TFBODocFinanciarPlataCentruCost::PaidByBank() const
{
    const ds::DataSet* m = Master();
    // The absence of a desk decides, so this is also true while neither a desk nor an account has
    // been chosen.
    return m->isActive() && !m->isEmpty() && m->fieldByName(QStringLiteral("IdCasa"))->isNull();
}

void TFBODocFinanciarPlataCentruCost::MasterIdCasaChange(ds::Field* Sender)
{
    // Choosing a bank account clears IdCasa, which can bring a null here. Going on would wipe the
    // account just chosen.
    if (Sender->isNull())
        return;
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdContBancaProprie"))->clear();
    m->fieldByName(QStringLiteral("IdTipDocBanca"))->clear();
    // The currency is taken from the desk once the bank fields are empty, so the head no longer
    // describes a bank payment.
    payments::TakeCashDeskCurrency(*Component<ds::DataSet>(QStringLiteral("Case")), *Sender, *m);
}

void TFBODocFinanciarPlataCentruCost::MasterIdContBancaProprieChange(ds::Field* Sender)
{
    // The mirror case: choosing a desk clears the account, and that null must not clear the desk
    // again.
    if (Sender->isNull())
        return;
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdCasa"))->clear();
    // The type is set together with the account, since CheckPaymentSource refuses one without the
    // other.
    m->fieldByName(QStringLiteral("IdTipDocBanca"))->setAsInteger(payments::TipDocBancaOrdinPlata);
    TFBODocFinanciarAlocare::MasterIdContBancaProprieChange(Sender);
}

void TFBODocFinanciarPlataCentruCost::BOManager_M_OnCheckMaster()
{
    TFBODocFinanciarAlocare::BOManager_M_OnCheckMaster();
    CheckPaymentSource();
}

void TFBODocFinanciarPlataCentruCost::CheckPaymentSource()
{
    const ds::DataSet* m = Master();
    const bool type = !m->fieldByName(QStringLiteral("IdTipDocBanca"))->isNull();
    const bool account = !m->fieldByName(QStringLiteral("IdContBancaProprie"))->isNull();
    // Both fields set means a bank payment and both empty a cash one; exactly one of them is
    // refused. A desk is then required only in the cash case.
    if (type != account)
        RaiseError(QStringLiteral("Introduceti si contul si tipul de tranzactie bancara sau stergeti-le pe amandoua pentru plata cash!"));
    if (!type && m->fieldByName(QStringLiteral("IdCasa"))->isNull())
        RaiseError(QStringLiteral("Introduceti ori contul ori casa din care se face plata!"));
}

// ------------------------------------------------------------------ the dialog

void TFBODocFinanciarPlataCentruCost::BOManager_MD_OnAddDetailAlocare()
{
    // These must be filled before any line is made: the partner selects the open lines, and the
    // date is copied into each new line.
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("Data"))->isNull())
        RaiseError(QStringLiteral("Alegeti data!"));
    if (m->fieldByName(QStringLiteral("Numar"))->isNull())
        RaiseError(QStringLiteral("Alegeti numarul!"));
    if (m->fieldByName(QStringLiteral("IdPartener"))->isNull())
        RaiseError(QStringLiteral("Alegeti partenerul!"));
    if (!m_ccDialog) {
        m_ccDialog = new TFFIntroducereCentruCost(this);
        m_ccDialog->OnAllocateAmount = [this](double amount, double equivalent) { AllocateAmount(amount, equivalent); };
        // The amount the dialog passes is ignored, because AllocateLine works out the largest one
        // that fits.
        m_ccDialog->OnAllocateInvoice = [this](double) { AllocateLine(); };
        m_ccDialog->OnAllocateFIFO = [this] { AllocateLinesInOrder(); };
        m_ccDialog->OnRefresh = [this] { RefreshOpenInvoices(); };
        m_ccDialog->SetDataSets(FacturiDePlata(), Detail(), Master());
    }
    // The dialog is reused, so the list is read again for the partner and currency the head has
    // now.
    RefreshOpenInvoices();
    RunModal(*m_ccDialog);
    CalculValori();
}

void TFBODocFinanciarPlataCentruCost::RefreshOpenInvoices()
{
    TQivClientDataSet* open = FacturiDePlata();
    // A closed list has no position to keep, and 0 stands for that.
    const int position = open->isActive() ? open->recNo() : 0;
    open->close();
    ds::DataSet* m = Master();
    // The parameters are set while the list is closed, so that the next open uses them.
    open->paramByName(QStringLiteral("IdPartener")).value = m->fieldByName(QStringLiteral("IdPartener"))->value();
    open->paramByName(QStringLiteral("IdValuta")).value = m->fieldByName(QStringLiteral("IdValuta"))->value();
    open->open();
    const int count = open->recordCount();
    // From row 5 with 3 rows left the cursor goes to row 3; from row 2 it returns to row 2. This
    // keeps the user near the line just paid when it drops out of the list.
    if (count > 0) {
        if (position > 0 && position <= count)
            open->setRecNo(position);
        else if (position > count)
            open->last();
    }
}

bool TFBODocFinanciarPlataCentruCost::LineInDocument(int line) const
{
    ds::DataSet* d = Detail();
    if (!d || !d->isActive())
        return false;
    // A cloned cursor does the search, so the detail's current row stays in place. The match is on
    // the cost-centre line and not the invoice, so two lines of one invoice may both be in the
    // document.
    ds::DataSet copy;
    copy.cloneCursor(*d, true);
    for (copy.first(); !copy.eof(); copy.next())
        if (copy.fieldByName(QStringLiteral("IdElemDocumentXCentruCost"))->asInteger() == line)
            return true;
    return false;
}

void TFBODocFinanciarPlataCentruCost::AppendLine(const Money& amount)
{
    ds::DataSet* open = FacturiDePlata();
    ds::DataSet* d = Detail();
    {
        // The guard covers the append alone and is down again while the row is filled and posted.
        documents::GuardScope guard(LineEditGuard);
        d->append();
    }
    BOManager_MD_OnPutDetailIdAlocare();
    // The values come from the open list's current row, so callers must not move that cursor
    // between checking the rests and calling this.
    for (const char* f : {"IdDocument", "IdElemDocumentXCentruCost", "Tip", "Ordine", "NumarDocument", "DataDocument", "ValDePlata",
                          "DataScadenta", "CentruCost1", "CentruCost2", "CentruCost3", "CentruCost4"})
        d->fieldByName(QLatin1String(f))->setValue(open->fieldByName(QLatin1String(f))->value());
    // Both fields take the same amount, as no conversion is made for these lines.
    d->fieldByName(QStringLiteral("ValoareAlocata"))->setAsMoney(amount);
    d->fieldByName(QStringLiteral("Valoare"))->setAsMoney(amount);
    d->fieldByName(QStringLiteral("CursValuta"))->setValue(Master()->fieldByName(QStringLiteral("Curs"))->value());
    d->fieldByName(QStringLiteral("MomentOperare"))->setValue(Master()->fieldByName(QStringLiteral("Data"))->value());
    d->post();
}

void TFBODocFinanciarPlataCentruCost::SaveLines(int linesBefore)
{
    // `linesBefore` is the line count from before the append, so callers have to take it first.
    SaveAllocation(linesBefore);
    CalculValori();
}

// The second argument is unnamed because an equivalent plays no part in these payments.
void TFBODocFinanciarPlataCentruCost::AllocateAmount(double Amount, double)
{
    if (Amount <= 0)
        RaiseError(QStringLiteral("Introduceti o valoare mai mare decat 0!"));
    ds::DataSet* open = FacturiDePlata();
    if (!open->isActive() || open->isEmpty())
        RaiseError(QStringLiteral("Alegeti o factura!"));
    CalculValori();
    const Money amount = Money::fromDouble(Amount).rounded(4);
    // The amount must fit three limits in turn: the invoice's rest, the line's rest and the
    // document's remainder. With rests of 300 and 120 and 500 available, 120 passes and 150 is
    // refused by the second check.
    if (amount.toDouble() > ccAmount(open->fieldByName(QStringLiteral("RestDePlata"))).toDouble() + 0.00005)
        RaiseError(QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!"));
    // The cost-centre line's own rest holds too: a line is never paid past
    // its value.
    if (amount.toDouble() > ccAmount(open->fieldByName(QStringLiteral("RestPlataCC"))).toDouble() + 0.00005)
        RaiseError(QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul liniei de centru de cost!"));
    if (amount.toDouble() > ccAmount(Master()->fieldByName(QStringLiteral("ValDisponibila"))).toDouble() + 0.00005)
        RaiseError(QStringLiteral("Valoarea alocata depaseste valoarea documentului!"));
    // A cost-centre line may stand in the document only once, even if part of its rest is still
    // open.
    if (LineInDocument(open->fieldByName(QStringLiteral("IdElemDocumentXCentruCost"))->asInteger()))
        RaiseError(QStringLiteral("Aceasta linie a mai fost introdusa!"));
    const int before = Detail()->recordCount();
    AppendLine(amount);
    SaveLines(before);
}

void TFBODocFinanciarPlataCentruCost::AllocateLine()
{
    ds::DataSet* open = FacturiDePlata();
    if (!open->isActive() || open->isEmpty())
        RaiseError(QStringLiteral("Alegeti o factura!"));
    CalculValori();
    // Unlike AllocateAmount, this cuts the amount down instead of refusing it: a line rest of 120,
    // an invoice rest of 300 and 80 available give 80.
    const Money amount = ccSmaller(ccSmaller(ccAmount(open->fieldByName(QStringLiteral("RestPlataCC"))),
                                         ccAmount(open->fieldByName(QStringLiteral("RestDePlata")))),
                                 ccAmount(Master()->fieldByName(QStringLiteral("ValDisponibila"))))
                             .rounded(4);
    // With nothing left to give, the call ends without a message.
    if (amount.toDouble() <= 0)
        return;
    if (LineInDocument(open->fieldByName(QStringLiteral("IdElemDocumentXCentruCost"))->asInteger()))
        RaiseError(QStringLiteral("Aceasta linie a mai fost introdusa!"));
    const int before = Detail()->recordCount();
    AppendLine(amount);
    SaveLines(before);
}

void TFBODocFinanciarPlataCentruCost::AllocateLinesInOrder()
{
    ds::DataSet* open = FacturiDePlata();
    ds::DataSet* m = Master();
    const QVariant account = m->fieldByName(QStringLiteral("IdContBancaProprie"))->value();
    // Taking lines in order compares the rests with the value directly, so a known account
    // currency must equal the head's. A cash payment has no account and skips this test.
    if (!account.isNull()) {
        ds::DataSet* accounts = Component<ds::DataSet>(QStringLiteral("ContProprie"));
        const QVariant currency =
            accounts->isActive() ? accounts->lookup(QStringLiteral("IdContBanca"), account, QStringLiteral("IdValuta")) : QVariant();
        if (!currency.isNull() && currency.toInt() != m->fieldByName(QStringLiteral("IdValuta"))->value().toInt())
            RaiseError(QStringLiteral("Nu se poate introduce FIFO daca valuta contului difera de valuta facturilor!"));
    }
    if (!open->isActive() || open->isEmpty())
        return;
    CalculValori();
    ds::DataSet* d = Detail();
    const int before = d->recordCount();
    // The remainder is tracked here and lowered after each line, so the head's totals need not be
    // computed again inside the walk.
    Money available = ccAmount(m->fieldByName(QStringLiteral("ValDisponibila")));
    // What this walk gives each invoice: several of its lines share its rest.
    QHash<int, Money> given;
    open->disableControls();
    try {
        // Take 100 available and three lines: rests 60 and 50 on an invoice with 80 left, then 40
        // on another invoice. They get 60, 20 and 20: the second is capped by its invoice, the
        // third by the remainder, and the walk stops.
        for (open->first(); !open->eof() && available.toDouble() > 0; open->next()) {
            // A line already in the document ends the walk with an error, which passes through the
            // catch below.
            if (LineInDocument(open->fieldByName(QStringLiteral("IdElemDocumentXCentruCost"))->asInteger()))
                RaiseError(QStringLiteral("Aceasta linie a mai fost introdusa!"));
            const int invoice = open->fieldByName(QStringLiteral("IdDocument"))->asInteger();
            const Money invoiceRest = ccAmount(open->fieldByName(QStringLiteral("RestDePlata"))) - given.value(invoice);
            const Money amount =
                ccSmaller(ccSmaller(ccAmount(open->fieldByName(QStringLiteral("RestPlataCC"))), invoiceRest), available).rounded(4);
            // Skips rather than stops, because an exhausted invoice may be followed by others that
            // still have a rest.
            if (amount.toDouble() <= 0)
                continue;
            AppendLine(amount);
            given[invoice] = given.value(invoice) + amount;
            available = available - amount;
        }
    } catch (...) {
        // The controls are switched on in both ways out, otherwise the list would stay frozen on
        // screen.
        open->enableControls();
        // What the walk appended is kept and saved, however it ended.
        if (d->recordCount() > before)
            SaveLines(before);
        // The error goes on to the caller only after the lines made so far have been saved.
        throw;
    }
    open->enableControls();
    CalculValori();
    // One save covers the whole walk, and none is made if no line was added.
    if (d->recordCount() > before)
        SaveLines(before);
}

void TFBODocFinanciarPlataCentruCost::BOManager_MD_OnDeleteDetailAlocare()
{
    ds::DataSet* d = Detail();
    if (!d || !d->isActive() || d->isEmpty())
        return;
    {
        documents::GuardScope lines(LineEditGuard);
        // While this flag is up, CheckAllocation accepts a document without lines, which is what
        // remains after the last one is deleted.
        documents::GuardScope removing(RemovingLine);
        d->deleteRecord();
        EditIfBrowse(*Master());
        Save();
    }
    // The saved removal changes the open rests, so a list already on display is read again.
    if (FacturiDePlata()->isActive())
        RefreshOpenInvoices();
    CalculValori();
}

// ------------------------------------------------------------------ checks and the save

void TFBODocFinanciarPlataCentruCost::CheckConfirmation() { ValidateHeader(); }

void TFBODocFinanciarPlataCentruCost::CheckAllocation()
{
    if (documents::FlagSet(Master(), "IsConfirmat"))
        CheckConfirmation();
    const double rest = ccAmount(Master()->fieldByName(QStringLiteral("ValDisponibila"))).toDouble();
    // This holds for unconfirmed documents too, and in both directions: a remainder of either sign
    // that reaches the tolerance is refused.
    if (std::fabs(rest) >= payments::RestTolerance)
        RaiseError(TranslatedFormat(QStringLiteral("Decontul mai are rest nealocat %f. "), {rest}));
    ds::DataSet* d = Detail();
    if ((!d || !d->isActive() || d->isEmpty()) && !RemovingLine)
        RaiseError(QStringLiteral("Nu aveti nici un element in document!"));
}

void TFBODocFinanciarPlataCentruCost::WriteOwnRowsInTran()
{
    // The lines onto the invoices first: the family's check of the
    // invoices' rests then reads them.
    RunDocumentProcedure(QStringLiteral("spGrupeaza"));
    TFBODocFinanciarAlocare::WriteOwnRowsInTran();
}

} // namespace pv

#include "moc_BODocFinanciarPlataCentruCost.cpp"
