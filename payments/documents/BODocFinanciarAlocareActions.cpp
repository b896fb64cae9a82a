// TFBODocFinanciarAlocare: promissory notes and their actions, the print,
// the cost-centre split and the document's attributes.

#include <QDir>
#include <QFileInfo>
#include "payments/documents/BODocFinanciarAlocare.h"
#include "framework/documents/FinancialDocumentForm.h"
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

// ------------------------------------------------------------------ promissory notes

bool TFBODocFinanciarAlocare::IsPromissoryNote() const
{
    const ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    const ds::Field* type = m->findField(QStringLiteral("IdTipDocBanca"));
    return type && !type->isNull() && type->asInteger() == payments::TipDocBancaBiletOrdin;
}

bool TFBODocFinanciarAlocare::HasAction(int action) const
{
    // Read from the stored rows and the pending ones alike, without moving
    // the visible action.
    ds::DataSet* actions = DocumentXActiune();
    // A closed action list also answers no, so a caller that acts on a missing action must first
    // test that the list is open.
    if (!actions->isActive())
        return false;
    ds::DataSet copy;
    copy.cloneCursor(*actions, true);
    for (copy.first(); !copy.eof(); copy.next())
        if (copy.fieldByName(QStringLiteral("IdActiuneDocument"))->asInteger() == action)
            return true;
    return false;
}

bool TFBODocFinanciarAlocare::CanDepositPromissoryNote()
{
    // The open test cannot be left to HasAction: on a closed list it returns false, and negated
    // below that would offer the deposit.
    if (!IsPromissoryNote() || !DocumentXActiune()->isActive())
        return false;
    return documents::FlagSet(Master(), "IsConfirmat") && !HasChanges() && !HasAction(payments::ActiuneDepunereBO);
}

// The collection comes second: it needs a deposit among the actions and no collection yet. With
// neither action recorded CanDepositPromissoryNote is the one that may say yes; with both recorded
// neither does.
bool TFBODocFinanciarAlocare::CanCollectPromissoryNote()
{
    if (!IsPromissoryNote() || !DocumentXActiune()->isActive())
        return false;
    return documents::FlagSet(Master(), "IsConfirmat") && !HasChanges() && HasAction(payments::ActiuneDepunereBO)
           && !HasAction(payments::ActiuneIncasareBO);
}

// Deposit and collection differ in the action's number and the question, and share everything else
// here. A No, or a calendar closed without a date, returns before the first change, so there is
// nothing to take back.
void TFBODocFinanciarAlocare::AddAction(int action, const QString& question)
{
    if (TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) != MessageButton::Yes)
        return;
    const QDate first = Master()->fieldByName(QStringLiteral("Data"))->asDateTime().date();
    // Only a date the user chose: a calendar closed without one ends here.
    const QDate day = PickDate(first, QDate());
    if (!day.isValid())
        return;
    TQivClientDataSet* actions = DocumentXActiune();
    try {
        actions->append();
        // The action points to its document by location, id and the type mark DF; the financial
        // document's id goes into IdDocPrimar.
        actions->fieldByName(QStringLiteral("IdSpatiu"))->setValue(Master()->fieldByName(QStringLiteral("IdSpatiu"))->value());
        actions->fieldByName(QStringLiteral("IdDocPrimar"))
            ->setValue(Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value());
        actions->fieldByName(QStringLiteral("TipDoc"))->setAsString(QStringLiteral("DF"));
        actions->fieldByName(QStringLiteral("IdDocumentActiune"))->setAsInteger(GetNextId(QStringLiteral("DocumentActiune")));
        actions->fieldByName(QStringLiteral("IdActiuneDocument"))->setAsInteger(action);
        actions->fieldByName(QStringLiteral("DataActiune"))->setValue(QDateTime(day, QTime(0, 0)));
        actions->post();
        // The save stands inside the try: when it is refused, the posted row is still pending and
        // would go out with the next save if it were not cancelled.
        Save();
    } catch (...) {
        // The cancel is the document's, not just the row's. The two Can tests ask for a document
        // without changes, so after them the action is all there is to drop.
        CancelChanges();
        throw;
    }
}

void TFBODocFinanciarAlocare::DepositPromissoryNote()
{
    AddAction(payments::ActiuneDepunereBO, QStringLiteral("Doriti sa depuneti la banca biletul la ordin?"));
}

void TFBODocFinanciarAlocare::CollectPromissoryNote()
{
    AddAction(payments::ActiuneIncasareBO, QStringLiteral("Doriti sa incasati/platiti la banca biletul la ordin?"));
}

