/*
 * Runs a purchase request on top of the general document object: its states, approvers, lines, and
 * supplier offers. The rules measure a change of state from m_savedState, the state last loaded or
 * saved, not from what is on the screen. A save goes through BOManager__BeforeUpdatesRequest,
 * which asks and checks, then BOManager__AfterUpdatesTranRequest, which has the mails sent, then
 * BOManager__AfterUpdatesRequest, which moves m_savedState on. An offer gets its id on insert, is
 * posted when its supplier is chosen, and then receives its lines.
 */
#include "purchasing/requests/BOCerereAchizitie.h"

#include <QDialog>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/documents/DocumentHelpers.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FLookupForm.h"
#include "platform/db/Connection.h"
#include "purchasing/shared/CostCentreLevels.h"

namespace pv {

namespace request_detail {

ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QString::fromLatin1(name)); }
ds::Field* F(const ds::DataSet* d, const char* name) { return const_cast<ds::DataSet*>(d)->fieldByName(QString::fromLatin1(name)); }

} // namespace request_detail

using namespace request_detail;

TFBOCerereAchizitie::TFBOCerereAchizitie(QObject* owner) : TFBODoc(owner) {}

TQivClientDataSet* TFBOCerereAchizitie::Aprobari() const { return Component<TQivClientDataSet>(QStringLiteral("Aprobari")); }
TQivClientDataSet* TFBOCerereAchizitie::Oferte() const { return Component<TQivClientDataSet>(QStringLiteral("Oferte")); }
TQivClientDataSet* TFBOCerereAchizitie::OferteElem() const { return Component<TQivClientDataSet>(QStringLiteral("OferteElem")); }
ds::DataSet* TFBOCerereAchizitie::Products() const { return Component<ds::DataSet>(QStringLiteral("qProdus")); }

void TFBOCerereAchizitie::DataModuleCreate()
{
    TFBODoc::DataModuleCreate();
    // Emptied after the base has done its own set-up, so that the base cannot put the names back;
    // a procedure that is not found is passed over.
    for (const char* p : {"spTran", "spStoc", "AranjareRaft", "spAfterUpdatesTran"})
        if (auto* proc = Procedure(QString::fromLatin1(p)))
            proc->setProcedureName(QString());
}

void TFBOCerereAchizitie::BOManager__OnInitializeDictionary()
{
    TFBODoc::BOManager__OnInitializeDictionary();
    // Without a connection there is nothing to read the lists from, so they stay as they are.
    if (!ProgramConnection())
        return;
    // The lists the screen's boxes and grid cells pick from.
    QList<DataSetRef> lists;
    for (const char* name : {"qStare", "qPersoana", "qStareAprobare", "qFurnizorOferta"})
        lists << Component<ds::DataSet>(QString::fromLatin1(name));
    ReopenDataSets(lists, true);
}

QList<ds::DataSet*> TFBOCerereAchizitie::SideDataSets() const
{
    QList<ds::DataSet*> sides = TFBODoc::SideDataSets();
    sides << Aprobari() << Oferte() << OferteElem();
    return sides;
}

// Unlike SideDataSets, this adds the approvals but neither the offers nor their lines.
QList<ds::DataSet*> TFBOCerereAchizitie::SideDataSetsOfConfirmed() const
{
    QList<ds::DataSet*> sides = TFBODoc::SideDataSetsOfConfirmed();
    sides << Aprobari();
    return sides;
}

