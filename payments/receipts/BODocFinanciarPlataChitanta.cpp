/*
 * Fills in and guards the header of a supplier payment made in cash, on top of the allocation
 * document it derives from. A new payment receives the default cash desk, field handlers keep the
 * desk and the settlement from standing together, and a typed available value is turned into the
 * allocation rate. The last check runs before the updates and may abort the save. The handlers
 * work on the current row of Master() and look desks up in the set opened by DataModuleCreate.
 */
#include "payments/receipts/BODocFinanciarPlataChitanta.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "payments/documents/AllocationFieldValues.h"
#include "payments/documents/CashDesk.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv {

TFBODocFinanciarPlataChitanta::TFBODocFinanciarPlataChitanta(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

void TFBODocFinanciarPlataChitanta::DataModuleCreate()
{
    TFBODocFinanciarAlocare::DataModuleCreate();
    AskUnallocatedRest = true;
    if (ProgramConnection())
        for (const char* name : {"Case", "qDecont"})
            Component<ds::DataSet>(QLatin1String(name))->open();
}

void TFBODocFinanciarPlataChitanta::BOManager_M_OnPutMasterIdPlataChitanta()
{
    BOManager_M_OnPutMasterIdAlocare();
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IsAvans"))->setAsInteger(0);
    // Under a current context the row keeps whatever desk it has by now; the default desk is for
    // payments started without one.
    if (payments::NewDocumentContext::Current())
        return;
    const QVariant desk = payments::DefaultCashDesk(*Component<ds::DataSet>(QStringLiteral("Case")));
    if (!desk.isNull())
        m->fieldByName(QStringLiteral("IdCasa"))->setValue(desk);
}

// The null test keeps this handler and MasterIdDecontChange from undoing each other: a settlement
// cleared from here reaches the other handler, if at all, as null, and the desk just chosen stays.
void TFBODocFinanciarPlataChitanta::MasterIdCasaChange(ds::Field* Sender)
{
    payments::TakeCashDeskCurrency(*Component<ds::DataSet>(QStringLiteral("Case")), *Sender, *Master());
    if (!Sender->isNull())
        Master()->fieldByName(QStringLiteral("IdDecont"))->clear();
}

void TFBODocFinanciarPlataChitanta::MasterIdDecontChange(ds::Field* Sender)
{
    if (!Sender->isNull())
        Master()->fieldByName(QStringLiteral("IdCasa"))->clear();
}

void TFBODocFinanciarPlataChitanta::MasterValDisponibilaChange(ds::Field* Sender)
{
    // Values written by the totals are not typed by the user and must not move the rate. Null and
    // zero stop here too, as the value is the divisor below.
    if (WritingTotals() || Sender->isNull() || Sender->asMoney().isZero())
        return;
    ds::DataSet* m = Master();
    const double value = m->fieldByName(QStringLiteral("ValDocument"))->asMoney().toDouble();
    const double rate = m->fieldByName(QStringLiteral("Curs"))->asFloat();
    // With Curs 1, ValDocument 500 and 100 typed, the rate becomes 1 x 500 / 100 = 5.
    m->fieldByName(QStringLiteral("CursValutarAlocare"))->setAsFloat(rate * value / Sender->asMoney().toDouble());
}

void TFBODocFinanciarPlataChitanta::MasterValDisponibilaValidate(ds::Field*)
{
    if (WritingTotals() || !HasLines())
        return;
    const ds::DataSet* m = Master();
    // The two rates are compared exactly, so the smallest difference between them lets the new
    // value through even when lines exist.
    if (m->fieldByName(QStringLiteral("CursValutarAlocare"))->asFloat() == m->fieldByName(QStringLiteral("Curs"))->asFloat())
        RaiseError(QStringLiteral("Nu puteti modifica valoarea disponibila daca aveti alocari!"));
}

void TFBODocFinanciarPlataChitanta::qDecontCalcFields(ds::DataSet* DataSet)
{
    DataSet->fieldByName(QStringLiteral("NumeAvans"))
        ->setAsString(allocationbo::settlementText(DataSet->fieldByName(QStringLiteral("Numar")), DataSet->fieldByName(QStringLiteral("Data")),
                                                   DataSet->fieldByName(QStringLiteral("Persoana"))));
}

void TFBODocFinanciarPlataChitanta::BOManager__BeforeUpdatesPlataChitanta()
{
    ds::DataSet* m = Master();
    PostIfEditing(*m);
    // A payment made from a settlement for its employee is paid within
    // that settlement: no cash desk is expected.
    const payments::NewDocumentContext* ctx = payments::NewDocumentContext::Current();
    // The context counts as a settlement's when it carries a person; a context without one still
    // leads to the question.
    const bool fromSettlement = ctx && ctx->values.person != 0;
    // Whatever answer is not Yes aborts here, before the inherited updates have begun.
    if (!fromSettlement && documents::FlagSet(m, "IsConfirmat") && !ConfirmedOnEntry
        && m->fieldByName(QStringLiteral("IdCasa"))->isNull() && m->fieldByName(QStringLiteral("IdDecont"))->isNull()
        && TranslatedMessageDlg(Translate(QStringLiteral("Nu ati ales nici o casa nici un decont!")) + QStringLiteral("\r\n")
                                    + Translate(QStringLiteral("Doriti sa salvati documentul?")),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    BOManager__BeforeUpdates();
}

} // namespace pv

#include "moc_BODocFinanciarPlataChitanta.cpp"