// Works on the row the action list stands on. HasAction reads through a copy, so the test for a
// collection does not move that row before deleteRecord takes it.
void TFBODocFinanciarAlocare::DeleteAction()
{
    TQivClientDataSet* actions = DocumentXActiune();
    if (!actions->isActive() || actions->isEmpty())
        return;
    // A collection rests on its deposit: with both recorded, the collection has to be deleted
    // first, then the deposit. The refusal comes before the question.
    if (actions->fieldByName(QStringLiteral("IdActiuneDocument"))->asInteger() == payments::ActiuneDepunereBO
        && HasAction(payments::ActiuneIncasareBO))
        RaiseError(QStringLiteral("Nu puteti sterge depunerea inaintea incasarii!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti actiunea?"), MessageKind::Confirmation, MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    try {
        actions->deleteRecord();
        Save();
    } catch (...) {
        CancelChanges();
        throw;
    }
}

void TFBODocFinanciarAlocare::ShowOtherAllocations()
{
    // The query is closed before its parameters are set, so the open that follows reads the
    // current document and not the one shown last time.
    auto* other = Component<TQivClientDataSet>(QStringLiteral("qAlteAlocari"));
    other->close();
    other->paramByName(QStringLiteral("IdSpatiu")).value = Master()->fieldByName(QStringLiteral("IdSpatiu"))->value();
    other->paramByName(QStringLiteral("IdDocumentFinanciar")).value = Master()->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value();
    other->open();
    ShowDataSet(other, nullptr, QStringLiteral("Alocari ext"));
}

void TFBODocFinanciarAlocare::Print()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const QString name = ClassOrKindName(this);
    const payments::PaymentKind* kind = payments::PaymentKindByName(name);
    const QString file = FinancialDocumentForm(name, kind && kind->bank && kind->sens == 'O', DataModuleReportFolder());
    DataModulePrintReport(file, {QStringLiteral("@IdSpatiu"), QStringLiteral("@IdDocumentFinanciar")},
                          {m->fieldByName(QStringLiteral("IdSpatiu"))->asString(),
                           m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->asString()},
                          false);
}

// Rows enter the split while CostCentreInsertAllowed is set; AddCostCentreRow raises it around its
// append. Any other insert ends in Abort before a row exists.
void TFBODocFinanciarAlocare::DetailXCentruCostBeforeInsert(ds::DataSet*)
{
    if (!CostCentreInsertAllowed)
        Abort();
}

void TFBODocFinanciarAlocare::DetailXCentruCostAfterChange(ds::DataSet*) { RecalcCostCentreRest(); }

// The value follows the percentage: 12.5 typed on a document of 800 gives 800 * 12.5 / 100 = 100,
// rounded to four decimals. An empty, zero or negative percentage leaves the row's value as it
// stands.
void TFBODocFinanciarAlocare::DetailXCentruCostProcentChange(ds::Field* Sender)
{
    // A percentage typed gives the row its share of the document's value.
    if (Sender->isNull() || Sender->asMoney().toDouble() <= 0)
        return;
    const double value = moneyOf(Master()->fieldByName(QStringLiteral("ValDocument"))).toDouble();
    Sender->dataSet()->fieldByName(QStringLiteral("Valoare"))
        ->setAsMoney(Money::fromDouble(value * Sender->asMoney().toDouble() / 100).rounded(4));
}

// Adds up the split and keeps both results for CostCentreSplit and CostCentreRest. A document of
// 1000 with rows of 300 and 250 gives a split of 550 and a rest of 450; a split above the
// document's value gives a negative rest.
void TFBODocFinanciarAlocare::RecalcCostCentreRest()
{
    Money sum;
    TQivClientDataSet* split = DetailXCentruCost();
    // An unfiltered split that shows no row has nothing to add up.
    if (split->isActive() && (split->filtered() || !split->isEmpty())) {
        // A private copy keeps the visible row where it is.
        ds::DataSet copy;
        copy.cloneCursor(*split, true);
        for (copy.first(); !copy.eof(); copy.next())
            sum = sum + moneyOf(copy.fieldByName(QStringLiteral("Valoare")));
    }
    const bool any = Master()->isActive() && !Master()->isEmpty();
    m_costCentreSplit = sum;
    m_costCentreRest = (any ? moneyOf(Master()->fieldByName(QStringLiteral("ValDocument"))) : Money()) - sum;
}