QString TFBOCerereAchizitie::GetMasterSQL()
{
    // The inner join drops a document that has no _CerereAchizitie row, while the left joins keep
    // a request without cost centres. The two %d take the location first, then the document.
    return QStringLiteral("select D.*, C.IdStare, C.IdPersoanaAprobare, C.ObservatiiAprobare, X.IdCentruCost1, X.IdCentruCost2, "
                          "X.IdCentruCost3, X.IdCentruCost4, C1.Name as CentruCost1, C2.Name as CentruCost2 from _Document D "
                          "inner join _CerereAchizitie C on C.IdSpatiu = D.IdSpatiu and C.IdDocument = D.IdDocument "
                          "left join _DocumentXCentruCost X on X.IdSpatiu = D.IdSpatiu and X.IdDocument = D.IdDocument "
                          "left join _C_CentruCost C1 on C1.IdCentruCost = X.IdCentruCost1 "
                          "left join _C_CentruCost C2 on C2.IdCentruCost = X.IdCentruCost2 "
                          "where D.IdSpatiu = %d and D.IdDocument = %d");
}

// ------------------------------------------------------------------ states

bool TFBOCerereAchizitie::TransitionAllowed(int saved, int next, bool approvedByUser)
{
    // Keeping the saved state is allowed from each state, even from Purchased, which otherwise
    // leads nowhere.
    if (next == saved)
        return true;
    // No branch leads to Purchased, so it cannot be chosen here. A cancelled request goes back to
    // InWork and has to pass through the approvals again. A code outside the list falls through to
    // false.
    switch (saved) {
    case InWork:
        return next == ToApprove || next == Cancelled;
    case ToApprove:
        return next == InWork || next == RequestApproved || next == Cancelled;
    case RequestApproved:
        return next == ToApprove || next == Cancelled || (next == PurchaseApproved && approvedByUser);
    case PurchaseApproved:
        return next == Cancelled;
    case Purchased:
        return false;
    case Cancelled:
        return next == InWork;
    }
    return false;
}

QString TFBOCerereAchizitie::StateName(int state)
{
    switch (state) {
    case Cancelled: return QStringLiteral("Anulat");
    case InWork: return QStringLiteral("In lucru");
    case ToApprove: return QStringLiteral("Spre aprobare");
    case RequestApproved: return QStringLiteral("Aprobat cerere");
    case PurchaseApproved: return QStringLiteral("Aprobat achizitie");
    case Purchased: return QStringLiteral("Achizitionat");
    }
    return QString::number(state);
}

void TFBOCerereAchizitie::StateGetText(ds::Field* Sender, QString& Text, bool)
{
    if (!Sender->isNull())
        Text = StateName(Sender->asInteger());
}

void TFBOCerereAchizitie::StateSetText(ds::Field* Sender, const QString& Text)
{
    // Goes through the codes -1 to 4 and compares names without regard to case or outer spaces, so
    // " in LUCRU " finds InWork. A state added outside this range would have to widen the loop.
    for (int s = -1; s <= 4; ++s)
        if (StateName(s).compare(Text.trimmed(), Qt::CaseInsensitive) == 0) {
            Sender->setAsInteger(s);
            return;
        }
    RaiseError(QStringLiteral("Stare necunoscuta: %1").arg(Text));
}

bool TFBOCerereAchizitie::UserApprovedOwnRow() const
{
    TQivClientDataSet* rows = Aprobari();
    if (!rows || !rows->isActive())
        return false;
    // The clone has a cursor of its own, so the search does not move the row the user stands on.
    ds::DataSet all;
    all.cloneCursor(*rows, true, false);
    // One row is enough: the signed-in user's own, with state 1. Approvals by other people do not
    // count.
    for (all.first(); !all.eof(); all.next())
        if (F(&all, "IdPersoana")->asInteger() == DictionaryUserId() && F(&all, "IdStare")->asInteger() == 1)
            return true;
    return false;
}

