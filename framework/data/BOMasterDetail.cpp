/*
 * Moves a master list and the lines of its current record between list mode and detail mode. Most
 * operations fire an event of BOManager(), and the BOManager_MD_ handlers at the end do the
 * default work when bound to those events, often calling back into the virtual operations.
 * Entering a document thus runs GoToDetail, its handler, SyncMasterDetail and
 * SyncDetailWithMaster, and sets InDetail last. That flag, with AddingMaster, Cancelling and
 * ScrollAllowed, decides whether Master may leave its record. Opening one document and the list
 * filter go through the masterlist functions shared with the single-list base.
 */
#include "framework/data/BOMasterDetail.h"
#include "framework/data/PrintMaster.h"

#include <QDir>
#include <QFileInfo>

#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/Resource.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

// Restores a flag when the scope ends, also on an error.
struct FlagScope {
    bool& flag;
    bool restore;
    // The flag ends at `after`, a value fixed by the caller, not at what it held before. Two
    // nested scopes on one flag would therefore leave it at the inner one's `after` while the
    // outer scope still runs.
    FlagScope(bool& f, bool during, bool after) : flag(f), restore(after) { flag = during; }
    ~FlagScope() { flag = restore; }
};

// A missing field and a null both count as "not one", so callers can ask about fields that some
// masters do not have. The test is for exactly 1: a field holding 2 gives false.
bool isOne(const ds::DataSet* ds, const char* name)
{
    const ds::Field* f = ds->findField(QLatin1String(name));
    if (!f || f->isNull())
        return false;
    return f->asInteger() == 1;
}

} // namespace

TFBOMasterDetail::TFBOMasterDetail(QObject* owner) : TFBO(owner) {}

// The accessors find their component by a fixed name at each call and keep no pointer here, so a
// resource must use exactly these names.
TQivQuery* TFBOMasterDetail::qMaster() const { return Component<TQivQuery>(QStringLiteral("qMaster")); }
ds::Provider* TFBOMasterDetail::pMaster() const { return Component<ds::Provider>(QStringLiteral("pMaster")); }
ds::DataSet* TFBOMasterDetail::Master() const { return Component<ds::DataSet>(QStringLiteral("Master")); }
TProviderUpdateSQL* TFBOMasterDetail::uMaster() const
{
    return Component<TProviderUpdateSQL>(QStringLiteral("uMaster"));
}
TQivQuery* TFBOMasterDetail::qDetail() const { return Component<TQivQuery>(QStringLiteral("qDetail")); }
ds::Provider* TFBOMasterDetail::pDetail() const { return Component<ds::Provider>(QStringLiteral("pDetail")); }
ds::DataSet* TFBOMasterDetail::Detail() const { return Component<ds::DataSet>(QStringLiteral("Detail")); }
TProviderUpdateSQL* TFBOMasterDetail::uDetail() const
{
    return Component<TProviderUpdateSQL>(QStringLiteral("uDetail"));
}
TFilterClientDataset* TFBOMasterDetail::Filter() const { return masterlist::FilterOf(this); }

void TFBOMasterDetail::DataModuleCreate()
{
    TFBO::DataModuleCreate();
    AddingMaster = false;
    Recalculating = false;
    RecalcDisabled = false;
    ScrollAllowed = false;
    // The lines take the parameters of their query, fed from the master.
    if (Detail()->params().isEmpty() && !qDetail()->SQL().join(QString()).trimmed().isEmpty())
        Detail()->fetchParams();
}

// ------------------------------------------------------------------ virtual operations

void TFBOMasterDetail::EmptyDetail() { TBOManager::Fire(BOManager()->_MD_OnEmptyDetail); }
void TFBOMasterDetail::CheckMaster() { TBOManager::Fire(BOManager()->_M_OnCheckMaster); }
void TFBOMasterDetail::CheckDetail() { TBOManager::Fire(BOManager()->_MD_OnCheckDetail); }
void TFBOMasterDetail::PutMasterId() { TBOManager::Fire(BOManager()->_M_OnPutMasterId); }