// The position in the list is the level less one, so a gap keeps its empty name: active types with
// Ordine 1 and 3 give three names, the second empty. Empty names at the end are cut off.
QStringList TFBODocFinanciarAlocare::CostCentreLevels()
{
    QStringList names(4);
    if (!ProgramConnection())
        return names;
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select Ordine, Name from _C_TipCentruCost where IsActiv = 1 and Ordine between 1 and 4 order by Ordine"));
    // The query limits Ordine to 1 to 4, which keeps this index inside the four names; of two
    // types with the same Ordine the one read last stays.
    for (const auto& r : rs.rows)
        names[r[0].toInt() - 1] = r[1].toString();
    while (!names.isEmpty() && names.last().isEmpty())
        names.removeLast();
    return names;
}

void TFBODocFinanciarAlocare::AddCostCentreRow()
{
    TQivClientDataSet* split = DetailXCentruCost();
    if (!split->isActive())
        split->open();
    // A row still being edited is posted first, or its value would be missing from the rest
    // offered to the new one.
    PostIfEditing(*split);
    RecalcCostCentreRest();
    // The rest is taken before the append, since the split's change handler can work
    // m_costCentreRest out again while the new row is filled.
    const Money rest = m_costCentreRest;
    {
        documents::GuardScope allowed(CostCentreInsertAllowed);
        split->append();
    }
    ds::DataSet* m = Master();
    for (const char* key : {"IdSpatiu", "IdDocumentFinanciar"})
        split->fieldByName(QLatin1String(key))->setValue(m->fieldByName(QLatin1String(key))->value());
    split->fieldByName(QStringLiteral("IdDocumentFinanciarXCentruCost"))->setAsInteger(GetNextId(QStringLiteral("IdDocumentFinanciarXCentruCost")));
    split->fieldByName(QStringLiteral("IdTipCheltuiala"))->setAsInteger(payments::TipCheltuialaPlata);
    // With 550 of 1000 already split, the row starts at 450; with nothing left, or too much split,
    // its value stays unset.
    if (rest.toDouble() > 0)
        split->fieldByName(QStringLiteral("Valoare"))->setAsMoney(rest);
}

void TFBODocFinanciarAlocare::ShowCostCentres()
{
    if (!m_costCentres)
        m_costCentres = CreateForm<TFFDocFinanciarCentruCost>(this);
    ds::DataSet* m = Master();
    if (ProgramConnection()) {
        ds::DataSet* centres = Component<ds::DataSet>(QStringLiteral("CentreCost"));
        centres->close();
        centres->open();
    }
    const bool editable = m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
    m_costCentres->ShowSplit(*this, editable);
    // A split changed on a saved document marks it changed.
    if (editable && DetailXCentruCost()->changeCount() > 0)
        EditIfBrowse(*m);
}

void TFBODocFinanciarAlocare::AtributeDocumentBeforeInsertFin(ds::DataSet*) { Abort(); }

void TFBODocFinanciarAlocare::AtributeDocumentBeforeDeleteFin(ds::DataSet* DataSet)
{
    // Deleting an attribute clears its value; the stored value goes at the
    // next save.
    DataSet->edit();
    DataSet->fieldByName(QStringLiteral("Valoare"))->clear();
    DataSet->post();
    // The abort must follow the post: it stops the deletion itself, so the row stays in the list
    // with an empty value.
    Abort();
}

void TFBODocFinanciarAlocare::ShowAttributes()
{
    if (!m_attributes)
        m_attributes = CreateForm<TFFAttributeDocumentView>(this);
    const ds::DataSet* m = Master();
    // Read for the document as it is now (a new document has its key since
    // its first save), unless values typed are waiting for the save.
    TQivClientDataSet* attributes = AtributeDocument();
    // The query's own parameter tells for which document it was last read; when it differs from
    // the head's key, the rows belong to another document. With changes pending the read is
    // skipped, as it would lose them.
    if (ProgramConnection() && m->isActive() && !m->isEmpty() && attributes->changeCount() == 0
        && attributes->paramByName(QStringLiteral("IdDocumentFinanciar")).value != m->fieldByName(QStringLiteral("IdDocumentFinanciar"))->value())
        ReloadActions();
    const bool editable = m->isActive() && !m->isEmpty() && !documents::FlagSet(m, "IsConfirmat") && !documents::FlagSet(m, "IsAnulat");
    m_attributes->ShowAttributes(attributes, editable);
    // What was typed is kept for the save, however the dialog was closed.
    if (attributes->isActive())
        PostIfEditing(*attributes);
}

} // namespace pv
