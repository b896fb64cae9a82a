/*
 * Cancels an existing document through a new head that points to it by IdDocumentAnulat and shows
 * its lines without recalculating them. ChooseInitialDocument opens the list of candidates with
 * the parameters from BeforeInitialDocumentOpen, copies the choice to the head and loads the
 * lines. At the save the user is asked to confirm, and the chosen document is then checked once
 * more in the database. The head is marked confirmed from its creation, so several steps ask
 * whether it is new instead.
 */
#include "stock/cancellations/BODocAnulareIesire.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/format/FormatSettings.h"
#include "stock/cancellations/CancellationIds.h"
#include "stock/cancellations/SourceDocument.h"

namespace pv {

TFBODocAnulareIesire::TFBODocAnulareIesire(QObject* owner) : TFBODocSursaIesire(owner) {}

int TFBODocAnulareIesire::GetCancelledTipTran() { return CancelledTipTran; }

bool TFBODocAnulareIesire::MayCancelEarlierDays()
{
    return DictionaryUserActionRight(stock::RightCancelEarlierDays) > 0;
}

// Both tests are needed: once the head is posted its state is no longer Insert, but its update
// status stays Inserted until it is saved.
bool TFBODocAnulareIesire::IsNewHead() const
{
    const ds::DataSet* m = Master();
    return m->isActive() && !m->isEmpty()
           && (m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted);
}

// A cancellation can be edited only until it is saved.
bool TFBODocAnulareIesire::IsEditable() { return IsNewHead(); }

// These overrides are empty so that the base's totals and row calculations do not run over lines
// that belong to another document.
void TFBODocAnulareIesire::ResetTotals() {}
void TFBODocAnulareIesire::WriteTotals() {}
void TFBODocAnulareIesire::AddRowToTotals() {}
void TFBODocAnulareIesire::CalculValori() {}
void TFBODocAnulareIesire::CheckDuplicate() {}
void TFBODocAnulareIesire::RecalculateDetailRow() {}
// The lines shown are the cancelled document's: their values are its own.
void TFBODocAnulareIesire::WriteOwnRowsInTran() {}

void TFBODocAnulareIesire::NoLineChange() {}
bool TFBODocAnulareIesire::NoLineAllowed() { return false; }

void TFBODocAnulareIesire::BeforeInitialDocumentOpen()
{
    // When the same-day rule applies, the lower limit is the server's current date; otherwise it
    // is 1 January 1900, in practice no limit.
    ds::DataSet* list = DocumentInitial();
    // Today's documents only, unless the rule is off for the kind or the
    // user may cancel earlier days.
    const QDate from = SameDayOnly && !MayCancelEarlierDays() ? GetServerDate() : QDate(1900, 1, 1);
    if (RequireWorkPoint && Master()->fieldByName(QStringLiteral("IdPunctLucru"))->asInteger() == 0)
        RaiseError(QStringLiteral("Alegeti un punct de lucru!"));
    // Once lines are loaded, another document cannot be chosen on the same head.
    if (Detail()->isActive() && !Detail()->isEmpty())
        RaiseError(QStringLiteral("Nu puteti alage un document daca aveti produse in detailiu!"));
    stock::SetCandidateParams(*this, *list, GetCancelledTipTran(), RequireWorkPoint, from);
    // The same two refusals are passed again to the check in BOManager__BeforeUpdatesTran, since a
    // candidate may have been returned or taken over after the list was read.
    list->paramByName(QStringLiteral("FaraRetur")).value = RefuseReturned ? 1 : 0;
    list->paramByName(QStringLiteral("FaraPreluate")).value = RefuseTakenOver ? 1 : 0;
}

void TFBODocAnulareIesire::AfterInitialDocumentChosen() { stock::CopyFields(*DocumentInitial(), *Master(), CopiedFields); }

void TFBODocAnulareIesire::ChooseInitialDocument()
{
    ds::DataSet* list = DocumentInitial();
    // Closed first, so that the open below reads the candidates afresh with the new parameters. If
    // a check in between raises an error, the list stays closed.
    list->close();
    BeforeInitialDocumentOpen();
    list->open();
    if (PickFromDataSet(list, this, Translate(QStringLiteral("Document initial"))) != QDialog::Accepted
        || list->isEmpty())
        return;
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    const QDate date = list->fieldByName(QStringLiteral("DataDocument"))->asDateTime().date();
    m->fieldByName(QStringLiteral("NumarDocumentAnulat"))->setValue(list->fieldByName(QStringLiteral("NumarDocument"))->value());
    m->fieldByName(QStringLiteral("DataDocumentAnulat"))->setValue(QDateTime(date, QTime(0, 0)));
    m->fieldByName(QStringLiteral("IdDocumentAnulat"))->setValue(list->fieldByName(QStringLiteral("IdDocument"))->value());
    // IdDocumentAnulat is already set at this point, so MasterWorkPointValidate would refuse a
    // work point copied from the list. The flag lets it through until the lines are loaded.
    documents::GuardScope choosing(Choosing);
    AfterInitialDocumentChosen();
    SyncMasterDetail();
}

QString TFBODocAnulareIesire::ListCondition() const
{
    return QStringLiteral("where D.IdTipTran = :IdTipTran and DA.IdTipTran = :IdTipTranAnulat");
}

void TFBODocAnulareIesire::DataModuleCreate()
{
    TFBODocSursaIesire::DataModuleCreate();
    // Supplies the value of :IdTipTranAnulat, the parameter that ListCondition uses to match the
    // type of the cancelled document.
    Master()->paramByName(QStringLiteral("IdTipTranAnulat")).value = GetCancelledTipTran();
}

void TFBODocAnulareIesire::MasterCalcFields(ds::DataSet* DataSet)
{
    const ds::Field* number = DataSet->fieldByName(QStringLiteral("NumarDocumentAnulat"));
    const ds::Field* date = DataSet->fieldByName(QStringLiteral("DataDocumentAnulat"));
    // Number 125 gives "Numar 125 din " followed by the date in the short format. The text is
    // empty only when both number and date are missing.
    DataSet->fieldByName(QStringLiteral("DocumentAnulat"))
        ->setAsString(number->isNull() && date->isNull()
                          ? QString()
                          : QStringLiteral("Numar ") + number->asString() + QStringLiteral(" din ")
                                + date->asDateTime().date().toString(formatSettings().shortDateFormat));
}

// ------------------------------------------------------------------ events

void TFBODocAnulareIesire::BOManager_M_OnPutMasterId()
{
    TFBODocIn::BOManager_M_OnPutMasterId();
    // Set at creation, long before the save, which is why BOManager_MD_OnGoToDetail has to clear
    // ConfirmedOnEntry for a new head.
    Master()->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
    Master()->fieldByName(QStringLiteral("IsAnulat"))->setAsInteger(0);
    // Dated today from the start: a head is never posted without its date.
    if (Master()->fieldByName(QStringLiteral("DataDocument"))->isNull())
        Master()->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
}

void TFBODocAnulareIesire::BOManager_M_OnCheckMaster()
{
    TFBODoc::BOManager_M_OnCheckMaster();
    if (Master()->fieldByName(QStringLiteral("DataDocument"))->isNull())
        RaiseError(QStringLiteral("Introduceti data anularii!"));
}

void TFBODocAnulareIesire::BOManager_MD_OnGoToDetail()
{
    // The base step goes first, so the flag cleared below is not set again by it.
    // BOManager__BeforeUpdates reads that flag to decide whether to ask the user.
    TFBODoc::BOManager_MD_OnGoToDetail();
    // Born confirmed: a new cancellation takes the whole save road, not
    // the one of a document confirmed before it was opened.
    if (IsNewHead())
        ConfirmedOnEntry = false;
    stock::SyncWorkPoints(*this);
}

// Once a document is chosen the work point must stay the one it was chosen for, so a change is
// refused except while the choice itself is being copied.
void TFBODocAnulareIesire::MasterWorkPointValidate(ds::Field*)
{
    if (!Choosing && !Master()->fieldByName(QStringLiteral("IdDocumentAnulat"))->isNull())
        RaiseError(QStringLiteral("Nu puteti modifica partenerul daca ati ales un document initial!"));
}

void TFBODocAnulareIesire::BOManager__BeforeUpdates()
{
    // Only a new cancellation is asked about. Any answer but Yes stops the save before the base's
    // step runs, and a date cleared in the meantime is filled in again.
    if (!ConfirmedOnEntry) {
        if (TranslatedMessageDlg(QStringLiteral("Sunteti sigur ca vreti sa anulati documentul?"), MessageKind::Confirmation,
                                 MessageButtons::YesNo)
            != MessageButton::Yes)
            Abort();
        ds::DataSet* m = Master();
        EditIfBrowse(*m);
        if (m->fieldByName(QStringLiteral("DataDocument"))->isNull())
            m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    }
    TFBODocLife::BOManager__BeforeUpdates();
}

void TFBODocAnulareIesire::BOManager__BeforeUpdatesTran()
{
    TFBODocIn::BOManager__BeforeUpdatesTran();
    ds::DataSet* m = Master();
    EditIfBrowse(*m);
    // Copied after the base step, so a number assigned there is picked up, and posted so that the
    // head's update carries it.
    m->fieldByName(QStringLiteral("NumarDocument"))->setValue(m->fieldByName(QStringLiteral("Numar"))->value());
    m->post();
    // The cancelled document is locked and checked before the link is
    // written: of two sessions cancelling it, the second waits for the
    // first and is then refused.
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
    p.set(QStringLiteral("@IdDocumentAnulat"), m->fieldByName(QStringLiteral("IdDocumentAnulat"))->value());
    p.set(QStringLiteral("@IdTipTran"), m->fieldByName(QStringLiteral("IdTipTran"))->value());
    p.set(QStringLiteral("@RefuzaReturnat"), RefuseReturned ? 1 : 0);
    p.set(QStringLiteral("@RefuzaPreluat"), RefuseTakenOver ? 1 : 0);
    RequireProgramConnection().callProcedure(QStringLiteral("_AnulareDocumentVerifica"), p);
}

} // namespace pv

#include "moc_BODocAnulareIesire.cpp"
