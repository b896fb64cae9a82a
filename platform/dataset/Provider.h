#pragma once
// The provider: reads the rows of its query into the store of a dataset,
// answers data requests, and applies a delta record by record. It has no
// SQL of its own for writing: every record goes to the before-update-record
// handler, which must apply it and say so.

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/RecordStore.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace pv::ds {

class DataSet;

// What an update-error handler decides for a record that failed.
enum class UpdateErrorResponse {
    Raise, // the apply stops and the error goes to the caller (the default)
    Skip,  // the record is reported in the result and the apply goes on
    Abort, // the apply stops quietly; the result reports the record
};

// A writer of a provider's records that can hold new records back and
// write them together, many rows of a statement in one command (see
// Provider::applyUpdates).
class RecordBatcher {
public:
    virtual ~RecordBatcher() = default;
    // From now on new records may be held instead of written.
    virtual void beginHolding() = 0;
    // Writes what is held, in the order it came; throws on a failure.
    virtual void writeHeld() = 0;
    // Forgets what is held and writes every record at once again.
    virtual void endHolding() = 0;
};

class Provider : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool allowCommandText READ allowCommandText WRITE setAllowCommandText)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)

public:
    explicit Provider(QObject* parent = nullptr);
    ~Provider() override;

    // The query the rows come from; not owned.
    pv::db::Query* query() const { return m_query; }
    void setQuery(pv::db::Query* q) { m_query = q; }
    pv::db::Connection* connection() const;

    // A dataset may replace the query's text with its own command text only
    // when this is on.
    bool allowCommandText() const { return m_allowCommandText; }
    void setAllowCommandText(bool b) { m_allowCommandText = b; }
    // Marks every column of the data it delivers as not writable (the
    // behaviour of a read-only query).
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool b) { m_readOnly = b; }

    // Runs the query (or `commandText` instead of its text when given) with
    // the values of `params` for the parameters of the same name, and returns
    // the rows. The query is closed again afterwards. Database errors
    // propagate as pv::db::DbError.
    // `hints` are the types the caller knows for columns the engine does not
    // declare (see pv::db::ColumnTypeHints).
    std::shared_ptr<RecordStore> getRecords(const QString& commandText = QString(),
                                            const pv::db::Params& params = pv::db::Params(),
                                            const pv::db::ColumnTypeHints& hints = {});
    // The parameters the query's text declares (names in order, values as
    // the query holds them).
    pv::db::Params queryParams() const;

    // Answers a data request: onDataRequest when assigned, else a null value.
    QVariant dataRequest(const QVariant& input);

    // Applies the records of `delta` in order inside a transaction level of
    // the connection (a savepoint when the caller has one open). Each record
    // is handed to beforeUpdateRecord, which must set `applied`. A record
    // whose handler throws, or that nobody applied, is an update error:
    // onUpdateError decides (by default the error is raised again, the
    // transaction level is rolled back and the remaining records are not
    // applied). With maxErrors >= 0 the apply also stops once more than
    // maxErrors records have failed.
    // With a batcher, a delta of several new records is first applied with
    // the new records held and written together (before a record of another
    // kind and after the last); if anything in that pass fails, its work is
    // undone and the delta is applied again record by record as above, so
    // that a failure is reported as it always was.
    ApplyResult applyUpdates(Delta& delta, int maxErrors = 0);

    // The writer that may hold new records (not owned; it clears itself).
    RecordBatcher* batcher() const { return m_batcher; }
    void setBatcher(RecordBatcher* b) { m_batcher = b; }

    // --- events
    std::function<void(Provider& sender, pv::db::Query* source, Delta& delta, UpdateKind kind,
                       bool& applied)>
        beforeUpdateRecord;
    std::function<void(Provider& sender, pv::db::Query* source, Delta& delta, UpdateKind kind)>
        afterUpdateRecord;
    std::function<void(Provider& sender, Delta& delta, const std::exception& error, UpdateKind kind,
                       UpdateErrorResponse& response)>
        onUpdateError;
    std::function<QVariant(Provider& sender, const QVariant& input)> onDataRequest;
    std::function<void(Provider& sender, Delta& delta)> beforeApplyUpdates;
    std::function<void(Provider& sender, Delta& delta)> afterApplyUpdates;

private:
    QPointer<pv::db::Query> m_query;
    bool m_allowCommandText = false;
    bool m_readOnly = false;
    RecordBatcher* m_batcher = nullptr;

    // The batched pass; false when it failed and left nothing behind.
    bool applyHeld(Delta& delta);
};

} // namespace pv::ds
