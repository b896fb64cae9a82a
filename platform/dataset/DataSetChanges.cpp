// DataSet: the change log (updates, delta, reconcile, apply) and aggregates.

#include "platform/dataset/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <unordered_set>

#include "platform/dataset/DataSetHelpers.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Money.h"

namespace pv::ds {

using detail::sameValue;

// ================================================================ change log

int DataSet::changeCount() const
{
    return m_store ? m_store->changeCount() : 0;
}

// A new record counts as Inserted from the moment its insert begins, although post gives the row
// that status in the store only later. An edit in progress is not reported: an untouched row stays
// Unmodified until post saves its changes.
UpdateStatus DataSet::updateStatus() const
{
    if (!isActive())
        return UpdateStatus::Unmodified;
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const int row = activeRow();
    return row >= 0 ? m_store->status(row) : UpdateStatus::Unmodified;
}

// Undoes the logged change of one row. The caller must touch the store, bring the view up to date
// and notify, so that cancelUpdates can revert many rows and do this once.
void DataSet::revertRow(int rowId)
{
    switch (m_store->status(rowId)) {
    case UpdateStatus::Unmodified:
        return;
    case UpdateStatus::Inserted:
        m_store->setDead(rowId, true);
        break;
    case UpdateStatus::Modified:
    case UpdateStatus::Deleted:
        // A row deleted without an earlier posted edit has no saved original. Its values were
        // never overwritten, so clearing the status below is enough to bring it back.
        if (const auto* orig = m_store->original(rowId))
            m_store->setRowValues(rowId, *orig);
        break;
    }
    m_store->dropOriginal(rowId);
    m_store->setStatus(rowId, UpdateStatus::Unmodified);
}

// The counterpart of revertRow: the present values become the new starting point. A Deleted row is
// now marked dead, while Inserted and Modified rows keep their values and just leave the log.
void DataSet::mergeRow(int rowId)
{
    if (m_store->status(rowId) == UpdateStatus::Deleted)
        m_store->setDead(rowId, true);
    // The old original has to go, because the next posted edit starts from these values and saves
    // them as the new original.
    m_store->dropOriginal(rowId);
    m_store->setStatus(rowId, UpdateStatus::Unmodified);
}

void DataSet::cancelUpdates()
{
    requireActive();
    // A pending insert must leave the view, and a pending edit its buffer, before the rows below
    // them are reverted.
    cancel();
    // Walks the store's slots rather than the view, since deleted and filtered rows have changes
    // too but are not visible.
    for (int r = 0; r < m_store->slotCount(); ++r)
        if (!m_store->isDead(r))
            revertRow(r);
    m_store->touch();
    syncView();
    notifyOthers();
    emitDataChanged();
}

// Values still being typed are in m_buffer, not in the store, so a snapshot taken during an edit
// does not contain them.
DataSet::RowsSnapshot DataSet::saveRows() const
{
    requireActive();
    return RowsSnapshot{m_store->copyRows(), m_currentRowId};
}

void DataSet::restoreRows(const RowsSnapshot& saved)
{
    requireActive();
    // A snapshot without rows is ignored before cancel is called, so a pending edit survives it.
    if (!saved.rows)
        return;
    cancel();
    m_store->restoreRows(*saved.rows);
    m_currentRowId = saved.currentRowId;
    // An impossible version number, so that syncView cannot take the old view for one that matches
    // the restored rows.
    m_viewVersion = ~0ull;
    syncView();
    m_bof = m_eof = m_view.empty();
    notifyOthers();
    emitDataChanged();
}

void DataSet::revertRecord()
{
    requireActive();
    cancel();
    if (m_currentRowId < 0)
        return;
    const int rowId = m_currentRowId;
    revertRow(rowId);
    m_store->touch();
    syncView();
    notifyOthers();
    emitDataChanged();
}

// Relies on a default ApplyResult reporting no rollback and no errors: reconcile then accepts
// every logged change without sending anything to the provider.
void DataSet::mergeChangeLog()
{
    reconcile(ApplyResult{});
}

Delta DataSet::delta() const
{
    if (!m_store)
        return Delta();
    Delta d(m_store->columns());
    const int cols = m_store->columnCount();
    std::vector<int> rows;
    // Deleted rows are still alive here and are included. A row inserted and deleted before being
    // applied is dead, so it yields no record.
    for (int r = 0; r < m_store->slotCount(); ++r)
        if (!m_store->isDead(r) && m_store->status(r) != UpdateStatus::Unmodified)
            rows.push_back(r);
    // Changes are sent in the order they were made, not in slot order. Slots 0, 1, 2 with
    // sequences 7, 3, 9 come out as 1, 0, 2.
    std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) {
        return m_store->changeSequence(a) < m_store->changeSequence(b);
    });
    for (int r : rows) {
        DeltaRecord rec;
        rec.row = r;
        const auto* orig = m_store->original(r);
        switch (m_store->status(r)) {
        case UpdateStatus::Modified:
            rec.kind = UpdateKind::Modify;
            // Read without a test because post saves the original in the same step that marks the
            // row Modified. Code that sets this status elsewhere must do the same.
            rec.oldValues = *orig;
            rec.newValues = m_store->rowValues(r);
            rec.assigned.resize(std::size_t(cols));
            // Compares values instead of recording writes: a column changed from 5 to 6 and
            // posted, then set back to 5, is not marked as assigned.
            for (int c = 0; c < cols; ++c)
                rec.assigned[std::size_t(c)] = !sameValue(rec.oldValues[std::size_t(c)], rec.newValues[std::size_t(c)]);
            break;
        case UpdateStatus::Inserted:
            rec.kind = UpdateKind::Insert;
            rec.oldValues.assign(std::size_t(cols), QVariant());
            rec.newValues = m_store->rowValues(r);
            rec.assigned.assign(std::size_t(cols), true);
            break;
        case UpdateStatus::Deleted:
            rec.kind = UpdateKind::Delete;
            // If the row was edited before it was deleted, the record must carry the values from
            // before the edit, not the edited ones.
            rec.oldValues = orig ? *orig : m_store->rowValues(r);
            rec.newValues.assign(std::size_t(cols), QVariant());
            rec.assigned.assign(std::size_t(cols), false);
            break;
        case UpdateStatus::Unmodified:
            break;
        }
        d.append(std::move(rec));
    }
    return d;
}

