// The supplier invoice's payments typed on it, its sponsorship deductions
// and the customs declaration it names.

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

// ------------------------------------------------------------------ payments

Money TFBOFacturaIntrareAlte::SumPayments() const
{
    Money sum;
    ds::DataSet* p = PlatiFactura();
    // Payments that are missing or not open count as nothing paid, so the callers get a zero sum
    // instead of an error.
    if (!p || !p->isActive())
        return sum;
    // A second cursor walks the rows, so the payment the user stands on stays the current one.
    ds::DataSet all;
    all.cloneCursor(*p, true, false);
    for (all.first(); !all.eof(); all.next())
        sum += moneyOf(&all, "Valoare");
    return sum;
}

// Works as a pair with PlatiFacturaAfterInsert: the rest is worked out here, while the rows are
// still the old ones, and the new row takes it as its amount. With 1000 to pay and rows of 300 and
// 200, m_paymentRest becomes 500.
void TFBOFacturaIntrareAlte::PlatiFacturaBeforeInsert(ds::DataSet*)
{
    if (!m_kind->payments)
        RaiseError(QStringLiteral("Documentul nu are plati!"));
    // Runs ahead of the read of ValDePlata, so that the rest is taken from recalculated totals.
    CalculValori();
    // What is left to pay, read before the new row exists.
    m_paymentRest = moneyOf(Master(), "ValDePlata") - SumPayments();
}

// Ties the new payment to the invoice by its two keys, gives it a number of its own from the
// DocumentFinanciar counter and proposes the rest kept by PlatiFacturaBeforeInsert.
void TFBOFacturaIntrareAlte::PlatiFacturaAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = Master();
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocumentFinanciar"))->setAsInteger(GetNextId(QStringLiteral("DocumentFinanciar")));
    // An invoice paid beyond its total gives a negative rest, which the amount's own check would
    // refuse. With 100 to pay and 120 paid, the rest is -20 and the row starts at 0.
    DataSet->fieldByName(QStringLiteral("Valoare"))->setAsMoney(m_paymentRest < Money() ? Money() : m_paymentRest);
    // Cash is the starting kind; choosing a bank account later changes it through
    // PaymentSourceChosen.
    DataSet->fieldByName(QStringLiteral("IdTipDoc"))->setAsInteger(purchasing::CashPaymentKind);
}