void TFBOMasterDetail::RecalculateDetails()
{
    // Leaves before the hook below, so RecalcDisabled suppresses BeforeRecalculateDetails too;
    // closed lines, by contrast, still let the hook run.
    if (RecalcDisabled)
        return;
    BeforeRecalculateDetails();
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return;
    // Taken before the loop moves the cursor, which ends past the last line.
    const int remembered = d->recNo();
    d->disableControls();
    Recalculating = true;
    // A destructor does the clean-up because RecalculateDetailRow may throw: the controls would
    // otherwise stay disabled and Recalculating stuck at true. On the normal path it runs after
    // the position is restored, so the controls are enabled again on the final line.
    struct Done {
        ds::DataSet* d;
        bool& flag;
        ~Done()
        {
            d->enableControls();
            flag = false;
        }
    } done{d, Recalculating};
    d->first();
    while (!d->eof()) {
        RecalculateDetailRow();
        d->next();
    }
    const int count = d->recordCount();
    if (count > 0) {
        if (remembered > 0 && remembered <= count)
            d->setRecNo(remembered);
        else if (remembered > count)
            d->last();
    }
}

void TFBOMasterDetail::RecalculateDetailRow() {}
void TFBOMasterDetail::BeforeRecalculateDetails() {}
QString TFBOMasterDetail::GetMasterSQL() { return QString(); }

// The mode flags change only after the event returns. A handler that aborts, as
// BOManager_MD_OnGoToDetail does on an empty list, leaves the object in the mode it was in.
void TFBOMasterDetail::GoToDetail()
{
    TBOManager::Fire(BOManager()->_MD_OnGoToDetail);
    InDetail = true;
    ListMode = false;
}

// InDetail is still true while the handler asks about pending changes, so MasterBeforeScroll keeps
// guarding the open document until the question is settled.
void TFBOMasterDetail::GoToMaster()
{
    TBOManager::Fire(BOManager()->_MD_OnGoToMaster);
    InDetail = false;
    ListMode = true;
}

void TFBOMasterDetail::SyncMasterDetail() { TBOManager::Fire(BOManager()->_MD_OnSyncMasterDetail); }
void TFBOMasterDetail::AddMaster() { TBOManager::Fire(BOManager()->_MD_OnAddMaster); }
void TFBOMasterDetail::BeforeGoToDetail() {}
void TFBOMasterDetail::AddDetail()
{
    // Without a handler of its own, "Adauga" on the lines starts an empty
    // line to be typed in the grid, as Insert in the lines' grid does.
    if (!TBOManager::Fire(BOManager()->_MD_OnAddDetail) && Detail() && Detail()->isActive())
        Detail()->append();
}
void TFBOMasterDetail::DeleteDetail()
{
    // Without a handler of its own, "Sterge" on the lines drops the current
    // line: one not posted yet is given up, a posted one deleted.
    if (TBOManager::Fire(BOManager()->_MD_OnDeleteDetail))
        return;
    ds::DataSet* d = Detail();
    if (!d || !d->isActive())
        return;
    if (d->state() == ds::DataSetState::Insert)
        d->cancel();
    else if (!d->isEmpty())
        d->deleteRecord();
}
void TFBOMasterDetail::ModifyDetail() { TBOManager::Fire(BOManager()->_MD_OnModifyDetail); }

// The fallback of the CanInsert, CanDelete and CanModify questions. `needsLines` is false for
// inserting, since a first line must be possible while there are none.
bool TFBOMasterDetail::defaultLineRule(bool needsLines)
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    if (needsLines && (!d->isActive() || d->isEmpty()))
        return false;
    if (!m->isActive())
        return false;
    // Only a document not saved yet takes line changes by default.
    const bool inserting = m->state() == ds::DataSetState::Insert;
    // A master being typed passes at once. One already posted to the dataset but not yet sent
    // still has the status Inserted and passes too, while a record read from the server does not.
    // The empty check comes first, so no status is asked for without a record.
    if (!inserting && (m->isEmpty() || m->updateStatus() != ds::UpdateStatus::Inserted))
        return false;
    // Both sides must agree: two true or two false values pass, a mixed pair refuses.
    if (DictionaryIsHeadOffice() != BOManager()->IsHeadOffice())
        return false;
    return RightsLevel() >= 1;
}