void DataSet::reconcile(const ApplyResult& result)
{
    requireActive();
    // After a rollback none of the changes took effect, so the log is kept whole for another
    // attempt.
    if (result.rolledBack)
        return;
    std::unordered_set<int> failed;
    // Errors are matched by the slot id that delta put in each record. With changes in rows 3, 5
    // and 8 and an error for 5, rows 3 and 8 are merged and 5 stays logged.
    for (const UpdateErrorRecord& e : result.errors)
        failed.insert(e.row);
    for (int r = 0; r < m_store->slotCount(); ++r)
        if (!m_store->isDead(r) && m_store->status(r) != UpdateStatus::Unmodified && !failed.count(r))
            mergeRow(r);
    // Merging changes no visible row: deleted rows were already hidden.
    m_store->touch();
    m_viewVersion = m_store->version();
    notifyOthers();
}

int DataSet::applyUpdates(int maxErrors)
{
    requireActive();
    // Must come before the count, because posting a pending record may add the very change to be
    // sent.
    checkBrowseMode();
    if (changeCount() == 0)
        return 0;
    if (!m_provider)
        throw DataSetError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    Delta d = delta();
    const ApplyResult result = m_provider->applyUpdates(d, maxErrors);
    reconcile(result);
    // Returns how many changes remain unapplied: for ten records with two errors that is 2, or 10
    // if the provider rolled back.
    return result.rolledBack ? d.recordCount() : result.errorCount();
}

// ================================================================ aggregates

Aggregate* DataSet::addAggregate(const QString& name, AggregateKind kind, const QString& field)
{
    auto a = std::make_unique<Aggregate>();
    a->name = name;
    a->kind = kind;
    a->field = field;
    // The list holds pointers, so the address returned stays valid when later aggregates make the
    // list grow.
    m_aggregates.push_back(std::move(a));
    return m_aggregates.back().get();
}

