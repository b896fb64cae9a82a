#pragma once
// The self-contained client dataset of the business objects, and the batch
// routines that save several datasets in one pass.
//
// TQivClientDataSet carries its own query, provider and update component:
// one object reads with a SELECT (_SQL) and writes with hand-written
// statements (Update's lists), with no provider to wire by hand.
//
// A batch (the business-object manager's save) runs, inside the
// transaction the caller opened:
//
//   TDeltaPackets deltas;  TAppServers servers;
//   CollectDeltas(dataSets, deltas);
//   CollectAppServers(dataSets, servers);
//   ApplyDeltaPackets(deltas, servers);      // throws at the first failure
//   ... commit ...
//   ReconcileResults(dataSets, deltas);      // merges the change logs
//
// A failure leaves every change log as it was, so the user can correct the
// data and save again.

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <variant>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Provider.h"

namespace pv {

class TProviderUpdateSQL;

class TQivClientDataSet : public ds::DataSet {
    Q_OBJECT
    Q_PROPERTY(QStringList _SQL READ _SQL WRITE Set_SQL)

public:
    // Creates the sub-components Query (read-only), Provider (over Query,
    // command text allowed, its events bound to this dataset) and Update
    // (over Provider); all three are owned by the dataset.
    explicit TQivClientDataSet(QObject* owner = nullptr);
    ~TQivClientDataSet() override;

    db::Query* Query() const { return m_query; }
    ds::Provider* Provider() const { return m_provider; }
    TProviderUpdateSQL* Update() const { return m_update; }

    // The connection of Query.
    db::Connection* _Connection() const;
    void Set_Connection(db::Connection* con);
    // The base SELECT of the dataset (the text of Query), one line per entry.
    QStringList _SQL() const;
    void Set_SQL(const QStringList& sql);

    // Attaches the dataset to its own provider: fetching, data requests and
    // apply go through the sub-components from then on.
    void UseInternalProvider();

    // The provider's handlers, bound by the constructor.
    void ProviderBeforeUpdateRecord(ds::Provider& sender, db::Query* source, ds::Delta& delta,
                                    ds::UpdateKind kind, bool& applied);
    // The base SELECT, whatever the input (even while CommandText holds a
    // filtered SELECT).
    QVariant ProviderDataRequest(ds::Provider& sender, const QVariant& input);
    // Raises the error again: the first failing record ends the apply.
    void ProviderUpdateError(ds::Provider& sender, ds::Delta& delta, const std::exception& error,
                             ds::UpdateKind kind, ds::UpdateErrorResponse& response);

protected:
    // Attaches to the own provider, opens, then makes every field but the
    // first writable unless it is marked ReadOnly.
    void openCursor() override;

private:
    db::Query* m_query = nullptr;
    ds::Provider* m_provider = nullptr;
    TProviderUpdateSQL* m_update = nullptr;
};

// ------------------------------------------------------------ batch apply

// The datasets of one batch, in apply order.
using TDeltaCDS = QList<ds::DataSet*>;

// One dataset's packet in a batch. Before the apply: its delta, or Null
// (std::monostate) when it has no change. After it: the result the provider
// reported, Null when it reported no failed record.
using TDeltaPacket = std::variant<std::monostate, ds::Delta, ds::ApplyResult>;
using TDeltaPackets = QList<TDeltaPacket>;

inline bool IsNullPacket(const TDeltaPacket& p)
{
    return std::holds_alternative<std::monostate>(p);
}

// What a packet is sent to: the provider that applies it, and its name.
struct TAppServer {
    QPointer<ds::Provider> Server;
    QString ProviderName;
};
using TAppServers = QList<TAppServer>;

// Posts any pending edit or insert of every dataset (in order), then takes
// the delta of each dataset that has changes.
void CollectDeltas(const TDeltaCDS& dataSets, TDeltaPackets& deltas);
// The provider of each dataset: its own for a TQivClientDataSet, the one it
// is attached to otherwise.
void CollectAppServers(const TDeltaCDS& dataSets, TAppServers& appServers);
// Applies the packets in index order; stops with the first error.
void ApplyDeltaPackets(TDeltaPackets& deltas, const TAppServers& appServers);
// Applies one packet; a Null packet stays Null and calls no provider.
// Afterwards the packet holds the provider's result (Null: no failed
// record).
void ApplyDeltaPacket(const TAppServer& appServer, TDeltaPacket& delta);
// After the commit: reconciles the first dataset whose result is not Null
// and stops there; when every result is Null, merges the change log of
// every dataset, from the last to the first.
void ReconcileResults(const TDeltaCDS& dataSets, const TDeltaPackets& results);

} // namespace pv
