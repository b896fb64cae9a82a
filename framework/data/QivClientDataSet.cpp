/*
 * Implements a dataset that reads through its own query and writes through its own update
 * component, plus the functions that save several datasets in one batch. When changes are applied,
 * the provider hands a record to ProviderBeforeUpdateRecord, which points the update component at
 * the delta and runs the statement for that kind of change. In a batch, position ties the lists
 * together: dataset, packet and server at one index belong to each other, so the lists must not be
 * reordered or filtered between calls. Applying overwrites a packet in place, and ReconcileResults
 * reads what is left there.
 */
#include "framework/data/QivClientDataSet.h"

#include "framework/data/ProviderUpdateSQL.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Query.h"

namespace pv {

TQivClientDataSet::TQivClientDataSet(QObject* owner) : ds::DataSet(owner)
{
    m_query = new db::Query(nullptr, this);
    m_query->setObjectName(QStringLiteral("Query"));

    m_provider = new ds::Provider(this);
    m_provider->setObjectName(QStringLiteral("Provider"));
    m_provider->setQuery(m_query);
    // The query only reads; the columns it delivers carry no read-only mark
    // of their own (a blanket mark would leave the first field, the key that
    // OnNewRecord fills, unwritable). openCursor still lifts any mark a
    // provider set on the fields after the first.
    m_provider->setAllowCommandText(true);
    // The handlers capture this unguarded, which relies on the provider being a child of the
    // dataset and going away with it.
    m_provider->beforeUpdateRecord = [this](ds::Provider& sender, db::Query* source, ds::Delta& delta,
                                            ds::UpdateKind kind, bool& applied) {
        ProviderBeforeUpdateRecord(sender, source, delta, kind, applied);
    };
    m_provider->onDataRequest = [this](ds::Provider& sender, const QVariant& input) {
        return ProviderDataRequest(sender, input);
    };
    m_provider->onUpdateError = [this](ds::Provider& sender, ds::Delta& delta, const std::exception& error,
                                       ds::UpdateKind kind, ds::UpdateErrorResponse& response) {
        ProviderUpdateError(sender, delta, error, kind, response);
    };

    m_update = new TProviderUpdateSQL(this);
    m_update->setObjectName(QStringLiteral("Update"));
    m_update->SetProvider(m_provider);
}

TQivClientDataSet::~TQivClientDataSet()
{
    // Close while the sub-components still exist.
    if (isActive())
        close();
}

db::Connection* TQivClientDataSet::_Connection() const
{
    return m_query->connection();
}

void TQivClientDataSet::Set_Connection(db::Connection* con)
{
    if (m_query->connection() != con)
        m_query->setConnection(con);
}

QStringList TQivClientDataSet::_SQL() const
{
    const QString text = m_query->sql();
    // Splitting an empty text would give a list with one empty entry, so it is answered with an
    // empty list instead.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void TQivClientDataSet::Set_SQL(const QStringList& sql)
{
    const QString text = sql.join(u'\n');
    // Compares the joined text, so {"SELECT a", "FROM t"} is set only if the query does not
    // already hold "SELECT a\nFROM t".
    if (text != m_query->sql())
        m_query->setSql(text);
}

void TQivClientDataSet::UseInternalProvider()
{
    setProvider(m_provider);
}

void TQivClientDataSet::openCursor()
{
    UseInternalProvider();
    ds::DataSet::openCursor();
    // The first field (usually the identity key) keeps the data's own mark.
    for (int i = 1; i < fieldCount(); ++i) {
        ds::Field* f = field(i);
        if (!f->isCalculated() && !f->readOnly())
            f->setDataReadOnly(false);
    }
}

void TQivClientDataSet::ProviderBeforeUpdateRecord(ds::Provider&, db::Query*, ds::Delta& delta,
                                                   ds::UpdateKind kind, bool& applied)
{
    // Must come before Apply, which receives only the kind of change and takes the record from
    // this delta.
    m_update->SetDeltaDataSet(&delta);
    m_update->Apply(kind);
    applied = true;
}

QVariant TQivClientDataSet::ProviderDataRequest(ds::Provider&, const QVariant&)
{
    return m_query->sql();
}

void TQivClientDataSet::ProviderUpdateError(ds::Provider&, ds::Delta&, const std::exception&, ds::UpdateKind,
                                            ds::UpdateErrorResponse& response)
{
    response = ds::UpdateErrorResponse::Raise;
}

// ------------------------------------------------------------ batch apply

void CollectDeltas(const TDeltaCDS& dataSets, TDeltaPackets& deltas)
{
    deltas.clear();
    // Every dataset is posted before the first delta is taken, so a post that alters another
    // dataset of the batch is still collected.
    for (ds::DataSet* d : dataSets)
        d->checkBrowseMode();
    deltas.reserve(dataSets.size());
    for (ds::DataSet* d : dataSets) {
        // An unchanged dataset still takes up a place: if only the second of three has changes,
        // the list is Null, delta, Null.
        if (d->changeCount() > 0)
            deltas.append(d->delta());
        else
            deltas.append(std::monostate());
    }
}

void CollectAppServers(const TDeltaCDS& dataSets, TAppServers& appServers)
{
    appServers.clear();
    appServers.reserve(dataSets.size());
    for (ds::DataSet* d : dataSets) {
        if (auto* qiv = qobject_cast<TQivClientDataSet*>(d)) {
            qiv->UseInternalProvider();
            appServers.append({qiv->Provider(), QString()});
        } else {
            // A dataset without a provider gets a null server, which raises an error only if its
            // packet turns out to hold changes.
            ds::Provider* p = d->provider();
            appServers.append({p, p ? p->objectName() : QString()});
        }
    }
}

void ApplyDeltaPackets(TDeltaPackets& deltas, const TAppServers& appServers)
{
    for (int i = 0; i < deltas.size(); ++i)
        ApplyDeltaPacket(i < appServers.size() ? appServers[i] : TAppServer(), deltas[i]);
}

void ApplyDeltaPacket(const TAppServer& appServer, TDeltaPacket& delta)
{
    if (IsNullPacket(delta))
        return;
    // A packet that already holds a result is refused, so its changes are not sent twice.
    auto* packet = std::get_if<ds::Delta>(&delta);
    if (!packet)
        throw ds::DataSetError(QStringLiteral("The packet was already applied"));
    if (!appServer.Server)
        throw ds::DataSetError(QStringLiteral("Missing data provider or data packet"));
    // Kept in a local first, because assigning to delta destroys the ds::Delta that packet points
    // to.
    ds::ApplyResult result = appServer.Server->applyUpdates(*packet, 0);
    if (result.isEmpty())
        delta = std::monostate();
    else
        delta = std::move(result);
}

void ReconcileResults(const TDeltaCDS& dataSets, const TDeltaPackets& results)
{
    const int n = int(qMin(dataSets.size(), results.size()));
    for (int i = 0; i < n; ++i) {
        if (IsNullPacket(results[i]))
            continue;
        const auto* result = std::get_if<ds::ApplyResult>(&results[i]);
        // No dataset has been reconciled when this throws, since the first reconcile in this loop
        // also ends the function.
        if (!result)
            throw ds::DataSetError(QStringLiteral("The packet was not applied"));
        dataSets[i]->reconcile(*result);
        return;
    }
    for (int i = n - 1; i >= 0; --i)
        dataSets[i]->reconcile(ds::ApplyResult());
}

} // namespace pv

#include "moc_QivClientDataSet.cpp"