Aggregate* DataSet::addAggregate(const QString& name, const QString& expression)
{
    // Accepts one function around one argument without inner parentheses. "Sum( [Net Price] )"
    // gives the function "sum" and, once the brackets are removed below, the field "Net Price".
    static const QRegularExpression rx(QStringLiteral("^\\s*(sum|count|min|max|avg)\\s*\\(\\s*([^()]*?)\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = rx.match(expression);
    if (!m.hasMatch())
        throw DataSetError(QStringLiteral("%1: Aggregate expression '%2' is not valid").arg(objectName(), expression));
    const QString fn = m.captured(1).toLower();
    QString field = m.captured(2);
    if (field.startsWith(QLatin1Char('[')) && field.endsWith(QLatin1Char(']')))
        field = field.mid(1, field.size() - 2).trimmed();
    // Sum needs no test of its own: it is the one function the pattern admits that is not compared
    // below.
    AggregateKind kind = AggregateKind::Sum;
    if (fn == QLatin1String("count")) kind = AggregateKind::Count;
    else if (fn == QLatin1String("min")) kind = AggregateKind::Min;
    else if (fn == QLatin1String("max")) kind = AggregateKind::Max;
    else if (fn == QLatin1String("avg")) kind = AggregateKind::Avg;
    // The star is turned into an empty field name, which makes aggregateValue count rows. It is
    // refused for the other functions, and an empty argument is refused for all of them.
    if (field == QLatin1String("*")) {
        if (kind != AggregateKind::Count)
            throw DataSetError(QStringLiteral("%1: Aggregate expression '%2' is not valid").arg(objectName(), expression));
        field.clear();
    } else if (field.isEmpty()) {
        throw DataSetError(QStringLiteral("%1: Aggregate expression '%2' is not valid").arg(objectName(), expression));
    }
    return addAggregate(name, kind, field);
}

Aggregate* DataSet::findAggregate(const QString& name) const
{
    // Names are not checked for duplicates when added; the first one added is found.
    for (const auto& a : m_aggregates)
        if (a->name.compare(name, Qt::CaseInsensitive) == 0)
            return a.get();
    return nullptr;
}

QVariant DataSet::aggregateValue(const QString& name) const
{
    const Aggregate* a = findAggregate(name);
    if (!a)
        throw DataSetError(QStringLiteral("%1: Aggregate '%2' not found").arg(objectName(), name));
    return aggregateValue(*a);
}

QVariant DataSet::aggregateValue(const Aggregate& a) const
{
    if (!isActive() || !a.active)
        return QVariant();
    ensureView();
    // A pending edit counts with the values being typed, as a grid footer
    // shows them.
    const bool dirtyBuffer = editing();
    // The cached result holds while neither the view stamp nor the store version has moved. Both
    // go into one number: stamp 5 and version 2 give 2 * 2^32 + 5.
    if (!dirtyBuffer && a.m_version == m_viewStamp + (quint64(m_store->version()) << 32))
        return a.m_value;

    Field* f = a.field.isEmpty() ? nullptr : fieldByName(a.field);
    QVariant result;
    // Without a field every visible row counts; with one, only rows where it is not null.
    if (a.kind == AggregateKind::Count) {
        qint64 n = 0;
        for (std::size_t i = 0; i < m_view.size(); ++i)
            if (!f || !value(int(i), f).isNull())
                ++n;
        result = n;
    } else {
        if (!f)
            throw DataSetError(QStringLiteral("%1: Aggregate '%2' has no field").arg(objectName(), a.name));
        const FieldType t = f->dataType();
        qint64 isum = 0;
        double dsum = 0;
        qint64 n = 0;
        QVariant best;
        bool any = false;
        // A two-row scratch column, so that Min and Max compare values by the rules of the field's
        // own type.
        ColumnStore cmp(t);
        cmp.resize(2);
        for (std::size_t i = 0; i < m_view.size(); ++i) {
            const QVariant v = value(int(i), f);
            // Nulls take no part at all: the average of 10, null and 20 is 15, not 10.
            if (v.isNull())
                continue;
            if (a.kind == AggregateKind::Sum || a.kind == AggregateKind::Avg) {
                if (t == FieldType::Money) isum += v.value<pv::Money>().raw();
                else if (t == FieldType::Float) dsum += v.toDouble();
                else isum += v.toLongLong();
                ++n;
            } else {
                if (!any) {
                    best = v;
                } else {
                    cmp.setValue(0, v);
                    cmp.setValue(1, best);
                    const int c = cmp.compare(0, 1);
                    if ((a.kind == AggregateKind::Min && c < 0) || (a.kind == AggregateKind::Max && c > 0))
                        best = v;
                }
            }
            any = true;
        }
        // With no values to add, Sum gives zero, while Avg, Min and Max give null.
        if (a.kind == AggregateKind::Sum) {
            if (t == FieldType::Money) result = QVariant::fromValue(pv::Money::fromRaw(isum));
            else if (t == FieldType::Float) result = dsum;
            else result = isum;
        } else if (a.kind == AggregateKind::Avg) {
            if (n == 0) result = QVariant();
            else if (t == FieldType::Money) result = QVariant::fromValue(pv::Money::fromRaw(isum) / pv::Money::fromInt(n));
            else if (t == FieldType::Float) result = dsum / double(n);
            else result = double(isum) / double(n);
        } else {
            result = best;
        }
    }
    // A result that includes unposted values is not cached, or it would outlive a cancelled edit.
    if (!dirtyBuffer) {
        a.m_value = result;
        a.m_version = m_viewStamp + (quint64(m_store->version()) << 32);
    }
    return result;
}

} // namespace pv::ds