void TFBOCerereAchizitie::MasterIdStareValidate(ds::Field* Sender)
{
    // A null state counts as 0, as it does in MasterAfterScrollRequest.
    const int next = Sender->isNull() ? 0 : Sender->asInteger();
    // Tested before the general rule so that the user learns what is lacking. This is also why
    // TransitionAllowed can be given true below.
    if (next == PurchaseApproved && m_savedState == RequestApproved && !UserApprovedOwnRow())
        RaiseError(QStringLiteral("Inainte de a aproba achizitia trebuie sa aprobati in dreapta la persoane aprobare achizitie!"));
    // Measured from the saved state, so steps cannot be chained without saving: from a saved
    // InWork, ToApprove passes, but choosing RequestApproved next is still refused.
    if (!TransitionAllowed(m_savedState, next, true))
        RaiseError(QStringLiteral("Nu puteti modifica in aceasta stare!"));
}

void TFBOCerereAchizitie::MasterIdStareChange(ds::Field* Sender)
{
    ds::DataSet* m = Master();
    const int state = Sender->asInteger();
    // Both flags are written at each change, so leaving a state also clears its flag: going from
    // PurchaseApproved to Cancelled sets IsAnulat to 1 and IsConfirmat to 0.
    F(m, "IsAnulat")->setAsInteger(state == Cancelled ? 1 : 0);
    F(m, "IsConfirmat")->setAsInteger(state == PurchaseApproved ? 1 : 0);
}

void TFBOCerereAchizitie::MasterAfterScrollRequest(ds::DataSet* DataSet)
{
    // The starting point of the transition rules, taken again for each row; an empty set or a null
    // state gives 0.
    m_savedState = DataSet->isEmpty() || F(DataSet, "IdStare")->isNull() ? 0 : F(DataSet, "IdStare")->asInteger();
}

bool TFBOCerereAchizitie::IsInitiator() const
{
    const ds::Field* op = F(Master(), "IdOperator");
    // A request with no operator yet counts as the current user's own.
    return op->isNull() || op->asInteger() == DictionaryUserId();
}

bool TFBOCerereAchizitie::HeaderEditable() const
{
    const ds::DataSet* m = Master();
    // A new row not yet posted may leave the set empty, hence the test for Insert. The saved state
    // decides, so the header stays editable after ToApprove is chosen, until the save.
    return m->isActive() && (!m->isEmpty() || m->state() == ds::DataSetState::Insert) && m_savedState == InWork && IsInitiator();
}

QString TFBOCerereAchizitie::CostCentreTypeName(int Level)
{
    return CostCentreTypeNameOfLevel(qTipCentruCost(), Level);
}

bool TFBOCerereAchizitie::ChooseCostCentre(int Level)
{
    ds::DataSet* m = Master();
    // Refused without a message; a missing date, by contrast, raises one.
    if (!HeaderEditable())
        return false;
    // The centres offered are those of the version valid on the request's date.
    if (F(m, "DataDocument")->isNull())
        RaiseError(QStringLiteral("Alegeti data cerererii!"));
    // Loaded again at each choice, since the date may have changed since the last one.
    ReloadCostCentreLists();
    return ChooseCostCentreOfLevel(this, m_costCentrePicker, qTipCentruCost(), CentruCost(), m, Level);
}

// ------------------------------------------------------------------ new rows and checks

void TFBOCerereAchizitie::BOManager_M_OnPutMasterIdRequest()
{
    // The base handler runs first and the request's own starting values are laid over the new row.
    BOManager_M_OnPutMasterId();
    ds::DataSet* m = Master();
    F(m, "IdStare")->setAsInteger(InWork);
    F(m, "DataDocument")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    F(m, "ValDocument")->setAsMoney(Money());
    // Set by hand, since a new row has no saved state: the rules then treat it as a request saved
    // InWork.
    m_savedState = InWork;
}

void TFBOCerereAchizitie::BOManager_M_OnCheckMasterRequest()
{
    ds::DataSet* m = Master();
    if (F(m, "DataDocument")->isNull())
        RaiseError(QStringLiteral("Alegeti o data!"));
    // An approver is required just for the step to ToApprove; a request still InWork can be saved
    // without one.
    if (F(m, "IdStare")->asInteger() == ToApprove && F(m, "IdPersoanaAprobare")->isNull())
        RaiseError(QStringLiteral("Alegeti persoana care aproba cererea!"));
}