// An assigned handler decides alone, and its true or false is final; the default rule is not
// combined with it. The insert, modify and view questions work the same way.
bool TFBOMasterDetail::CanDeleteDetail()
{
    if (BOManager()->_MD_OnCanDeleteDetail)
        return BOManager()->_MD_OnCanDeleteDetail();
    return defaultLineRule(true);
}

bool TFBOMasterDetail::CanInsertDetail()
{
    if (BOManager()->_MD_OnCanInsertDetail)
        return BOManager()->_MD_OnCanInsertDetail();
    return defaultLineRule(false);
}

bool TFBOMasterDetail::CanModifyDetail()
{
    if (BOManager()->_MD_OnCanModifyDetail)
        return BOManager()->_MD_OnCanModifyDetail();
    return defaultLineRule(true);
}

bool TFBOMasterDetail::CanViewDetail()
{
    if (BOManager()->_MD_OnCanViewDetail)
        return BOManager()->_MD_OnCanViewDetail();
    return Master()->isActive() && !Master()->isEmpty();
}

void TFBOMasterDetail::CalculValori() { TBOManager::Fire(BOManager()->_MD_OnCalculValori); }
void TFBOMasterDetail::LockDocument() {}
void TFBOMasterDetail::UnlockDocument() {}

// Either field equal to 1 closes the document to editing. A master without these fields, or with
// nulls in them, counts as editable.
bool TFBOMasterDetail::IsEditable()
{
    return !isOne(Master(), "IsConfirmat") && !isOne(Master(), "IsAnulat");
}

void TFBOMasterDetail::ShowAccountingNote() {}
void TFBOMasterDetail::ShowPostingModel() {}
void TFBOMasterDetail::DeleteMaster() { Master()->deleteRecord(); }
bool TFBOMasterDetail::ReturnFalse() { return false; }

void TFBOMasterDetail::CheckCanChangeLocation()
{
    TFBO::CheckCanChangeLocation();
    if (InDetail)
        RaiseError(QStringLiteral("Nu puteti modifica locatia daca sunteti in detaliul unui document!"));
}

QString TFBOMasterDetail::GetFilterDescription() { return masterlist::FilterDescription(this); }

QString TFBOMasterDetail::ReportFileName(const QString& reportFolder) const
{
    const QDir folder(reportFolder);
    // A kind's own report is named after the kind; else it prints its class's.
    const QString byKind = folder.filePath(ClassOrKindName(this) + QStringLiteral(".rpt"));
    if (QFileInfo::exists(byKind))
        return byKind;
    const QString byClass = folder.filePath(ShortClassName(metaObject()) + QStringLiteral(".rpt"));
    if (QFileInfo::exists(byClass))
        return byClass;
    const QString byName = folder.filePath(objectName() + QStringLiteral(".rpt"));
    // The name is tested because an empty one would make the path just ".rpt", which could match a
    // stray file.
    if (!objectName().isEmpty() && QFileInfo::exists(byName))
        return byName;
    // Goes up one base at a time, so the nearest ancestor with a report wins; the walk ends when
    // superClass() returns null.
    for (const QMetaObject* base = metaObject()->superClass(); base; base = base->superClass()) {
        const QString byBase = folder.filePath(ShortClassName(base) + QStringLiteral(".rpt"));
        if (QFileInfo::exists(byBase))
            return byBase;
    }
    // Nothing was found, yet a path is still returned. Callers must not take the result as proof
    // that the file exists.
    return byKind;
}

QStringList TFBOMasterDetail::PrintKeys() const
{
    return {QStringLiteral("IdSpatiu"), QStringLiteral("IdDocument")};
}

void TFBOMasterDetail::Print()
{
    // The folder serves only to choose among the candidates; PrintCurrentRow receives the bare
    // file name.
    PrintCurrentRow(Master(), QFileInfo(ReportFileName(DataModuleReportFolder())).fileName(), PrintKeys());
}

