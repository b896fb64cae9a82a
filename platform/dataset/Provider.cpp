#include "platform/dataset/Provider.h"

#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv::ds {

Provider::Provider(QObject* parent) : QObject(parent) {}
Provider::~Provider() = default;

pv::db::Connection* Provider::connection() const
{
    return m_query ? m_query->connection() : nullptr;
}

pv::db::Params Provider::queryParams() const
{
    return m_query ? m_query->params() : pv::db::Params();
}

namespace {

void copyParamValues(pv::db::Params& target, const pv::db::Params& source)
{
    for (pv::db::Param& p : target)
        if (const pv::db::Param* s = source.find(p.name)) {
            p.value = s->value;
            if (s->type != FieldType::Unknown)
                p.type = s->type;
        }
}

std::shared_ptr<RecordStore> readAll(pv::db::Query& q, bool readOnly)
{
    QList<ColumnDef> defs;
    const int n = q.fieldCount();
    defs.reserve(n);
    for (int i = 0; i < n; ++i) {
        const pv::db::ResultColumn& c = q.column(i);
        ColumnDef d;
        d.name = c.name;
        // A column whose type neither the declaration nor the first row told
        // is kept as text.
        d.type = c.type == FieldType::Unknown ? FieldType::String : c.type;
        d.size = c.size;
        d.readOnly = readOnly;
        defs.append(d);
    }
    auto store = std::make_shared<RecordStore>(defs);
    pv::db::RowCursor* cur = q.cursor();
    if (!cur)
        return store;
    if (const int rows = cur->rowCountHint(); rows > 0)
        store->reserve(rows);
    // The query already stands on its first row. Each value goes from the
    // cursor into its column's storage in the column's own form (the
    // store's columns are the cursor's), with no QVariant between where the
    // cursor reads the engine itself. The rows are read a batch at a time
    // and the batch stored column by column: a wide list's columns written
    // a value each in turn, row after row, made every write a cache miss.
    constexpr int Batch = 64;
    // The batch's values are made as rows come: a read of one row or a few
    // (a product's read at each line added) made and unmade the values of
    // a whole batch every time.
    std::vector<pv::db::StoredValue> batch;
    batch.reserve(std::size_t(Batch) * std::size_t(n));
    bool more = !q.eof();
    while (more) {
        int rows = 0;
        for (; more && rows < Batch; ++rows, more = cur->next()) {
            const std::size_t first = std::size_t(rows) * std::size_t(n);
            if (batch.size() < first + std::size_t(n))
                batch.resize(first + std::size_t(n));
            cur->takeStoredRow(batch.data() + first);
        }
        store->appendRowsStored(batch.data(), rows);
    }
    return store;
}

} // namespace

std::shared_ptr<RecordStore> Provider::getRecords(const QString& commandText, const pv::db::Params& params,
                                                  const pv::db::ColumnTypeHints& hints)
{
    if (!m_query)
        throw DataSetError(QStringLiteral("Provider %1 has no query").arg(objectName()));
    if (!commandText.isEmpty() && commandText != m_query->sql()) {
        if (!m_allowCommandText)
            throw DataSetError(QStringLiteral("Provider %1 does not allow command text").arg(objectName()));
        pv::db::Query q(m_query->connection());
        q.setSql(commandText);
        copyParamValues(q.params(), m_query->params());
        copyParamValues(q.params(), params);
        q.setColumnTypeHints(hints);
        q.open();
        auto store = readAll(q, m_readOnly);
        q.close();
        return store;
    }
    m_query->close();
    copyParamValues(m_query->params(), params);
    m_query->setColumnTypeHints(hints);
    m_query->open();
    std::shared_ptr<RecordStore> store;
    try {
        store = readAll(*m_query, m_readOnly);
    } catch (...) {
        m_query->close();
        throw;
    }
    m_query->close();
    return store;
}

QVariant Provider::dataRequest(const QVariant& input)
{
    return onDataRequest ? onDataRequest(*this, input) : QVariant();
}

ApplyResult Provider::applyUpdates(Delta& delta, int maxErrors)
{
    ApplyResult result;
    pv::db::Connection* con = connection();
    if (!con)
        throw DataSetError(QStringLiteral("Provider %1 has no connection").arg(objectName()));
    // The delta's own level: a savepoint when the caller has a transaction open.
    pv::db::TransactionScope tran(*con);
    if (beforeApplyUpdates)
        beforeApplyUpdates(*this, delta);
    if (applyHeld(delta)) {
        if (afterApplyUpdates)
            afterApplyUpdates(*this, delta);
        tran.commit();
        return result;
    }
    for (int i = 0; i < delta.recordCount(); ++i) {
        delta.setCurrent(i);
        const UpdateKind kind = delta.updateKind();
        UpdateErrorResponse response = UpdateErrorResponse::Raise;
        std::exception_ptr failure;
        QString message;
        try {
            bool applied = false;
            if (beforeUpdateRecord)
                beforeUpdateRecord(*this, m_query, delta, kind, applied);
            if (!applied)
                throw DataSetError(QStringLiteral("No update handler applied the record"));
            if (afterUpdateRecord)
                afterUpdateRecord(*this, m_query, delta, kind);
            continue;
        } catch (const std::exception& e) {
            failure = std::current_exception();
            message = QString::fromUtf8(e.what());
            if (onUpdateError)
                onUpdateError(*this, delta, e, kind, response);
        }
        if (response == UpdateErrorResponse::Raise)
            std::rethrow_exception(failure);
        result.errors.append({i, delta.record(i).row, kind, message});
        if (response == UpdateErrorResponse::Abort || (maxErrors >= 0 && result.errorCount() > maxErrors)) {
            // Too many failures: nothing of this delta is kept.
            tran.rollback();
            result.rolledBack = true;
            return result;
        }
    }
    if (afterApplyUpdates)
        afterApplyUpdates(*this, delta);
    tran.commit();
    return result;
}

bool Provider::applyHeld(Delta& delta)
{
    if (!m_batcher)
        return false;
    int inserts = 0;
    for (const DeltaRecord& r : delta.records())
        inserts += r.kind == UpdateKind::Insert ? 1 : 0;
    if (inserts < 2)
        return false;
    pv::db::TransactionScope pass(*connection());
    RecordBatcher& batcher = *m_batcher;
    batcher.beginHolding();
    try {
        for (int i = 0; i < delta.recordCount(); ++i) {
            delta.setCurrent(i);
            const UpdateKind kind = delta.updateKind();
            // A record of another kind may read or change what the new
            // records before it wrote.
            if (kind != UpdateKind::Insert)
                batcher.writeHeld();
            bool applied = false;
            if (beforeUpdateRecord)
                beforeUpdateRecord(*this, m_query, delta, kind, applied);
            if (!applied)
                throw DataSetError(QStringLiteral("No update handler applied the record"));
            if (afterUpdateRecord)
                afterUpdateRecord(*this, m_query, delta, kind);
        }
        batcher.writeHeld();
        batcher.endHolding();
        pass.commit();
        return true;
    } catch (...) {
        // Undone here; the record-by-record pass finds the failing record
        // and reports it as its handlers say.
        batcher.endHolding();
        return false;
    }
}

} // namespace pv::ds

#include "moc_Provider.cpp"
