// DataSet: the view of its rows (filter, sort, index), navigation and
// bookmarks, search (locate, lookup) and clones of a cursor.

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

using detail::Scoped;
using detail::sameValue;
using detail::splitNames;

// ======================================================================= view

bool DataSet::passesFilter(int rowId) const
{
    // A filter or handler set while m_filtered is off stays dormant, so both can be prepared in
    // advance and switched on later by setFiltered.
    if (!m_filtered)
        return true;
    // With both kinds of filter present a row must pass both. The expression goes first, so a row
    // it rejects never reaches the handler.
    if (m_filterExpr && !m_filterExpr->matches(*this, rowId, m_filterOptions))
        return false;
    if (onFilterRecord) {
        // The handler receives the dataset and not a row id, so the row under test is handed over
        // through m_readRowId while the cursor stays where it is. accept starts as true: a handler
        // that leaves it alone keeps the row.
        Scoped<int> read(m_readRowId, rowId);
        bool accept = true;
        onFilterRecord(const_cast<DataSet&>(*this), accept);
        return accept;
    }
    return true;
}

void DataSet::rebuildView()
{
    // Collected apart from m_view, which keeps its old content while filter handlers and
    // calculations run and is replaced only once the new order is complete.
    std::vector<int> rows;
    if (m_store) {
        const int n = m_store->slotCount();
        rows.reserve(std::size_t(n));
        for (int r = 0; r < n; ++r) {
            // Dead and deleted slots are skipped before the filter is asked, so no filter code
            // ever runs on them.
            if (m_store->isDead(r) || m_store->status(r) == UpdateStatus::Deleted)
                continue;
            if (passesFilter(r))
                rows.push_back(r);
        }
        // The store's own order must be in place before sortView, because its stable sort leaves
        // rows with equal keys in the order they come in. When natural order is slot order, the
        // loop above has already produced it.
        if (!m_store->naturalOrderIsSlotOrder())
            std::sort(rows.begin(), rows.end(), [this](int a, int b) {
                return m_store->orderKey(a) < m_store->orderKey(b);
            });
        sortView(rows);
    }
    m_view = std::move(rows);
    // Records which state of the store this view reflects; syncView rebuilds when the two versions
    // differ. m_viewStamp is different: it grows on each rebuild, even one forced without a data
    // change.
    m_viewVersion = m_store ? m_store->version() : 0;
    ++m_viewStamp;
}

void DataSet::syncView()
{
    // m_rebuilding stops re-entry: a filter handler that calls back into code using syncView would
    // otherwise start a second rebuild inside the first.
    if (!m_store || m_viewVersion == m_store->version() || m_rebuilding)
        return;
    const int oldPos = m_pos;
    {
        Scoped<bool> guard(m_rebuilding, true);
        rebuildView();
    }
    // The row being inserted is not part of the data yet: keep it where it
    // stands.
    if (m_state == DataSetState::Insert && m_insertRowId >= 0) {
        // The upper bound is size, not size - 1, because the insert may also append: with old
        // position 7 and 5 rows left, the new row goes in at 5, the end.
        const int at = std::clamp(oldPos, 0, int(m_view.size()));
        m_view.insert(m_view.begin() + at, m_insertRowId);
    }
    // The cursor follows its row and not its position, so after a new sort m_pos changes while
    // m_currentRowId stays.
    auto it = std::find(m_view.begin(), m_view.end(), m_currentRowId);
    if (it != m_view.end()) {
        m_pos = int(it - m_view.begin());
    } else if (m_view.empty()) {
        m_pos = -1;
        m_currentRowId = -1;
        m_bof = m_eof = true;
    } else {
        // The current row has left the view, so the row now standing at the old position takes
        // over. Losing the last of 5 rows (position 4) clamps to position 3, the new last row.
        m_pos = std::clamp(oldPos, 0, int(m_view.size()) - 1);
        m_currentRowId = m_view[std::size_t(m_pos)];
    }
}

namespace {
// A sort key with its field name already looked up, so that the comparator goes straight to the
// column. The column is borrowed and is used only while the sort runs.
struct ResolvedKey {
    const ColumnStore* column;
    bool descending;
    bool caseInsensitive;
};
} // namespace