void TFBOMasterDetail::OpenDocument(int IdSpatiu, int IdDocument)
{
    const QString format = GetMasterSQL();
    // The base GetMasterSQL returns an empty text, so a class that does not override it ignores
    // the request and leaves its list as it is.
    if (format.isEmpty())
        return;
    masterlist::OpenOne(this, Master(), qMaster(), format, IdSpatiu, IdDocument);
    // The lines must follow after Master stands on its new record, as they are read for that
    // record. InDetail is not touched here: showing the detail page is up to the caller.
    SyncMasterDetail();
}

void TFBOMasterDetail::LockDocumentOnServer(int IdSpatiu, int IdDocument, int IdTipDocument, const QString& UserName)
{
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), IdSpatiu);
    p.set(QStringLiteral("@IdDocument"), IdDocument);
    p.set(QStringLiteral("@IsLock"), 1);
    p.set(QStringLiteral("@IdTipDocument"), IdTipDocument);
    // An empty user name is sent as a null, not as an empty string.
    p.set(QStringLiteral("@Utilizator"), UserName.isEmpty() ? QVariant() : QVariant(UserName));
    const db::ResultSet rows = RequireProgramConnection().callProcedure(QStringLiteral("_LockDocument"), p);
    // The procedure reports success by returning no rows. Any row means a refusal, and its first
    // column is the message raised.
    if (!rows.isEmpty())
        RaiseError(rows.rows[0][0].toString());
}

void TFBOMasterDetail::UnlockDocumentOnServer(int IdSpatiu, int IdDocument, int IdTipDocument) noexcept
{
    // The connection request is inside the try as well: an exception leaving a noexcept function
    // would end the program. Rows returned by the procedure are ignored.
    try {
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), IdSpatiu);
        p.set(QStringLiteral("@IdDocument"), IdDocument);
        p.set(QStringLiteral("@IsLock"), 0);
        p.set(QStringLiteral("@IdTipDocument"), IdTipDocument);
        RequireProgramConnection().callProcedure(QStringLiteral("_LockDocument"), p);
    } catch (...) {
    }
}

// ------------------------------------------------------------------ handlers

void TFBOMasterDetail::MasterAfterInsert(ds::DataSet*) { PutMasterId(); }
void TFBOMasterDetail::MasterBeforePost(ds::DataSet*) { CheckMaster(); }
// Runs before the new record exists, so a subclass's UnlockDocument can still read the keys of the
// document being left.
void TFBOMasterDetail::MasterBeforeInsert(ds::DataSet*) { UnlockDocument(); }

void TFBOMasterDetail::MasterBeforeScroll(ds::DataSet*)
{
    // In detail mode a move of Master would leave the page showing another document, so it is
    // aborted. The exceptions are the append of a new master, a cancel in progress and a move
    // permitted through ScrollAllowed.
    if (InDetail && !AddingMaster && !Cancelling && !ScrollAllowed)
        Abort();
}

void TFBOMasterDetail::DetailAfterInsert(ds::DataSet*) { TBOManager::Fire(BOManager()->_MD_OnPutDetailId); }
void TFBOMasterDetail::DetailBeforePost(ds::DataSet*) { CheckDetail(); }
void TFBOMasterDetail::DetailAfterPost(ds::DataSet*) {}
void TFBOMasterDetail::DetailAfterDelete(ds::DataSet*) {}

void TFBOMasterDetail::pMasterBeforeUpdateRecord(ds::Provider* Sender, ds::Delta* DeltaDS, int UpdateKind,
                                                 bool& Applied)
{
    ProviderBeforeUpdateRecord(Sender, DeltaDS, UpdateKind, Applied);
}

void TFBOMasterDetail::pDetailBeforeUpdateRecord(ds::Provider* Sender, ds::Delta* DeltaDS, int UpdateKind,
                                                 bool& Applied)
{
    ProviderBeforeUpdateRecord(Sender, DeltaDS, UpdateKind, Applied);
}