// An empty amount and a zero both pass here. CheckPayments repeats the negative test over the
// stored rows before a confirmed save.
void TFBOFacturaIntrareAlte::PlatiFacturaValoareValidate(ds::Field* Sender)
{
    // Refused on every row, new or stored (the database refuses it too).
    if (!Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
}

// Keeps cash desk and bank account exclusive on a payment: the one just chosen sets the document
// kind, copies the invoice's number and date over what the row had, and puts the other one to 0.
void TFBOFacturaIntrareAlte::PaymentSourceChosen(const ds::Field* Source, int Kind, const char* OtherSource)
{
    // Needed for more than empty input: writing 0 into the other source can fire that field's
    // change handler, which comes back here and must stop. Without this test the two handlers
    // would clear each other's choice.
    if (Source->isNull() || Source->asInteger() == 0)
        return;
    ds::DataSet* p = PlatiFactura();
    ds::DataSet* m = Master();
    p->fieldByName(QStringLiteral("IdTipDoc"))->setAsInteger(Kind);
    p->fieldByName(QStringLiteral("NumarDocument"))->setValue(m->fieldByName(QStringLiteral("NumarDocument"))->value());
    p->fieldByName(QStringLiteral("DataDocument"))->setValue(m->fieldByName(QStringLiteral("DataDocument"))->value());
    p->fieldByName(QLatin1String(OtherSource))->setAsInteger(0);
}

void TFBOFacturaIntrareAlte::PlatiFacturaIdCasaChange(ds::Field* Sender)
{
    PaymentSourceChosen(Sender, purchasing::CashPaymentKind, "IdContBanca");
}

void TFBOFacturaIntrareAlte::PlatiFacturaIdContBancaChange(ds::Field* Sender)
{
    PaymentSourceChosen(Sender, purchasing::BankPaymentKind, "IdCasa");
}

// ------------------------------------------------------------------ sponsorship deductions

void TFBOFacturaIntrareAlte::ShowDeductionTotal(Money total)
{
    // The running total is the rows' (the grid's footer shows it); the
    // head's ValDeducere is the stored total and is not touched here: a
    // change of the head would read the side rows again and lose the
    // deductions not saved yet.
    m_runningDeductions = total;
}

// Starts the three amounts the deduction checks share: the sum of the posted rows, the posted
// value of the row being edited, and the running total shown. A value being typed is judged as
// posted sum minus old value plus new value.
void TFBOFacturaIntrareAlte::DeducereSponsorizariAfterOpen(ds::DataSet* DataSet)
{
    m_postedDeductions = sumOfDeductions(DataSet);
    m_deductionBefore = Money();
    m_runningDeductions = m_postedDeductions;
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* m = Master();
    // A new row has no part in the posted sum yet, so there is nothing to take out of it when its
    // value is checked.
    m_deductionBefore = Money();
    // The deduction is a document of its own, numbered from the Document counter. IdDocument, set
    // below, holds the invoice it belongs to, so the two ids must not be swapped.
    DataSet->fieldByName(QStringLiteral("IdDocumentChild"))->setAsInteger(GetNextId(QStringLiteral("Document")));
    DataSet->fieldByName(QStringLiteral("IdSpatiuChild"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    DataSet->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariAfterEdit(ds::DataSet* DataSet)
{
    // Remembers what this row already adds to the posted sum. Without it an edit would count the
    // row twice: with 500 posted, changing a 200 row to 250 would be judged as 750 instead of 550.
    m_deductionBefore = moneyOf(DataSet, "ValDocument");
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariAfterSettle(ds::DataSet* DataSet)
{
    // Posted, cancelled or deleted: the total is the rows' again.
    m_postedDeductions = sumOfDeductions(DataSet);
    // No row is open any more, so the old value is dropped; left in place, it would lower the
    // total worked out for the next row.
    m_deductionBefore = Money();
    ShowDeductionTotal(m_postedDeductions);
}

// Shows the total without the row about to go. The posted sum is left as it is until
// DeducereSponsorizariAfterSettle adds up the rows again.
void TFBOFacturaIntrareAlte::DeducereSponsorizariBeforeDelete(ds::DataSet* DataSet)
{
    ShowDeductionTotal(m_postedDeductions - moneyOf(DataSet, "ValDocument"));
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariBeforePost(ds::DataSet* DataSet)
{
    // A deduction whose value was refused (or never typed) keeps its row
    // open: it is not written as a deduction of nothing.
    if (DataSet->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data deducerii!"));
    // Only a missing value is refused here; a typed 0 is accepted.
    if (DataSet->fieldByName(QStringLiteral("ValDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti valoarea deducerii!"));
}

// Compares calendar days without the time, so a deduction dated on the document's own day is
// accepted. An empty date passes here and is stopped when the row is posted.
void TFBOFacturaIntrareAlte::DeducereSponsorizariDataDocumentValidate(ds::Field* Sender)
{
    const ds::Field* head = Master()->fieldByName(QStringLiteral("DataDocument"));
    if (!Sender->isNull() && !head->isNull() && head->asDateTime().date() > Sender->asDateTime().date())
        RaiseError(QStringLiteral("Trebuie sa se introduca o data a deducerii mai mare decat data documentului!"));
}

// Takes the row's old value out of the posted sum before adding the new one. For a sponsorship of
// 1000 with 800 posted, editing a 300 row leaves 500 from the others, so 500 is accepted and 501
// refused.
void TFBOFacturaIntrareAlte::DeducereSponsorizariValDocumentValidate(ds::Field* Sender)
{
    const Money value = Sender->isNull() ? Money() : Sender->asMoney();
    if (value < Money())
        RaiseError(QStringLiteral("Introduceti o valoare pozitiva!"));
    // The deductions together may reach the sponsorship's value, not pass it.
    if (m_postedDeductions - m_deductionBefore + value > moneyOf(Master(), "ValDocument"))
        RaiseError(QStringLiteral("Totalul deducerilor trebuie sa fie mai mic decat valoarea sponzorizarii!"));
}

void TFBOFacturaIntrareAlte::DeducereSponsorizariValDocumentChange(ds::Field* Sender)
{
    // The same sum the validation uses, so the total shown while typing is the one that was
    // checked. An emptied value counts as zero.
    ShowDeductionTotal(m_postedDeductions - m_deductionBefore + (Sender->isNull() ? Money() : Sender->asMoney()));
}

// ------------------------------------------------------------------ customs declaration

TQivClientDataSet* TFBOFacturaIntrareAlte::DVI() const { return Component<TQivClientDataSet>(QStringLiteral("DVI")); }

// Returns true when a declaration was linked and the head took over its currency and rate; on a
// false return neither the link nor the head has been changed.
bool TFBOFacturaIntrareAlte::ChooseCustomsDeclaration()
{
    ds::DataSet* m = Master();
    // The choice needs a kind in foreign currency, an open head that is neither confirmed nor
    // cancelled, and a work point, because the list is read by work point.
    if (!m_kind->foreignCurrency || !m->isActive() || m->isEmpty() || documents::FlagSet(m, "IsConfirmat")
        || documents::FlagSet(m, "IsAnulat") || m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull())
        return false;
    ds::DataSet* list = Component<ds::DataSet>(QStringLiteral("qDVI"));
    // Closed before the parameter changes, so that the list is read afresh for the current work
    // point.
    list->close();
    list->paramByName(QStringLiteral("IdPunctLucru")).value = m->fieldByName(QStringLiteral("IdPunctLucru"))->value();
    list->open();
    // An empty list ends the method before the picker is shown.
    if (list->isEmpty() || PickFromDataSet(list, this, QStringLiteral("DVI")) != QDialog::Accepted)
        return false;
    ds::DataSet* link = DVI();
    if (!link->isActive())
        return false;
    // The invoice keeps one declaration: the links it had are removed before the new one is added.
    while (!link->isEmpty()) {
        link->first();
        link->deleteRecord();
    }
    link->append();
    link->fieldByName(QStringLiteral("IdSpatiu"))->setValue(m->fieldByName(QStringLiteral("IdSpatiu"))->value());
    link->fieldByName(QStringLiteral("IdDocument"))->setValue(m->fieldByName(QStringLiteral("IdDocument"))->value());
    for (const char* f : {"NumarDocument", "DataDocument", "ValDocument", "ValTotFacturi"})
        link->fieldByName(QString::fromLatin1(f))->setValue(list->fieldByName(QString::fromLatin1(f))->value());
    // The link carries two pairs of keys: the invoice's in IdSpatiu and IdDocument, the
    // declaration's in the DVI fields. The list names its own pair IdSpatiu and IdDocument as
    // well, so these cannot join the loop of equal names above.
    link->fieldByName(QStringLiteral("IdSpatiuDVI"))->setValue(list->fieldByName(QStringLiteral("IdSpatiu"))->value());
    link->fieldByName(QStringLiteral("IdDocumentDVI"))->setValue(list->fieldByName(QStringLiteral("IdDocument"))->value());
    link->post();
    // The invoice is in the declaration's currency, at its rate.
    EditIfBrowse(*m);
    // A declaration without a currency or a rate leaves the head's own value standing.
    if (!list->fieldByName(QStringLiteral("IdValuta"))->isNull())
        m->fieldByName(QStringLiteral("IdValuta"))->setValue(list->fieldByName(QStringLiteral("IdValuta"))->value());
    if (!list->fieldByName(QStringLiteral("Curs"))->isNull()) {
        m->fieldByName(QStringLiteral("Curs"))->setValue(list->fieldByName(QStringLiteral("Curs"))->value());
        // The transport rate follows the declaration's rate too, replacing any rate typed before.
        m->fieldByName(QStringLiteral("CursTransport"))->setValue(list->fieldByName(QStringLiteral("Curs"))->value());
    }
    return true;
}

void TFBOFacturaIntrareAlte::MasterIdPunctLucruChangeInvoice(ds::Field*)
{
    // A declaration is of one work point: another one drops the link.
    ds::DataSet* link = m_kind && m_kind->foreignCurrency ? DVI() : nullptr;
    // Kinds without foreign currency never look up the DVI set, and a closed set has no link to
    // drop.
    if (!link || !link->isActive())
        return;
    while (!link->isEmpty()) {
        link->first();
        link->deleteRecord();
    }
}

} // namespace pv
