/*
 * Runs cash receipts on top of the allocation document: it fills a new receipt, keeps its lookup
 * lists in step with the current row and numbers it. The number comes either from a document
 * series, taken during the save of a confirmed receipt, or from an agent's series, copied when the
 * series is chosen. SyncMasterDetail and the field handlers reread the dependent lists in a fixed
 * order: the work point decides the agents, the agent his numbers, the cash register the receipt
 * series.
 */
#include "payments/receipts/BODocFinIncasareChitanta.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "payments/documents/CashDesk.h"
#include "payments/documents/NewDocumentContext.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QLineEdit>

namespace pv {

namespace cashreceipt {

ds::Field* F(const ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// Without a connection the dataset is left as it is, neither closed nor opened.
void Reopen(ds::DataSet* d)
{
    if (!d || !ProgramConnection())
        return;
    d->close();
    d->open();
}

} // namespace cashreceipt

using cashreceipt::F;

TFBODocFinIncasareChitanta::TFBODocFinIncasareChitanta(QObject* owner) : TFBODocFinanciarAlocare(owner) {}

void TFBODocFinIncasareChitanta::DataModuleCreate()
{
    TFBODocFinanciarAlocare::DataModuleCreate();
    AskUnallocatedRest = true;
    if (!ProgramConnection())
        return;
    // The day must be set before the loop below opens qSerieDocument, or the list would be read
    // without it.
    Component<ds::DataSet>(QStringLiteral("qSerieDocument"))->paramByName(QStringLiteral("Azi")).value =
        QDateTime(GetServerDate(), QTime(0, 0));
    for (const char* name : {"Case", "qSerieDocument", "qTipChitanta"})
        cashreceipt::Reopen(Component<ds::DataSet>(QLatin1String(name)));
}

// ------------------------------------------------------------------ a new receipt

void TFBODocFinIncasareChitanta::BOManager_M_OnPutMasterIdChitanta()
{
    // The common part of a new document is filled first; the receipt's own defaults are then set
    // over it.
    BOManager_M_OnPutMasterIdAlocare();
    ds::DataSet* m = Master();
    F(m, "IsAvans")->setAsInteger(0);
    F(m, "IdCentralizatorCasa")->setAsInteger(GetNextId(QStringLiteral("CentralizatorCasa")));
    // The default desk is proposed only when no new-document context is current. If there is no
    // default, IdCasa stays as it was.
    if (!payments::NewDocumentContext::Current()) {
        const QVariant desk = payments::DefaultCashDesk(*Component<ds::DataSet>(QStringLiteral("Case")));
        if (!desk.isNull())
            F(m, "IdCasa")->setValue(desk);
    }
    if (DocumentSeriesMode) {
        ds::DataSet* series = Component<ds::DataSet>(QStringLiteral("qSerieDocument"));
        TFBODictionary* dictionary = FBODictionary();
        if (series->isActive() && dictionary) {
            // Proposes a series belonging to the user's current location. With the list closed, or
            // no series for that location, the field stays empty and CheckReceiptHead asks for
            // one.
            const QVariant first =
                series->lookup(QStringLiteral("IdLocatie"), dictionary->GetCurrentLocation(), QStringLiteral("IdSerieDocument"));
            if (!first.isNull())
                F(m, "IdSerieDocument")->setValue(first);
        }
    }
}

// ------------------------------------------------------------------ field rules

void TFBODocFinIncasareChitanta::MasterIdCasaChange(ds::Field* Sender)
{
    payments::TakeCashDeskCurrency(*Component<ds::DataSet>(QStringLiteral("Case")), *Sender, *Master());
}

void TFBODocFinIncasareChitanta::MasterIdSerieDocumentChange(ds::Field* Sender)
{
    // Clearing the series does not clear Serie; the text changes only when another series is
    // chosen.
    if (!DocumentSeriesMode || Sender->isNull())
        return;
    const QVariant seria =
        Component<ds::DataSet>(QStringLiteral("qSerieDocument"))->lookup(QStringLiteral("IdSerieDocument"), Sender->value(), QStringLiteral("Seria"));
    F(Master(), "Serie")->setValue(seria);
}

// Copies both the series text and the number from the agent's list, so a row with number 27 sets
// Numar to "27". A series that is not in the open list leaves both fields unchanged.
void TFBODocFinIncasareChitanta::MasterIdSerieChitantaChange(ds::Field* Sender)
{
    if (!m_agentSeries || Sender->isNull())
        return;
    ds::DataSet* numbers = Component<ds::DataSet>(QStringLiteral("qSerieAgent"));
    if (!numbers->isActive() || !numbers->locate(QStringLiteral("IdSerieChitanta"), Sender->value()))
        return;
    ds::DataSet* m = Master();
    F(m, "Serie")->setAsString(F(numbers, "Serie")->asString());
    F(m, "Numar")->setAsString(QString::number(F(numbers, "Numar")->asInteger()));
}

// Matters only in agent series mode. The fields are cleared because they belong to the former work
// point, then the agents are read for the new one.
void TFBODocFinIncasareChitanta::MasterIdPunctLucruChange(ds::Field*)
{
    if (!m_agentSeries)
        return;
    // Another work point has other agents: the agent and his number go.
    ds::DataSet* m = Master();
    F(m, "IdSerieChitanta")->clear();
    F(m, "IdAgent")->clear();
    F(m, "Agent")->clear();
    ReopenAgents();
}

// The agent's available numbers depend on IdAgent, so they are read again at each change.
void TFBODocFinIncasareChitanta::MasterIdAgentChange(ds::Field*) { RefreshAgentNumbers(); }

// FollowRegister must come first: RefreshReceiptSeries takes its agent from the register row that
// it leaves current.
void TFBODocFinIncasareChitanta::MasterIdCentralizatorCasaChange(ds::Field*)
{
    FollowRegister();
    RefreshReceiptSeries();
}

// With no receipt open the work point goes in as null. The parameter is set while the list is
// closed, so the next open uses it.
void TFBODocFinIncasareChitanta::ReopenAgents()
{
    auto* agents = Component<TQivClientDataSet>(QStringLiteral("qAgent"));
    const ds::DataSet* m = Master();
    agents->close();
    agents->paramByName(QStringLiteral("IdPunctLucru")).value =
        m->isActive() && !m->isEmpty() ? F(m, "IdPunctLucru")->value() : QVariant();
    if (ProgramConnection())
        agents->open();
}

// Reads the cash registers for the current receipt and stands on its own one. A missing receipt or
// an empty register is passed as 0, and the list then stays on whatever row it opened at.
void TFBODocFinIncasareChitanta::FollowRegister()
{
    auto* registers = Component<TQivClientDataSet>(QStringLiteral("qCentralizatorCasa"));
    const ds::DataSet* m = Master();
    const bool any = m->isActive() && !m->isEmpty();
    const QVariant own = any ? F(m, "IdCentralizatorCasa")->value() : QVariant();
    registers->close();
    registers->paramByName(QStringLiteral("IdSpatiu")).value = any ? F(m, "IdSpatiu")->value() : QVariant(0);
    registers->paramByName(QStringLiteral("IdCentralizatorCasa")).value = own.isNull() ? QVariant(0) : own;
    if (!ProgramConnection())
        return;
    registers->open();
    if (!own.isNull())
        registers->locate(QStringLiteral("IdCentralizatorCasa"), own);
}

// Builds the text shown for a register from number, day and total, two decimals. Missing parts
// become empty but the separating spaces stay: number 12 without a day and total 150 gives "12",
// two spaces, "150.00".
void TFBODocFinIncasareChitanta::qCentralizatorCasaCalcFields(ds::DataSet* DataSet)
{
    const ds::Field* day = F(DataSet, "Data");
    const ds::Field* total = F(DataSet, "ValoareTotala");
    F(DataSet, "Doc")->setAsString(F(DataSet, "Numar")->asString() + QLatin1Char(' ')
                                   + (day->isNull() ? QString() : day->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy")))
                                   + QLatin1Char(' ') + (total->isNull() ? QString() : QString::number(total->asFloat(), 'f', 2)));
}

// The receipt's own series goes along as a parameter, 0 when it has none. The agent comes from the
// current row of qCentralizatorCasa, not from the receipt, so that list must be positioned
// beforehand; with no register row the agent is null.
void TFBODocFinIncasareChitanta::RefreshReceiptSeries()
{
    auto* numbers = Component<TQivClientDataSet>(QStringLiteral("qSerieChitanta"));
    const ds::DataSet* registers = Component<ds::DataSet>(QStringLiteral("qCentralizatorCasa"));
    const ds::DataSet* m = Master();
    const bool any = m->isActive() && !m->isEmpty();
    numbers->close();
    numbers->paramByName(QStringLiteral("IdSpatiu")).value = any ? F(m, "IdSpatiu")->value() : QVariant(0);
    numbers->paramByName(QStringLiteral("IdSerieChitanta")).value =
        any && !F(m, "IdSerieChitanta")->isNull() ? F(m, "IdSerieChitanta")->value() : QVariant(0);
    numbers->paramByName(QStringLiteral("IdAgent")).value =
        registers->isActive() && !registers->isEmpty() ? F(registers, "IdAgent")->value() : QVariant();
    if (ProgramConnection())
        numbers->open();
}

// The list depends on the receipt as well as on the agent, so it is read again when either
// changes. Without a current receipt the keys are 0 and the agent is null.
void TFBODocFinIncasareChitanta::RefreshAgentNumbers()
{
    auto* numbers = Component<TQivClientDataSet>(QStringLiteral("qSerieAgent"));
    const ds::DataSet* m = Master();
    const bool any = m->isActive() && !m->isEmpty();
    numbers->close();
    numbers->paramByName(QStringLiteral("IdSpatiu")).value = any ? F(m, "IdSpatiu")->value() : QVariant(0);
    numbers->paramByName(QStringLiteral("IdAgent")).value = any ? F(m, "IdAgent")->value() : QVariant();
    numbers->paramByName(QStringLiteral("IdDocumentFinanciar")).value = any ? F(m, "IdDocumentFinanciar")->value() : QVariant(0);
    if (ProgramConnection())
        numbers->open();
}

// Lets the user pick an agent of the receipt's work point, starting from the text typed, if there
// is some. It does nothing on a receipt that cannot be edited, and cancelling leaves the agent and
// the series as they were.
void TFBODocFinIncasareChitanta::ChooseAgent(const QString& Typed)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || !IsEditable())
        return;
    auto* agents = Component<TQivClientDataSet>(QStringLiteral("qAgent"));
    ReopenAgents();
    if (!m_agentPicker)
        m_agentPicker = TFFLookupForm::Create1(this, true, QStringLiteral("Nume"), QStringLiteral("Agenti"), agents);
    // The typed text goes into the picker's filter before it opens, and the flag asks the picker
    // to keep it.
    if (!Typed.isEmpty()) {
        m_agentPicker->edFiltrare1->setText(Typed);
        m_agentPicker->KeepFilterText = true;
    }
    // Accepting an empty list is not a choice, as there would be no row to copy from.
    const bool chosen = RunModal(*m_agentPicker) == QDialog::Accepted && agents->isActive() && !agents->isEmpty();
    // The filter is removed from the shared agents list on cancel as well, before the early
    // return.
    agents->setFiltered(false);
    if (!chosen)
        return;
    EditIfBrowse(*m);
    F(m, "IdAgent")->setValue(F(agents, "IdPersoana")->value());
    F(m, "Agent")->setValue(F(agents, "Nume")->value());
    // The old series belongs to the former agent, so it is cleared before the new agent's numbers
    // are read.
    F(m, "IdSerieChitanta")->clear();
    RefreshAgentNumbers();
}

// Runs after the base has brought the lines in step with the master. Agent lists are read only in
// agent series mode, while the register and its series follow every receipt, register first.
void TFBODocFinIncasareChitanta::SyncMasterDetail()
{
    TFBODocFinanciarAlocare::SyncMasterDetail();
    if (m_agentSeries) {
        ReopenAgents();
        RefreshAgentNumbers();
    }
    FollowRegister();
    RefreshReceiptSeries();
}

// ------------------------------------------------------------------ lines and checks

void TFBODocFinIncasareChitanta::BOManager_MD_OnAddDetailChitanta()
{
    // Choosing the desk also settles the currency through MasterIdCasaChange, so lines wait until
    // there is one.
    if (F(Master(), "IdCasa")->isNull())
        RaiseError(QStringLiteral("Introduceti casa!"));
    BOManager_MD_OnAddDetailAlocare();
}

// Each numbering mode requires its own series field; with both modes off only the cash desk is
// required.
void TFBODocFinIncasareChitanta::CheckReceiptHead()
{
    const ds::DataSet* m = Master();
    if (F(m, "IdCasa")->isNull())
        RaiseError(QStringLiteral("Introduceti casa!"));
    if ((DocumentSeriesMode && F(m, "IdSerieDocument")->isNull()) || (m_agentSeries && F(m, "IdSerieChitanta")->isNull()))
        RaiseError(QStringLiteral("Alegeti o serie de chitanta!"));
}

void TFBODocFinIncasareChitanta::BOManager_M_OnCheckMaster()
{
    // The checks common to financial documents come first, so their errors are reported before the
    // receipt's own.
    TFBODocFinanciarAlocare::BOManager_M_OnCheckMaster();
    CheckReceiptHead();
}

// Takes a number only for a confirmed receipt in document series mode whose Numar is blank; spaces
// alone count as blank. Drafts use up no number, and a receipt that has one keeps it on later
// saves.
void TFBODocFinIncasareChitanta::NumberFromDocumentSeries()
{
    ds::DataSet* m = Master();
    if (!DocumentSeriesMode || !documents::FlagSet(m, "IsConfirmat") || !F(m, "Numar")->asString().trimmed().isEmpty())
        return;
    // The series' counter moves in a statement of its own: the receipt
    // keeps the number it took even when this save fails afterwards.
    db::Params p;
    p.set(QStringLiteral("@Tip"), QStringLiteral("DF"));
    p.set(QStringLiteral("@IdTipDocument"), F(m, "IdTipDocument")->value());
    p.set(QStringLiteral("@DataDoc"), F(m, "Data")->value());
    p.set(QStringLiteral("@IdSerieDocument"), F(m, "IdSerieDocument")->value());
    const QString number =
        RequireProgramConnection().callProcedure(QStringLiteral("_GetNextNrDocMax"), p).value(0, QStringLiteral("Numar")).toString();
    EditIfBrowse(*m);
    // A blank answer from the procedure starts the numbering at "1".
    F(m, "Numar")->setAsString(number.trimmed().isEmpty() ? QStringLiteral("1") : number);
    m->post();
}

void TFBODocFinIncasareChitanta::PrepareSave()
{
    // Pending edits are posted first, so that the confirmation flag and Numar are read from the
    // finished row. The number is taken before the base prepares the save, and so is part of what
    // it prepares.
    PostIfEditing(*Master());
    NumberFromDocumentSeries();
    TFBODocFinanciarAlocare::PrepareSave();
}

// The report receives only the receipt's two keys, as text; nothing is printed when no receipt is
// open.
void TFBODocFinIncasareChitanta::Print()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    DataModulePrintReport(QStringLiteral("FBODocFinanciarIncasareFF.rpt"),
                          {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocumentFinanciar")},
                          {F(m, "IdSpatiu")->asString(), F(m, "IdDocumentFinanciar")->asString()}, false);
}

} // namespace pv

#include "moc_BODocFinIncasareChitanta.cpp"
