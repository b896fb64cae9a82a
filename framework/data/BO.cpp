/*
 * Carries a business object through its life: its resources are loaded, its providers, formats,
 * labels and rights are set up, and its datasets are then saved or cancelled together. Save runs
 * the hooks around a transaction scope in which BOManager applies the datasets; changed rows reach
 * the object's update components through the handlers that HookProviders sets. Cancelling and
 * Saving are raised while those operations run. Hooks such as BeforeUpdates only fire the matching
 * BOManager event by default, so an override has to call the base for the event to fire.
 */
#include "framework/data/BO.h"

#include <algorithm>

#include <QAction>
#include <QMetaMethod>

#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/ProviderUpdateSQL.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/Resource.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"

namespace pv {

TFBO::TFBO(QObject* owner) : QObject(owner) {}

TFBO::~TFBO() = default;

// Answers in three passes, cheapest first: remembered names sharing the caller's text buffer,
// remembered names with equal text, then the children themselves. A name that finds nothing is not
// remembered, so a child added later is found.
QObject* TFBO::FindComponent(const QString& name) const
{
    // A QPointer turns null when its child is destroyed, so the parent and name tests run only on
    // a living object.
    const auto valid = [&](QObject* c) {
        return c && c->parent() == this
               && (c->objectName() == name || c->objectName().compare(name, Qt::CaseInsensitive) == 0);
    };
    for (const auto& known : m_components)
        if (known.first.constData() == name.constData() && known.first.size() == name.size() && valid(known.second.data()))
            return known.second.data();
    for (const auto& known : m_components)
        if (known.first == name && valid(known.second.data()))
            return known.second.data();
    for (QObject* c : children())
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) {
            // An entry left under this spelling points to a child that is gone, moved or renamed;
            // it is reused, so the list holds one entry per spelling asked for.
            auto known = std::find_if(m_components.begin(), m_components.end(), [&](const auto& k) { return k.first == name; });
            if (known != m_components.end())
                known->second = c;
            else
                m_components.emplace_back(name, c);
            return c;
        }
    return nullptr;
}

void TFBO::Construct()
{
    // The components come first: DataModuleCreate opens Opt and later reads BOManager, and
    // required throws for one that does not exist yet.
    LoadResources(this);
    DataModuleCreate();
}

template <class T>
T* TFBO::required(const QString& name) const
{
    T* c = Component<T>(name);
    if (!c)
        throw std::logic_error(QStringLiteral("%1 has no component %2 (its resource was not loaded)")
                                   .arg(ClassOrKindName(this), name)
                                   .toStdString());
    return c;
}

TBOManager* TFBO::BOManager() const { return required<TBOManager>(QStringLiteral("BOManager")); }
db::StoredProc* TFBO::spAfterUpdatesTran() const { return required<db::StoredProc>(QStringLiteral("spAfterUpdatesTran")); }
db::StoredProc* TFBO::spAfterUpdatesTranFirst() const
{
    return required<db::StoredProc>(QStringLiteral("spAfterUpdatesTranFirst"));
}
TQivQuery* TFBO::Locatii() const { return required<TQivQuery>(QStringLiteral("Locatii")); }
ds::DataSet* TFBO::L() const { return required<ds::DataSet>(QStringLiteral("L")); }
ds::DataSet* TFBO::Opt() const { return required<ds::DataSet>(QStringLiteral("Opt")); }
TQivClientDataSet* TFBO::Atasamente() const { return required<TQivClientDataSet>(QStringLiteral("Atasamente")); }

// ------------------------------------------------------------------ creation

void TFBO::DataModuleCreate()
{
    Opt()->open();
    Cancelling = false;
    ListMode = false;
    InitializeDictionary();
    HookProviders();
    SetupFieldFormats();
    TranslateFieldLabels();
    InitRightsLevel();
    SetCommandTimeouts();
}

void TFBO::HookProviders()
{
    for (QObject* c : children()) {
        auto* p = qobject_cast<ds::Provider*>(c);
        if (!p)
            continue;
        // A handler the resource has already bound is kept; only an empty one gets the object's
        // default.
        if (!p->onUpdateError)
            p->onUpdateError = [this](ds::Provider& sender, ds::Delta& delta, const std::exception&,
                                      ds::UpdateKind kind, ds::UpdateErrorResponse& response) {
                int r = int(response);
                ProviderUpdateError(&sender, &delta, int(kind), r);
                response = ds::UpdateErrorResponse(r);
            };
        if (!p->beforeUpdateRecord)
            p->beforeUpdateRecord = [this](ds::Provider& sender, db::Query*, ds::Delta& delta, ds::UpdateKind kind,
                                           bool& applied) {
                ProviderBeforeUpdateRecord(&sender, &delta, int(kind), applied);
            };
    }
}