void DataSet::sortView(std::vector<int>& rows) const
{
    if (m_sortKeys.isEmpty())
        return;
    std::vector<ResolvedKey> keys;
    for (const SortKey& k : m_sortKeys) {
        Field* f = fieldByName(k.field);
        if (f->m_kind == FieldKind::Data) {
            keys.push_back({&m_store->column(f->m_column), k.descending, k.caseInsensitive});
        } else {
            // The comparator reads m_calc directly and computes nothing itself, so the values of
            // every row to be sorted must be filled in beforehand.
            for (int r : rows)
                ensureCalc(r);
            keys.push_back({&m_calc->column(f->m_column), k.descending, k.caseInsensitive});
        }
    }
    // The first key with a difference decides. Descending turns the test round but still answers
    // false for equal rows, which keeps the ordering strict as std::stable_sort requires and
    // leaves ties in their incoming order.
    std::stable_sort(rows.begin(), rows.end(), [&keys](int a, int b) {
        for (const ResolvedKey& k : keys) {
            const int c = k.column->compare(std::size_t(a), std::size_t(b), k.caseInsensitive);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

int DataSet::compareRows(int a, int b) const
{
    // Must order rows exactly as sortView does, since insertPosition searches a view sorted there.
    // It looks up fields and calculated values on each call, which suits a handful of comparisons
    // better than a full sort. The natural order plays no part: rows with equal keys give 0.
    for (const SortKey& k : m_sortKeys) {
        Field* f = fieldByName(k.field);
        int c;
        if (f->m_kind == FieldKind::Data) {
            c = m_store->column(f->m_column).compare(std::size_t(a), std::size_t(b), k.caseInsensitive);
        } else {
            ensureCalc(a);
            ensureCalc(b);
            c = m_calc->column(f->m_column).compare(std::size_t(a), std::size_t(b), k.caseInsensitive);
        }
        if (c != 0)
            return k.descending ? -c : c;
    }
    return 0;
}

int DataSet::insertPosition(int rowId) const
{
    // After every row that sorts before or equal to it: the place a stable
    // sort gives a row that came last.
    int lo = 0, hi = int(m_view.size());
    // Binary search over a view that is already sorted. For keys 10, 20, 20, 30 and a new 20: mid
    // 2 holds 20, so lo becomes 3; mid 3 holds 30, so hi becomes 3; the answer is 3, after both
    // equal rows. With no sort keys every comparison is 0 and the answer is the end of the view.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compareRows(m_view[std::size_t(mid)], rowId) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// ================================================================ navigation

bool DataSet::isEmpty() const { return recordCount() == 0; }

int DataSet::recordCount() const
{
    if (!isActive())
        return 0;
    // Counts the rows of the view, so rows the filter rejects are left out.
    ensureView();
    return int(m_view.size());
}

int DataSet::recNo() const
{
    if (!isActive())
        return 0;
    ensureView();
    // Record numbers start at 1 while m_pos starts at 0; 0 means there is no current row.
    return m_pos >= 0 ? m_pos + 1 : 0;
}

void DataSet::first()
{
    requireBrowse();
    syncView();
    if (beforeScroll)
        beforeScroll(*this);
    // Taken after beforeScroll has run, so the comparison below is with the row that was current
    // once the handler had finished. The scrolled signal depends on a change of row, whereas
    // afterScroll is called even when the cursor was already there.
    const int old = m_currentRowId;
    m_pos = m_view.empty() ? -1 : 0;
    m_currentRowId = m_pos >= 0 ? m_view[0] : -1;
    m_bof = true;
    m_eof = m_view.empty();
    if (old != m_currentRowId)
        emitScrolled();
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::last()
{
    requireBrowse();
    syncView();
    if (beforeScroll)
        beforeScroll(*this);
    const int old = m_currentRowId;
    // For an empty view this gives -1 without a special case, and both m_bof and m_eof end up
    // true.
    m_pos = int(m_view.size()) - 1;
    m_currentRowId = m_pos >= 0 ? m_view[std::size_t(m_pos)] : -1;
    m_eof = true;
    m_bof = m_view.empty();
    if (old != m_currentRowId)
        emitScrolled();
    if (afterScroll)
        afterScroll(*this);
}

int DataSet::moveBy(int distance)
{
    requireBrowse();
    syncView();
    if (distance == 0)
        return 0;
    if (beforeScroll)
        beforeScroll(*this);
    const int count = int(m_view.size());
    int moved = 0;
    if (distance > 0) {
        if (m_eof || count == 0)
            return 0;
        // The target is held within the view and the result is the distance really covered. From
        // position 3 of 5 rows, moveBy(4) aims at 7, stops at 4, sets m_eof and returns 1.
        const int target = std::min(m_pos + distance, count - 1);
        moved = target - m_pos;
        // m_eof is set by trying to pass the last row, not by arriving on it. A loop that calls
        // next() until the end therefore still visits the last row: the step onto it leaves m_eof
        // false, and the following one moves 0 and sets it.
        if (m_pos + distance > count - 1)
            m_eof = true;
        m_pos = target;
        if (moved > 0)
            m_bof = false;
    } else {
        if (m_bof || count == 0)
            return 0;
        // The same rule towards the start: from position 1, moveBy(-3) stops at 0, sets m_bof and
        // returns -1.
        const int target = std::max(m_pos + distance, 0);
        moved = target - m_pos;
        if (m_pos + distance < 0)
            m_bof = true;
        m_pos = target;
        if (moved < 0)
            m_eof = false;
    }
    // An attempt that only set m_bof or m_eof leaves the row as it was, so neither the signal nor
    // afterScroll follows.
    if (moved != 0) {
        m_currentRowId = m_view[std::size_t(m_pos)];
        emitScrolled();
        if (afterScroll)
            afterScroll(*this);
    }
    return moved;
}

void DataSet::next() { moveBy(1); }
void DataSet::prior() { moveBy(-1); }

void DataSet::setRecNo(int recNo)
{
    requireBrowse();
    syncView();
    // Unlike moveBy, a number outside the view is not clamped: the cursor, the flags and the
    // handlers are all left alone, as they are for the record already current.
    if (recNo < 1 || recNo > int(m_view.size()) || recNo == m_pos + 1)
        return;
    if (beforeScroll)
        beforeScroll(*this);
    m_pos = recNo - 1;
    m_currentRowId = m_view[std::size_t(m_pos)];
    m_bof = m_eof = false;
    emitScrolled();
    if (afterScroll)
        afterScroll(*this);
}

Bookmark DataSet::bookmark() const
{
    if (!isActive())
        return {};
    ensureView();
    // The bookmark holds the row id and not the position, so a new sort order does not upset it.
    return Bookmark{m_currentRowId};
}

bool DataSet::bookmarkValid(const Bookmark& b) const
{
    if (!isActive() || !b.isValid())
        return false;
    ensureView();
    // A row that exists in the store but is filtered out counts as not valid here, because only
    // the view is searched.
    return std::find(m_view.begin(), m_view.end(), int(b.row)) != m_view.end();
}

void DataSet::gotoBookmark(const Bookmark& b)
{
    requireBrowse();
    syncView();
    auto it = std::find(m_view.begin(), m_view.end(), int(b.row));
    // Checked before beforeScroll, so a failed jump runs no scroll handler and does not move to
    // another row.
    if (!b.isValid() || it == m_view.end())
        throw DataSetError(QStringLiteral("%1: Record not found").arg(objectName()));
    if (beforeScroll)
        beforeScroll(*this);
    m_pos = int(it - m_view.begin());
    m_currentRowId = *it;
    m_bof = m_eof = false;
    emitScrolled();
    if (afterScroll)
        afterScroll(*this);
}

int DataSet::compareBookmarks(const Bookmark& a, const Bookmark& b) const
{
    ensureView();
    // Order means position in the current view. A bookmark that is invalid or whose row is not in
    // the view gets -1, so it sorts before every visible row and equals any other such bookmark.
    auto pos = [this](const Bookmark& x) {
        if (!x.isValid())
            return -1;
        auto it = std::find(m_view.begin(), m_view.end(), int(x.row));
        return it == m_view.end() ? -1 : int(it - m_view.begin());
    };
    const int pa = pos(a), pb = pos(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ==================================================================== search

namespace {

// A key converted once to the type of the field it is compared with.
struct LocateKey {
    const Field* field;
    const ColumnStore* column; // data fields: typed comparison in place
    ColumnStore key;           // one value of the column's type
    QString text;              // string keys
    bool isNull;
};

bool keyMatches(const LocateKey& k, const DataSet& ds, int rowId, LocateOptions options)
{
    const bool ci = options.testFlag(LocateOption::CaseInsensitive);
    const bool partial = options.testFlag(LocateOption::PartialKey);
    if (k.column) {
        const std::size_t r = std::size_t(rowId);
        // Null matches only null. The test comes before the typed comparison, so what the slot of
        // a null cell holds never decides a match.
        if (k.column->isNull(r))
            return k.isNull;
        if (k.isNull)
            return false;
        switch (k.column->storage()) {
        // Numbers and blobs must be equal exactly; the locate options act on strings alone.
        case ColumnStore::Storage::Int: return k.column->intAt(r) == k.key.intAt(0);
        case ColumnStore::Storage::Real: return k.column->realAt(r) == k.key.realAt(0);
        case ColumnStore::Storage::Blob: return k.column->blobAt(r) == k.key.blobAt(0);
        case ColumnStore::Storage::String: {
            const QString& s = k.column->stringAt(r);
            const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            // With PartialKey the key is a prefix: "Bra" finds "Brasov", but "sov" does not.
            return partial ? s.startsWith(k.text, cs) : s.compare(k.text, cs) == 0;
        }
        }
        return false;
    }
    // A field without a store column is read through the dataset, under the same rules for nulls
    // and strings as above.
    const QVariant v = ds.rowValue(rowId, k.field);
    if (v.isNull())
        return k.isNull;
    if (k.isNull)
        return false;
    if (v.typeId() == QMetaType::QString) {
        const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return partial ? v.toString().startsWith(k.text, cs) : v.toString().compare(k.text, cs) == 0;
    }
    return sameValue(v, k.key.value(0));
}

} // namespace

// Returns a position in m_view, not a row id, or -1 when no row matches. The first match in view
// order wins, so the result depends on the current sort and filter. The cursor is not moved.
int DataSet::findRow(const QList<Field*>& fields, const QVariantList& values, LocateOptions options) const
{
    if (!isActive())
        return -1;
    if (fields.size() != values.size())
        throw DataSetError(QStringLiteral("%1: %2 key fields but %3 values")
                               .arg(objectName()).arg(fields.size()).arg(values.size()));
    ensureView();
    std::vector<LocateKey> keys;
    keys.reserve(std::size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        const Field* f = fields[i];
        // Each key is brought to the field's type once, before the scan, so that no conversion is
        // repeated for each row.
        LocateKey k{f, nullptr, ColumnStore(f->m_type), QString(), false};
        k.key.resize(1);
        const QVariant v = values[i];
        k.isNull = v.isNull() || !v.isValid();
        if (!k.isNull) {
            if (ColumnStore::storageOf(f->m_type) == ColumnStore::Storage::String) {
                k.text = v.toString();
                k.key.setValue(0, k.text);
            } else {
                k.key.setValue(0, v);
            }
        }
        // The column stays null for other kinds of field, which sends keyMatches to rowValue
        // instead.
        if (f->m_kind == FieldKind::Data)
            k.column = &m_store->column(f->m_column);
        keys.push_back(std::move(k));
    }
    for (std::size_t pos = 0; pos < m_view.size(); ++pos) {
        const int rowId = m_view[pos];
        if (editing() && rowId == m_currentRowId)
            continue; // the unposted record is not searched
        bool all = true;
        for (const LocateKey& k : keys)
            if (!keyMatches(k, *this, rowId, options)) {
                all = false;
                break;
            }
        if (all)
            return int(pos);
    }
    return -1;
}

namespace {
QVariantList keyList(const QVariant& keyValues, int count)
{
    // A single key may be given bare or as a list of one. A bare number given for two fields
    // becomes an empty list, and findRow then reports the mismatch in counts.
    if (count == 1 && keyValues.typeId() != QMetaType::QVariantList)
        return {keyValues};
    return keyValues.toList();
}
} // namespace

bool DataSet::locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    requireBrowse();
    const QList<Field*> fields = fieldsByNames(keyFields);
    const int pos = findRow(fields, keyList(keyValues, int(fields.size())), options);
    // A failed search returns before any handler or cursor change, so the caller stays on its row.
    if (pos < 0)
        return false;
    if (beforeScroll)
        beforeScroll(*this);
    m_pos = pos;
    m_currentRowId = m_view[std::size_t(pos)];
    m_bof = m_eof = false;
    emitScrolled();
    if (afterScroll)
        afterScroll(*this);
    return true;
}

QVariant DataSet::lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields)
{
    if (!isActive())
        return QVariant();
    const QList<Field*> fields = fieldsByNames(keyFields);
    const QList<Field*> results = fieldsByNames(resultFields);
    // Uses the search of locate but never touches the cursor, so no scroll handler runs. Without a
    // match the result is an invalid QVariant; one result field gives its bare value, several give
    // a list in the order of resultFields.
    const int pos = findRow(fields, keyList(keyValues, int(fields.size())));
    if (pos < 0)
        return QVariant();
    const int rowId = m_view[std::size_t(pos)];
    if (results.size() == 1)
        return rowValue(rowId, results[0]);
    QVariantList out;
    for (Field* f : results)
        out.append(rowValue(rowId, f));
    return out;
}

// ============================================================ filter, sort

void DataSet::setFilter(const QString& text)
{
    // Parsed and bound before any member changes, so a text that makes either step throw leaves
    // the old filter in force.
    std::shared_ptr<FilterExpression> expr;
    if (!text.trimmed().isEmpty()) {
        expr = FilterExpression::parse(text);
        if (isActive())
            expr->bind(*this);
    }
    // Settles the edit state while the old filter still applies; the members below change only
    // after that.
    if (isActive() && m_filtered)
        checkBrowseMode();
    m_filterText = text;
    m_filterExpr = std::move(expr);
    if (isActive() && m_filtered) {
        // A version the store is not expected to carry. It makes syncView see a difference and
        // rebuild although no data has changed.
        m_viewVersion = ~0ull;
        syncView();
        emitDataChanged();
    }
}

void DataSet::setFiltered(bool f)
{
    if (m_filtered == f)
        return;
    if (isActive())
        checkBrowseMode();
    m_filtered = f;
    if (isActive()) {
        m_viewVersion = ~0ull;
        syncView();
        emitDataChanged();
    }
}

void DataSet::setFilterOptions(FilterOptions o)
{
    m_filterOptions = o;
    // Options matter only to an active filter; otherwise they are just stored for later.
    if (isActive() && m_filtered) {
        checkBrowseMode();
        m_viewVersion = ~0ull;
        syncView();
        emitDataChanged();
    }
}

QString DataSet::indexFieldNames() const
{
    // Direction and case flags are not part of the text, so feeding the result back to
    // setIndexFieldNames gives ascending, case-sensitive keys.
    QStringList names;
    for (const SortKey& k : m_sortKeys)
        names.append(k.field);
    return names.join(QLatin1Char(';'));
}

void DataSet::setIndexFieldNames(const QString& names)
{
    QList<SortKey> keys;
    for (const QString& n : splitNames(names))
        keys.append(SortKey{n, false, false});
    setSortKeys(keys);
}

void DataSet::setSortKeys(const QList<SortKey>& keys)
{
    if (isActive()) {
        // The result is not used: the call is there to look the name up before m_sortKeys is
        // replaced, so a lookup that throws leaves the old order standing.
        for (const SortKey& k : keys)
            fieldByName(k.field);
        checkBrowseMode();
    }
    m_sortKeys = keys;
    if (isActive()) {
        m_viewVersion = ~0ull;
        syncView();
        emitDataChanged();
    }
}

// ==================================================================== clones

void DataSet::cloneCursor(DataSet& source, bool reset, bool keepSettings)
{
    source.requireActive();
    source.checkBrowseMode();
    if (isActive())
        close();
    // With keepSettings this dataset's own sort, filter and read-only flag survive, and reset then
    // only decides the starting row further down.
    if (!keepSettings) {
        m_readOnly = source.m_readOnly;
        if (reset) {
            m_sortKeys.clear();
            m_filterText.clear();
            m_filterExpr.reset();
            m_filtered = false;
            m_filterOptions = {};
        } else {
            m_sortKeys = source.m_sortKeys;
            m_filterText = source.m_filterText;
            // Parsed anew instead of shared, because bind ties an expression to one dataset and
            // the source goes on using its own.
            m_filterExpr = source.m_filterText.trimmed().isEmpty()
                               ? nullptr
                               : FilterExpression::parse(source.m_filterText);
            m_filtered = source.m_filtered;
            m_filterOptions = source.m_filterOptions;
        }
    }
    if (!m_provider)
        m_provider = source.m_provider;
    // From here both datasets work on the same store, each with its own view and position. The
    // filter can be bound only after this, since it binds to the dataset as it now stands.
    bindStore(source.m_store);
    if (m_filterExpr)
        m_filterExpr->bind(*this);
    m_state = DataSetState::Browse;
    m_viewVersion = ~0ull;
    syncView();
    m_pos = m_view.empty() ? -1 : 0;
    m_currentRowId = m_pos >= 0 ? m_view[0] : -1;
    m_bof = true;
    m_eof = m_view.empty();
    // Row ids mean the same in both datasets because the store is shared. If this view does not
    // hold the source's row, the cursor stays on the first one.
    if (!reset && source.m_currentRowId >= 0) {
        auto it = std::find(m_view.begin(), m_view.end(), source.m_currentRowId);
        if (it != m_view.end()) {
            m_pos = int(it - m_view.begin());
            m_currentRowId = *it;
            m_bof = m_eof = false;
        }
    }
    // Announced last, when view, position and flags are settled, so listeners do not see a
    // half-made clone.
    emit stateChanged(m_state);
    emitDataChanged();
}

} // namespace pv::ds
