/*
 * Finds the open client datasets among a business object's direct children and carries them
 * through a save as one batch. A collecting step fills DataSets, applyCollected derives Deltas and
 * AppServers from it and passes both on to be written, and Reconcile reads DataSets and Deltas
 * again afterwards, so the lists have to stay untouched between the apply and the reconcile.
 * ApplyAll does not post pending edits; a caller that wants them saved runs PostPendingEdits
 * first. Event members are found by name through tables of member pointers.
 */
#include "framework/data/FormControl.h"

#include "platform/db/Query.h"

namespace pv {

namespace {
const char* const ProviderNameProperty = "ProviderName";
}

QString ProviderNameOf(const ds::DataSet* dataSet)
{
    // A null dataset, a property that was never set and an empty name all read as an empty string,
    // which callers take as "no provider".
    return dataSet ? dataSet->property(ProviderNameProperty).toString() : QString();
}

void SetProviderName(ds::DataSet* dataSet, const QString& name)
{
    dataSet->setProperty(ProviderNameProperty, name);
}

bool HasOwnOrNamedProvider(const ds::DataSet* dataSet)
{
    // Null answers false: the cast yields null and the provider name is empty.
    return qobject_cast<const TQivClientDataSet*>(dataSet) || !ProviderNameOf(dataSet).isEmpty();
}

bool IsManagedDataSet(const QObject* component)
{
    auto* d = qobject_cast<const ds::DataSet*>(component);
    // The cast comes first because the argument may be any child object, or null. An open
    // TQivClientDataSet with Tag 0 passes; the same one closed, or with Tag -1, does not.
    return d && HasOwnOrNamedProvider(d) && d->isActive() && d->tag() != -1;
}

// ------------------------------------------------------------------ TBOManager

TBOManager::TBOManager(QObject* owner) : QObject(owner) {}

TBOManager::TEvent* TBOManager::FindEvent(const QString& name)
{
    struct Entry {
        const char* name;
        TEvent TBOManager::*member;
    };
    // Member pointers are the same for every manager, so one static table serves them all. A new
    // event needs a row here and its name in EventNames, since neither list is derived from the
    // other.
    static const Entry entries[] = {
        {"__OnInitializeDictionary", &TBOManager::__OnInitializeDictionary},
        {"__BeforeCancelUpdates", &TBOManager::__BeforeCancelUpdates},
        {"__AfterCancelUpdates", &TBOManager::__AfterCancelUpdates},
        {"__BeforeUpdates", &TBOManager::__BeforeUpdates},
        {"__BeforeUpdatesTran", &TBOManager::__BeforeUpdatesTran},
        {"__AfterUpdatesTran", &TBOManager::__AfterUpdatesTran},
        {"__AfterUpdates", &TBOManager::__AfterUpdates},
        {"__OnRefreshData", &TBOManager::__OnRefreshData},
        {"__OnFilterData", &TBOManager::__OnFilterData},
        {"_M_OnCheckMaster", &TBOManager::_M_OnCheckMaster},
        {"_M_OnPutMasterId", &TBOManager::_M_OnPutMasterId},
        {"_MD_OnCheckDetail", &TBOManager::_MD_OnCheckDetail},
        {"_MD_OnEmptyDetail", &TBOManager::_MD_OnEmptyDetail},
        {"_MD_OnPutDetailId", &TBOManager::_MD_OnPutDetailId},
        {"_MD_OnGoToDetail", &TBOManager::_MD_OnGoToDetail},
        {"_MD_OnGoToMaster", &TBOManager::_MD_OnGoToMaster},
        {"_MD_OnSyncMasterDetail", &TBOManager::_MD_OnSyncMasterDetail},
        {"_MD_OnAddMaster", &TBOManager::_MD_OnAddMaster},
        {"_MD_OnAddDetail", &TBOManager::_MD_OnAddDetail},
        {"_MD_OnDeleteDetail", &TBOManager::_MD_OnDeleteDetail},
        {"_MD_OnModifyDetail", &TBOManager::_MD_OnModifyDetail},
        {"_MD_OnCalculValori", &TBOManager::_MD_OnCalculValori},
    };
    // The whole name is compared without case: "__beforeupdates" finds __BeforeUpdates but not
    // __BeforeUpdatesTran. The result points into this manager, so assigning through it sets the
    // event, and it must not outlive the manager.
    for (const Entry& e : entries)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return &(this->*e.member);
    return nullptr;
}

TBOManager::TBooleanFunction* TBOManager::FindBooleanEvent(const QString& name)
{
    struct Entry {
        const char* name;
        TBooleanFunction TBOManager::*member;
    };
    // Kept apart from the table in FindEvent because the member type differs; a Boolean event's
    // name gets nullptr there.
    static const Entry entries[] = {
        {"_MD_OnCanDeleteDetail", &TBOManager::_MD_OnCanDeleteDetail},
        {"_MD_OnCanInsertDetail", &TBOManager::_MD_OnCanInsertDetail},
        {"_MD_OnCanModifyDetail", &TBOManager::_MD_OnCanModifyDetail},
        {"_MD_OnCanViewDetail", &TBOManager::_MD_OnCanViewDetail},
    };
    for (const Entry& e : entries)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return &(this->*e.member);
    return nullptr;
}

bool TBOManager::Fire(const TEvent& event)
{
    // Calling an empty std::function throws, so an unassigned event has to be caught here.
    if (!event)
        return false;
    event();
    return true;
}

QList<ds::DataSet*> TBOManager::managedDataSets() const
{
    QList<ds::DataSet*> out;
    // A manager without an owner has no datasets: HasChanges is then false and the posting loop
    // does nothing.
    if (!parent())
        return out;
    // Only direct children are visited, not their own children. The static_cast relies on
    // IsManagedDataSet having already checked the type.
    for (QObject* c : parent()->children())
        if (IsManagedDataSet(c))
            out << static_cast<ds::DataSet*>(c);
    return out;
}

void TBOManager::PostPendingEdits()
{
    for (ds::DataSet* d : managedDataSets())
        d->checkBrowseMode();
}

bool TBOManager::HasChanges() const
{
    for (ds::DataSet* d : managedDataSets())
        if (d->changeCount() > 0 || d->state() != ds::DataSetState::Browse)
            return true;
    return false;
}

void TBOManager::CollectChangedDataSets()
{
    // Looks at the change count alone, unlike HasChanges: a dataset in edit state with a count of
    // 0 makes HasChanges true yet is left out here.
    DataSets.clear();
    for (ds::DataSet* d : managedDataSets())
        if (d->changeCount() > 0)
            DataSets << d;
}

void TBOManager::applyCollected(pv::db::Connection* connection)
{
    // Entry i of DataSets, Deltas and AppServers is taken to describe the same dataset; the check
    // below depends on that when it names the offender.
    Deltas.clear();
    AppServers.clear();
    CollectDeltas(DataSets, Deltas);
    CollectAppServers(DataSets, AppServers);
    // The statements must join the caller's transaction: a dataset whose
    // provider writes through another connection would commit on its own
    // and survive the caller's rollback. Refused before anything is written.
    if (!connection)
        throw ds::DataSetError(QStringLiteral("The datasets are applied without a connection"));
    // The whole batch is checked before the first write. With providers on connections A, A, B and
    // a caller on A, the third entry throws and the first two are not written either. An empty
    // delta, a missing provider or a provider without a connection is not refused. After a throw
    // the three lists stay filled.
    for (int i = 0; i < Deltas.size() && i < AppServers.size(); ++i) {
        const ds::Provider* provider = AppServers[i].Server;
        const pv::db::Connection* own = provider ? provider->connection() : nullptr;
        if (!IsNullPacket(Deltas[i]) && own && own != connection)
            throw ds::DataSetError(QStringLiteral("The dataset %1 writes through another connection than the "
                                                  "transaction's")
                                       .arg(DataSets[i]->objectName()));
    }
    ApplyDeltaPackets(Deltas, AppServers);
}

void TBOManager::ApplyAll(pv::db::Connection* connection)
{
    // With nothing changed the batch is empty, but a null connection still throws.
    CollectChangedDataSets();
    applyCollected(connection);
}

void TBOManager::ApplyDataSets(pv::db::Connection* connection, const TDeltaCDS& dataSets)
{
    DataSets.clear();
    for (ds::DataSet* d : dataSets) {
        // Unusable entries are skipped without an error, so the batch can be shorter than the list
        // given.
        if (!d || !d->isActive() || !HasOwnOrNamedProvider(d))
            continue;
        // Posting has to come before the count is read, so that the edit just posted is included
        // in the test.
        d->checkBrowseMode();
        if (d->changeCount() > 0)
            DataSets << d;
    }
    applyCollected(connection);
}

void TBOManager::Reconcile()
{
    // Works on what the last apply left behind. Collecting again in between would replace DataSets
    // while Deltas still belonged to the old batch.
    ReconcileResults(DataSets, Deltas);
}

void TBOManager::GetProviderSQL(ds::Provider* provider, QString& SQL)
{
    // Cleared first so that the caller's earlier text does not survive when there is no provider
    // or query.
    SQL.clear();
    if (provider && provider->query())
        SQL = provider->query()->sql();
}

QStringList TBOManager::EventNames()
{
    // Same names and order as the table in FindEvent; each one listed here can be looked up there.
    return {QStringLiteral("__OnInitializeDictionary"), QStringLiteral("__BeforeCancelUpdates"),
            QStringLiteral("__AfterCancelUpdates"),     QStringLiteral("__BeforeUpdates"),
            QStringLiteral("__BeforeUpdatesTran"),      QStringLiteral("__AfterUpdatesTran"),
            QStringLiteral("__AfterUpdates"),           QStringLiteral("__OnRefreshData"),
            QStringLiteral("__OnFilterData"),           QStringLiteral("_M_OnCheckMaster"),
            QStringLiteral("_M_OnPutMasterId"),         QStringLiteral("_MD_OnCheckDetail"),
            QStringLiteral("_MD_OnEmptyDetail"),        QStringLiteral("_MD_OnPutDetailId"),
            QStringLiteral("_MD_OnGoToDetail"),         QStringLiteral("_MD_OnGoToMaster"),
            QStringLiteral("_MD_OnSyncMasterDetail"),   QStringLiteral("_MD_OnAddMaster"),
            QStringLiteral("_MD_OnAddDetail"),          QStringLiteral("_MD_OnDeleteDetail"),
            QStringLiteral("_MD_OnModifyDetail"),       QStringLiteral("_MD_OnCalculValori")};
}

QStringList TBOManager::BooleanEventNames()
{
    return {QStringLiteral("_MD_OnCanDeleteDetail"), QStringLiteral("_MD_OnCanInsertDetail"),
            QStringLiteral("_MD_OnCanModifyDetail"), QStringLiteral("_MD_OnCanViewDetail")};
}

} // namespace pv

#include "moc_FormControl.cpp"