void TFBO::ProviderBeforeUpdateRecord(ds::Provider* Sender, ds::Delta* DeltaDS, int UpdateKind, bool& Applied)
{
    TProviderUpdateSQL* update = nullptr;
    for (QObject* c : children()) {
        auto* u = qobject_cast<TProviderUpdateSQL*>(c);
        if (u && u->Provider() == Sender) {
            update = u;
            break;
        }
    }
    if (!update)
        RaiseError(QStringLiteral("Eroare nu exista provider!"));
    update->SetDeltaDataSet(DeltaDS);
    update->Apply(TUpdateKind(UpdateKind));
    Applied = true;
}

void TFBO::ProviderUpdateError(ds::Provider*, ds::Delta*, int, int& Response)
{
    Response = int(ds::UpdateErrorResponse::Raise);
}

QList<ds::Field*> TFBO::OwnedFields() const
{
    QList<ds::Field*> out;
    for (QObject* c : children())
        if (auto* d = qobject_cast<ds::DataSet*>(c))
            for (ds::Field* f : d->fields())
                if (f->isPersistent())
                    out << f;
    return out;
}

void TFBO::SetupFieldFormats()
{
    for (ds::Field* f : OwnedFields())
        if (f->dataType() == ds::FieldType::DateTime)
            f->setProperty("EditMask", QStringLiteral("!99/99/0000;1;_"));
    // A corrupt setting is reported by name rather than read as 0 (four
    // decimals on every amount).
    SetNumericFormats(DictionaryGetInitDefInt(QStringLiteral("FloatFieldDecimal"), QStringLiteral("2")));
}

