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
    ApplyResult applyUpdates(Delta& delta, int maxErrors = 0);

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
};

} // namespace pv::ds