void TFBOCerereAchizitie::BOManager_MD_OnPutDetailIdRequest()
{
    BOManager_MD_OnPutDetailId();
    ds::DataSet* d = Detail();
    // Quantity and price start at 1, so a new line already passes those two checks of
    // BOManager_MD_OnCheckDetailRequest; the article is still to be chosen.
    F(d, "CantDoc")->setAsMoney(Money::fromInt(1));
    F(d, "Cant")->setAsMoney(Money::fromInt(1));
    F(d, "PretDoc")->setAsMoney(Money::fromInt(1));
    F(d, "PretCuDisc")->setAsMoney(Money::fromInt(1));
    F(d, "IdStareElement")->setAsInteger(0);
    F(d, "IdGestiune")->setAsInteger(1);
}

void TFBOCerereAchizitie::BOManager_MD_OnCheckDetailRequest()
{
    ds::DataSet* d = Detail();
    if (F(d, "IdProdus")->isNull())
        RaiseError(QStringLiteral("Introduceti un articol!"));
    // Null, zero and negative are all refused, for the quantity and for the price below.
    if (F(d, "CantDoc")->isNull() || F(d, "CantDoc")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti o cantitate pozitiva!"));
    if (F(d, "PretDoc")->isNull() || F(d, "PretDoc")->asMoney() <= Money())
        RaiseError(QStringLiteral("Introduceti un pret estimat pozitiv!"));
}

void TFBOCerereAchizitie::BOManager_MD_OnAddDetailRequest()
{
    ds::DataSet* products = Products();
    if (!products->isActive())
        products->open();
    // Made at the first use and kept in m_picker for the following lines.
    if (!m_picker)
        m_picker = TFFLookupForm::Create1(this, true, QStringLiteral("Nume"), Translate(QStringLiteral("Articole")), products);
    // Left before the lines are touched, so a cancelled choice adds no empty line.
    if (RunModal(*m_picker) != QDialog::Accepted || products->isEmpty())
        return;
    ds::DataSet* d = Detail();
    PostIfEditing(*Master());
    {
        // The guard covers posting the previous line and the append, and ends before the article
        // is written, so the field changes below run without it.
        documents::GuardScope guard(LineEditGuard);
        PostIfEditing(*d);
        d->append();
    }
    F(d, "IdProdus")->setValue(F(products, "IdProdus")->value());
    F(d, "Produs")->setValue(F(products, "Nume")->value());
}

void TFBOCerereAchizitie::DetailPretDocChangeRequest(ds::Field* Sender)
{
    // A request has no discount, so the discounted price follows the estimated one.
    Detail()->fieldByName(QStringLiteral("PretCuDisc"))->setValue(Sender->value());
}

bool TFBOCerereAchizitie::CanInsertDetail()
{
    ds::DataSet* m = Master();
    // Stricter than HeaderEditable: the state on the screen must be InWork as well, so lines are
    // closed as soon as ToApprove is chosen, before the save.
    return m->isActive() && !m->isEmpty() && m_savedState == InWork && F(m, "IdStare")->asInteger() == InWork && IsInitiator();
}

bool TFBOCerereAchizitie::CanDeleteDetail() { return CanInsertDetail() && Detail()->isActive() && !Detail()->isEmpty(); }
bool TFBOCerereAchizitie::CanModifyDetail() { return CanDeleteDetail(); }

// ------------------------------------------------------------------ totals and numbering

void TFBOCerereAchizitie::ResetTotals() { m_total = Money(); }

void TFBOCerereAchizitie::AddRowToTotals()
{
    ds::DataSet* d = Detail();
    // Adds the line the cursor stands on, rounded before it is summed: 1.5 x 2.3333 = 3.49995 adds
    // 3.5. ResetTotals must have cleared m_total before the first line.
    m_total += (ds::moneyOf(d, "CantDoc") * ds::moneyOf(d, "PretDoc")).rounded(4);
}

void TFBOCerereAchizitie::WriteTotals()
{
    ds::DataSet* m = Master();
    // The master may be just browsed when the totals arrive, and a field can be written only in an
    // edit.
    EditIfBrowse(*m);
    F(m, "ValDocument")->setAsMoney(m_total);
}

void TFBOCerereAchizitie::DetailAfterPostRequest(ds::DataSet* DataSet)
{
    DetailAfterPost(DataSet);
    // Comes after the base handler, so the total is computed with the line already posted.
    CalculValori();
}

void TFBOCerereAchizitie::AssignNumberOnConfirm()
{
    // Numbered when it goes to approval.
    ds::DataSet* m = Master();
    // A request that already has a number keeps it, so one sent back to InWork and then to
    // approval again does not use up another.
    if (F(m, "IdStare")->asInteger() != ToApprove || !F(m, "Numar")->isNull())
        return;
    EditIfBrowse(*m);
    const int number = GetNextDocNumber(QStringLiteral("NrCerereAchizitie"));
    F(m, "Numar")->setAsString(QString::number(number));
    // A document number typed by the user is kept; the counter's number fills it only when blank.
    if (F(m, "NumarDocument")->asString().trimmed().isEmpty())
        F(m, "NumarDocument")->setAsString(QString::number(number));
    m->post();
}

// ------------------------------------------------------------------ save and mail

void TFBOCerereAchizitie::BOManager__BeforeUpdatesRequest()
{
    ds::DataSet* m = Master();
    // Posted first, so that the comparison below reads the state the user last chose.
    PostIfEditing(*m);
    // Remembered for BOManager__AfterUpdatesTranRequest, which sends mails only after a change of
    // state.
    m_stateChanged = F(m, "IdStare")->asInteger() != m_savedState;
    if (m_stateChanged
        && TranslatedMessageDlg(QStringLiteral("Ati modificat starea cererii! \nDaca salvati, se vor trimite emailuri de informare "
                                               "pentru toti cei implicati.\n\nDoriti sa continuati?"),
                                MessageKind::Confirmation, MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    // Offers are saved complete: a supplier, and a price and quantity on
    // every line.
    CheckOffers();
    // A request "confirmed" by the approval of its purchase may still be
    // cancelled: its state machine, not the confirmation, says what is saved.
    ConfirmedOnEntry = false;
    // Called last: an answer other than Yes, or an incomplete offer, stops the save before the
    // base begins, and the base finds ConfirmedOnEntry already cleared.
    BOManager__BeforeUpdates();
}

void TFBOCerereAchizitie::BOManager__AfterUpdatesTranRequest()
{
    BOManager__AfterUpdatesTran();
    // A save that leaves the state as it was sends nobody a mail.
    if (!m_stateChanged)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), CurrentIdSpatiu());
    p.set(QStringLiteral("@IdDocument"), CurrentIdDocument());
    RequireProgramConnection().callProcedure(QStringLiteral("_CerereAchizitieEmail"), p);
}

void TFBOCerereAchizitie::BOManager__AfterUpdatesRequest()
{
    BOManager__AfterUpdates();
    // From here on transitions start from the new state. A save that fails earlier does not reach
    // this line, so the old state stays the starting point.
    m_savedState = F(Master(), "IdStare")->asInteger();
    m_stateChanged = false;
}

// ------------------------------------------------------------------ approvers and offers

void TFBOCerereAchizitie::AprobariAfterInsert(ds::DataSet* DataSet)
{
    // The keys tie the approver to the current request; state 0 means not yet approved, as
    // UserApprovedOwnRow looks for 1.
    F(DataSet, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(DataSet, "IdDocument")->setValue(F(Master(), "IdDocument")->value());
    F(DataSet, "IdStare")->setAsInteger(0);
}

void TFBOCerereAchizitie::AprobariBeforePost(ds::DataSet* DataSet)
{
    if (F(DataSet, "IdPersoana")->isNull())
        RaiseError(QStringLiteral("Alegeti persoana aprobare cerere!"));
}

void TFBOCerereAchizitie::AprobariIdStareValidate(ds::Field* Sender)
{
    // Only the approver it names, and only while the request awaits the
    // approval of the purchase; any other change is dropped.
    ds::DataSet* rows = Sender->dataSet();
    // AprobariAfterInsert itself writes the state of a new row, and that must pass whoever the
    // user is.
    if (rows->state() == ds::DataSetState::Insert)
        return;
    if (F(Master(), "IdStare")->asInteger() != RequestApproved || F(rows, "IdPersoana")->asInteger() != DictionaryUserId())
        Abort();
}

void TFBOCerereAchizitie::OferteIdFurnizorChange(ds::Field* Sender)
{
    // A new offer is made once its supplier is chosen: its lines follow.
    ds::DataSet* offers = Sender->dataSet();
    // Posting leads to OferteAfterPost, which makes the lines. An offer that is already posted is
    // just edited, so a later change of supplier does not post it here.
    if (offers->state() == ds::DataSetState::Insert && !Sender->isNull())
        offers->post();
}

void TFBOCerereAchizitie::OferteAfterInsert(ds::DataSet* DataSet)
{
    // The id is taken at insert, before the post, because FollowCurrentOffer filters by it and the
    // lines carry it; it also serves as the offer's first number.
    const int id = GetNextId(QStringLiteral("OfertaFurnizor"));
    F(DataSet, "IdSpatiu")->setAsInteger(documents::InstallationLocation());
    F(DataSet, "IdOfertaFurnizor")->setAsInteger(id);
    F(DataSet, "Numar")->setAsInteger(id);
    F(DataSet, "Data")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
}

// A new offer, posted, gets one line per request line.
void TFBOCerereAchizitie::OferteAfterPost(ds::DataSet* DataSet)
{
    // A new offer gets a line per request line, its price to be typed.
    const int id = F(DataSet, "IdOfertaFurnizor")->asInteger();
    TQivClientDataSet* lines = OferteElem();
    ds::DataSet existing;
    existing.cloneCursor(*lines, true, false);
    // Later posts of the same offer come here too; one line found means the lines were already
    // made, and a second set would double them.
    if (existing.locate(QStringLiteral("IdOferta"), id))
        return;
    ds::DataSet* m = Master();
    // Holds off the price and quantity checks while the lines are filled by code, not typed.
    documents::GuardScope creating(m_creatingOffer);
    ds::DataSet all;
    // Walks a clone of the request's lines, leaving the user's current line where it is.
    all.cloneCursor(*Detail(), true, false);
    for (all.first(); !all.eof(); all.next()) {
        lines->append();
        F(lines, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
        F(lines, "IdDocument")->setValue(F(m, "IdDocument")->value());
        F(lines, "IdElemDocument")->setValue(F(&all, "IdElemDocument")->value());
        F(lines, "IdOferta")->setAsInteger(id);
        // Money keeps four decimals in its raw value, so the division leaves whole units: 3 is
        // 30000 / 10000 = 3, and 2.5 gives 2.
        F(lines, "Cant")->setAsInteger(int(F(&all, "CantDoc")->asMoney().raw() / 10000));
        F(lines, "Produs")->setValue(F(&all, "Produs")->value());
        lines->post();
    }
}

void TFBOCerereAchizitie::OferteElemPretValidate(ds::Field* Sender)
{
    // Null passes, as a new offer line has no price yet; CheckOffers refuses it at the save.
    if (!m_creatingOffer && !Sender->isNull() && Sender->asMoney() < Money())
        RaiseError(QStringLiteral("Alegeti un pret pozitiv!"));
}

void TFBOCerereAchizitie::OferteElemCantValidate(ds::Field* Sender)
{
    // Here zero is refused as well, unlike for the price.
    if (!m_creatingOffer && !Sender->isNull() && Sender->asMoney() <= Money())
        RaiseError(QStringLiteral("Alegeti o cantitate pozitiva!"));
}

void TFBOCerereAchizitie::OpenOffers()
{
    // The request is saved first, so offers are made from stored lines; if the save raises, the
    // filter is not touched.
    Save();
    FollowCurrentOffer();
}

void TFBOCerereAchizitie::FollowCurrentOffer()
{
    TQivClientDataSet* offers = Oferte();
    TQivClientDataSet* lines = OferteElem();
    if (!lines->isActive())
        return;
    const bool none = !offers->isActive() || offers->isEmpty() || F(offers, "IdOfertaFurnizor")->isNull();
    // With no current offer the filter names an id that stands for none, so lines of another offer
    // do not show. The id is written into the text, so this must run again whenever the current
    // offer changes.
    lines->setFilter(QStringLiteral("IdOferta = ") + (none ? QStringLiteral("-2147483647") : F(offers, "IdOfertaFurnizor")->asString()));
    lines->setFiltered(true);
}

void TFBOCerereAchizitie::AppendOffer()
{
    TQivClientDataSet* offers = Oferte();
    if (!offers->isActive())
        return;
    // The offer being edited is posted before a new one starts, so its changes are not lost.
    PostIfEditing(*offers);
    offers->append();
    // The new offer already has its id, so the lines made at its post fall within the filter.
    FollowCurrentOffer();
}

void TFBOCerereAchizitie::DeleteOffer()
{
    TQivClientDataSet* offers = Oferte();
    if (!offers->isActive() || offers->isEmpty())
        return;
    // An offer not yet posted has no lines, since they are made after the post; cancelling is
    // enough.
    if (offers->state() == ds::DataSetState::Insert) {
        offers->cancel();
        FollowCurrentOffer();
        return;
    }
    // Its lines first, then the offer.
    FollowCurrentOffer();
    TQivClientDataSet* lines = OferteElem();
    // Empties the set as filtered, so it relies on FollowCurrentOffer just above: without the
    // filter, the lines of the other offers would go too.
    while (!lines->isEmpty()) {
        lines->first();
        lines->deleteRecord();
    }
    offers->deleteRecord();
    FollowCurrentOffer();
}

void TFBOCerereAchizitie::CloseOffers()
{
    PostIfEditing(*Oferte());
    PostIfEditing(*OferteElem());
    // Raises before the filter is dropped, so the user stays on the current offer's lines and can
    // complete them.
    CheckOffers();
    // The filter goes before the save, so the set is whole again once the offers are closed.
    OferteElem()->setFiltered(false);
    Save();
}

void TFBOCerereAchizitie::CheckOffers()
{
    // Both checks walk clones and leave the user's rows in place. They look for null alone, as
    // signs are checked while typing, and stop at the first gap. CloseOffers calls this, and so
    // does each save, so an incomplete offer holds back the whole request.
    ds::DataSet offers;
    offers.cloneCursor(*Oferte(), true, false);
    for (offers.first(); !offers.eof(); offers.next())
        if (F(&offers, "IdFurnizor")->isNull())
            RaiseError(QStringLiteral("Alegeti furnizorul!"));
    ds::DataSet lines;
    lines.cloneCursor(*OferteElem(), true, false);
    for (lines.first(); !lines.eof(); lines.next()) {
        if (F(&lines, "Pret")->isNull())
            RaiseError(QStringLiteral("Introduceti pretul ofertei!"));
        if (F(&lines, "Cant")->isNull())
            RaiseError(QStringLiteral("Introduceti cantitatea din oferta!"));
    }
}

} // namespace pv

#include "moc_BOCerereAchizitie.cpp"