void TFBO::SetNumericFormats(int Decimals)
{
    const QString display2 = QStringLiteral("###,###,###,##0.00");
    const QString edit2 = QStringLiteral("###########0.00");
    const QString display4 = QStringLiteral("###,###,###,##0.0000");
    const QString edit4 = QStringLiteral("###########0.0000");
    // Any setting other than 2 gives four decimals, so 0 or 3 does as well.
    const bool two = Decimals == 2;
    const QString display = two ? display2 : display4;
    const QString edit = two ? edit2 : edit4;
    const QString other = two ? display4 : display2;

    auto named = [](const ds::Field* f, std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (f->fieldName().compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (ds::Field* f : OwnedFields()) {
        const bool isFloat = f->dataType() == ds::FieldType::Float;
        const bool isMoney = f->dataType() == ds::FieldType::Money;
        // A money field is a currency field when its resource says so; any
        // other is a decimal (BCD) one, as numeric columns are.
        const bool isCurrency = isMoney && DeclaredFieldType(f).compare(QLatin1String("Currency"), Qt::CaseInsensitive) == 0;
        const bool isBcd = isMoney && !isCurrency;
        // A field declared Currency does not count here and takes the general format below,
        // whatever its name.
        if ((isFloat || isBcd) && named(f, {"Curs", "CursValutarAlocare", "CursTransport"})) {
            // Exchange rates keep four decimals.
            f->setDisplayFormat(display4);
            f->setEditFormat(edit4);
            continue;
        }
        const bool takes = isFloat || isCurrency || (isBcd && !named(f, {"Cant", "CantDoc"}));
        // Only an empty format or the standard one of the other precision is replaced, so a format
        // a resource sets for itself stays. With Decimals 2, a field at ###,###,###,##0.0000
        // changes to two decimals, while one at 0.000 is left as it is. Decimal fields named Cant
        // and CantDoc are passed over, float ones of that name are not.
        if (takes && (f->displayFormat().isEmpty() || f->displayFormat() == other)) {
            f->setDisplayFormat(display);
            f->setEditFormat(edit);
        }
    }
}

void TFBO::TranslateFieldLabels()
{
    // A label equal to the field name is taken as no label and is not sent to the translation.
    for (ds::Field* f : OwnedFields())
        if (f->displayLabel() != f->fieldName())
            f->setDisplayLabel(Translate(f->displayLabel()));
    for (QObject* c : children()) {
        // The signature is looked up first, so components without the method are passed over; the
        // direct call has finished when the loop goes on.
        const QMetaObject* mo = c->metaObject();
        if (mo->indexOfMethod("SetOnTranslate(QObject*)") >= 0)
            QMetaObject::invokeMethod(c, "SetOnTranslate", Qt::DirectConnection, Q_ARG(QObject*, this));
    }
}

QString TFBO::TranslateText(const QString& Text)
{
    return Translate(Text);
}

void TFBO::InitRightsLevel()
{
    if (DictionaryIgnoresHeadOffice())
        BOManager()->SetIsHeadOffice(false);
    // The level comes from whatever owns the object: an action's right, another business object's
    // level, or a form's property. With no owner, or one of another kind, it stays as it was, 0
    // unless a caller has set it.
    QObject* owner = parent();
    if (!owner)
        return;
    if (auto* action = qobject_cast<QAction*>(owner)) {
        // The action's rights key: its "Tag" property, else its data.
        const QVariant tag = action->property("Tag").isValid() ? action->property("Tag") : action->data();
        m_rightsLevel = DictionaryUserActionRight(tag.toInt());
    } else if (auto* bo = qobject_cast<TFBO*>(owner)) {
        m_rightsLevel = bo->RightsLevel();
    } else if (owner->property("RightsLevel").isValid()) {
        // A form: forms publish their level as the property "RightsLevel".
        m_rightsLevel = owner->property("RightsLevel").toInt();
    }
}

void TFBO::SetCommandTimeouts()
{
    for (QObject* c : children()) {
        if (auto* q = qobject_cast<TQivQuery*>(c))
            q->Query()->setCommandTimeout(30000);
        else if (auto* sp = qobject_cast<db::StoredProc*>(c))
            sp->setCommandTimeout(30000);
    }
}

// ------------------------------------------------------------------ virtual operations

void TFBO::BeforeCancelUpdates() { TBOManager::Fire(BOManager()->__BeforeCancelUpdates); }
void TFBO::BeforeUpdates() { TBOManager::Fire(BOManager()->__BeforeUpdates); }
void TFBO::BeforeUpdatesTran() { TBOManager::Fire(BOManager()->__BeforeUpdatesTran); }
void TFBO::AfterUpdates() { TBOManager::Fire(BOManager()->__AfterUpdates); }
void TFBO::AfterUpdatesTran() { TBOManager::Fire(BOManager()->__AfterUpdatesTran); }
void TFBO::UpdatesRolledBack() noexcept {}

void TFBO::CheckCanChangeLocation()
{
    if (HasChanges())
        RaiseError(QStringLiteral("Nu puteti modifica locatia deoarece aveti modificari pe document"));
}

void TFBO::PrepareForReuse() {}

void TFBO::CancelChangesWithoutQuestion()
{
    // Put back on both ways out, so a hook that throws does not leave later cancels without their
    // question.
    const bool previous = CancelWithoutQuestion;
    CancelWithoutQuestion = true;
    try {
        CancelChanges();
    } catch (...) {
        CancelWithoutQuestion = previous;
        throw;
    }
    CancelWithoutQuestion = previous;
}

void TFBO::CancelChanges()
{
    Cancelling = true;
    // Lowers the flag on every way out, an exception from a hook included. It is up from before
    // the question until AfterCancelUpdates has returned.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{Cancelling};
    if (!CancelWithoutQuestion
        && TranslatedMessageDlg(QStringLiteral("Doriti sa anulati modificarile?"), MessageKind::Warning,
                                MessageButtons::YesNo)
               != MessageButton::Yes)
        Abort();
    BeforeCancelUpdates();
    for (QObject* c : children())
        if (IsManagedDataSet(c))
            static_cast<ds::DataSet*>(c)->cancelUpdates();
    AfterCancelUpdates();
}

void TFBO::AfterCancelUpdates() { TBOManager::Fire(BOManager()->__AfterCancelUpdates); }
void TFBO::RefreshData() { TBOManager::Fire(BOManager()->__OnRefreshData); }
void TFBO::FilterData() { TBOManager::Fire(BOManager()->__OnFilterData); }
bool TFBO::HasChanges() { return BOManager()->HasChanges(); }
void TFBO::Print() {}
void TFBO::InitializeDictionary() { TBOManager::Fire(BOManager()->__OnInitializeDictionary); }
QString TFBO::GetFilterDescription() { return QString(); }
QString TFBO::GetListSQL() { return QString(); }
void TFBO::OpenDocument(int, int) {}
void TFBO::ShowDocumentMap() {}
TImportFields TFBO::GetImportFields() { return {}; }
void TFBO::ImportRecords(ds::DataSet*, ds::DataSet*, ds::DataSet*) {}

// ------------------------------------------------------------------ save

namespace {

// The server's clock of the save running on this thread: every date and
// moment its object asks for during one save is the one read first (a
// save's checks, its confirmation moment and its operation moment agree,
// and the server is asked once). A save inside another keeps its own.
struct SaveClock {
    static thread_local const TFBO* owner;
    static thread_local QDateTime now;
    const TFBO* savedOwner;
    QDateTime savedNow;
    explicit SaveClock(const TFBO* bo) : savedOwner(owner), savedNow(now)
    {
        // The moment starts out invalid, so a nested save, even of the same object, reads its own
        // time; the destructor puts the outer save's moment back.
        owner = bo;
        now = QDateTime();
    }
    ~SaveClock()
    {
        owner = savedOwner;
        now = savedNow;
    }
};
thread_local const TFBO* SaveClock::owner = nullptr;
thread_local QDateTime SaveClock::now;

} // namespace

void TFBO::Save()
{
    // A row being edited in place in a list is a change like any other: it
    // is posted before the save (a document's page posts its own in
    // BeforeUpdates, which a list's save does not run).
    if (ListMode)
        PostPendingEdits();
    if (!HasChanges())
        return;
    // Set before BeforeUpdates, so that its checks already use the save's one moment; it lasts
    // until the function returns, AfterUpdates included.
    const SaveClock clock(this);
    if (!ListMode)
        BeforeUpdates();
    // Only this save's own level is undone; once it is committed there is
    // nothing of its own left to undo (a rollback then would take the
    // caller's work with it), so a failure of the reconcile leaves the
    // scope alone.
    DataModuleTransactionScope tran;
    Saving = true;
    try {
        // Values this hook puts into the datasets are there when ApplyAll writes them.
        // AfterUpdatesTran still runs inside the transaction, so a failure in it undoes the
        // applied rows too.
        if (!ListMode)
            BeforeUpdatesTran();
        BOManager()->ApplyAll(&RequireProgramConnection());
        if (!ListMode)
            AfterUpdatesTran();
        tran.commit();
        BOManager()->Reconcile();
    } catch (...) {
        Saving = false;
        // Still open means the failure came before the commit was done. When Reconcile fails, the
        // rows are already committed at this level, so numbers taken from the database still hold
        // and UpdatesRolledBack is not called.
        if (tran.isOpen()) {
            tran.rollbackAfterError();
            if (!ListMode)
                UpdatesRolledBack();
        }
        throw;
    }
    // Lowered before AfterUpdates, which runs after the commit: an exception from it reaches the
    // caller but does not undo this save.
    Saving = false;
    if (!ListMode)
        AfterUpdates();
}

void TFBO::SaveDataSets(const TDeltaCDS& DataSets)
{
    // As in Save: a failure after the commit has nothing left to undo.
    DataModuleTransactionScope tran;
    // This method neither posts pending edits nor asks HasChanges, and it starts no SaveClock, so
    // outside a Save the object's requests for the time go to the server each time.
    BOManager()->ApplyDataSets(&RequireProgramConnection(), DataSets);
    tran.commit();
    BOManager()->Reconcile();
}

void TFBO::PostPendingEdits()
{
    BOManager()->PostPendingEdits();
}

void TFBO::GetProviderSQL(ds::Provider* Provider, QString& SQL)
{
    TBOManager::GetProviderSQL(Provider, SQL);
}

QDate TFBO::GetServerDate()
{
    return GetServerDateTime().date();
}

QDateTime TFBO::GetServerDateTime()
{
    // Only the object whose save is innermost on this thread shares the moment; another object, or
    // a call outside a save, reads the server's time afresh.
    if (SaveClock::owner != this)
        return DataModuleServerTime();
    if (!SaveClock::now.isValid())
        SaveClock::now = DataModuleServerTime();
    return SaveClock::now;
}

// ------------------------------------------------------------------ handlers

void TFBO::BOManager__BeforeUpdates()
{
    // When bound to the manager's event, this posts edited rows as part of BeforeUpdates, before
    // the transaction opens, so ApplyAll finds them among the changes.
    PostPendingEdits();
}

void TFBO::LIdLocatieChange(ds::Field* Sender)
{
    SetIdLocatie(Sender->asInteger());
}

void TFBO::LIdLocatieValidate(ds::Field*) {}

void TFBO::AtasamenteAfterDelete(ds::DataSet*)
{
    // A deletion written here is no longer pending, so a later CancelChanges does not bring the
    // row back.
    Atasamente()->applyUpdates(-1);
}

} // namespace pv

#include "moc_BO.cpp"