void TFBOMasterDetail::pMasterUpdateError(ds::Provider*, ds::Delta*, int, int& Response)
{
    Response = int(ds::UpdateErrorResponse::Raise);
}

void TFBOMasterDetail::pDetailUpdateError(ds::Provider*, ds::Delta*, int, int& Response)
{
    Response = int(ds::UpdateErrorResponse::Raise);
}

QVariant TFBOMasterDetail::pMasterDataRequest(ds::Provider*, const QVariant&)
{
    QString sql;
    GetProviderSQL(pMaster(), sql);
    return sql;
}

void TFBOMasterDetail::BOManagerFilterData()
{
    // Closing and reopening Master would lose unsaved edits, so pending changes refuse the action
    // before anything is touched.
    if (HasChanges())
        RaiseError(masterlist::RefreshRefusal());
    // Must come before the reopening: after OpenEmpty the filter still holds NoRecords, and the
    // list would come back without rows.
    masterlist::EndEmptyOpening(this);
    masterlist::SetFilterProperty(this, "Active", true);
    Master()->close();
    Master()->open();
}

void TFBOMasterDetail::BOManagerRefreshData()
{
    if (HasChanges())
        RaiseError(masterlist::RefreshRefusal());
    masterlist::EndEmptyOpening(this);
    // The only difference from BOManagerFilterData, which sets Active to true before the same
    // reopening.
    masterlist::SetFilterProperty(this, "Active", false);
    Master()->close();
    Master()->open();
}

void TFBOMasterDetail::BOManager__BeforeUpdates()
{
    TFBO::BOManager__BeforeUpdates();
    // Brings the lines up to date before they are sent; with RecalcDisabled set they go out as
    // they stand.
    RecalculateDetails();
}

void TFBOMasterDetail::BOManager_MD_OnAddMaster()
{
    if (!Master()->isActive())
        masterlist::OpenEmpty(this, Master(), qMaster());
    // Closed before the append so that the previous document's lines do not stay open beside the
    // new master.
    Detail()->close();
    {
        // When a document is already open, the append moves Master off it, and MasterBeforeScroll
        // would abort that without this flag. The inner braces end the exemption right after the
        // append, also when it throws.
        FlagScope adding(AddingMaster, true, false);
        Master()->append();
    }
    SyncMasterDetail();
    GoToDetail();
}

void TFBOMasterDetail::BOManager_MD_OnGoToDetail()
{
    // There is no document to enter; aborting here stops GoToDetail before it sets InDetail.
    if (!Master()->isActive() || Master()->isEmpty())
        Abort();
    SyncMasterDetail();
}

void TFBOMasterDetail::BOManager_MD_OnGoToMaster()
{
    if (!HasChanges())
        return;
    switch (TranslatedMessageDlg(QStringLiteral("Doriti sa salvati modificarile?"), MessageKind::Confirmation,
                                 MessageButtons::YesNoCancel)) {
    case MessageButton::Yes:
        // If saving throws, GoToMaster does not reach its flags and the document stays open with
        // its changes.
        Save();
        break;
    case MessageButton::No: {
        // The user has just answered, so CancelChanges must not ask again; the flag falls back to
        // false even if cancelling fails.
        FlagScope noQuestion(CancelWithoutQuestion, true, false);
        CancelChanges();
        break;
    }
    // Cancel, or any other answer, keeps the user in the document with the changes still pending.
    default:
        Abort();
    }
}

void TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail()
{
    // Works from the record Master stands on at this moment, so callers position Master first and
    // synchronise afterwards.
    SyncDetailWithMaster(RecordRef(Master()), *Detail(), true, false);
}

// When bound, this takes the place of the default in DeleteDetail, including its branch that
// cancels an unposted line. Closed or empty lines are left alone.
void TFBOMasterDetail::BOManager_MD_OnDeleteDetail()
{
    if (Detail()->isActive() && !Detail()->isEmpty())
        Detail()->deleteRecord();
}

} // namespace pv

#include "moc_BOMasterDetail.cpp"
