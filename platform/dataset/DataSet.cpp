#include "platform/dataset/DataSet.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <unordered_set>

#include "platform/dataset/FilterExpression.h"
#include "platform/dataset/Provider.h"
#include "platform/db/Money.h"

namespace pv::ds {

namespace {

QStringList splitNames(const QString& names)
{
    QStringList out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = n.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool na = a.isNull() || !a.isValid(), nb = b.isNull() || !b.isValid();
    if (na || nb)
        return na == nb;
    if (a.typeId() == qMetaTypeId<pv::Money>() || b.typeId() == qMetaTypeId<pv::Money>())
        return a.typeId() == b.typeId() && a.value<pv::Money>() == b.value<pv::Money>();
    return a == b;
}

// Runs a function with a member set to a value and puts the old value back
// afterwards, exceptions included.
template <typename T>
class Scoped {
public:
    Scoped(T& ref, T value) : m_ref(ref), m_old(ref) { m_ref = value; }
    ~Scoped() { m_ref = m_old; }
private:
    T& m_ref;
    T m_old;
};

} // namespace

// ====================================================================== life

DataSet::DataSet(QObject* parent) : QObject(parent) {}

DataSet::~DataSet()
{
    if (m_store)
        m_store->detach(this);
}

// ================================================================= structure

void DataSet::addFieldDef(const QString& name, FieldType type, int size, bool required)
{
    ColumnDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    m_fieldDefs.append(d);
}

namespace {
void requireClosedForFields(const DataSet& ds)
{
    if (ds.isActive())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
}
} // namespace

Field* DataSet::addPersistentField(const QString& name, FieldType type, int size, FieldKind kind)
{
    requireClosedForFields(*this);
    if (findField(name))
        throw DataSetError(QStringLiteral("Field '%1' already exists").arg(name));
    auto* f = new Field(this, name, type, size, kind);
    f->m_persistent = true;
    m_fields.push_back(f);
    m_fieldIndex.clear();
    return f;
}

Field* DataSet::addField(const QString& name, FieldType type, int size)
{
    return addPersistentField(name, type, size, FieldKind::Data);
}

Field* DataSet::addCalculatedField(const QString& name, FieldType type, int size)
{
    return addPersistentField(name, type, size, FieldKind::Calculated);
}

Field* DataSet::addLookupField(const QString& name, FieldType type, int size, DataSet* lookupDataSet,
                               const QString& keyFields, const QString& lookupKeyFields,
                               const QString& lookupResultField)
{
    Field* f = addPersistentField(name, type, size, FieldKind::Lookup);
    f->setLookup(lookupDataSet, keyFields, lookupKeyFields, lookupResultField);
    return f;
}

void DataSet::clearFields()
{
    requireClosedForFields(*this);
    for (Field* f : m_fields)
        delete f;
    m_fields.clear();
    m_fieldIndex.clear();
}

Field* DataSet::findField(const QString& name) const
{
    // Handlers look fields up by name on every value they touch; the names
    // found are remembered until the fields change.
    if (Field* known = m_fieldIndex.value(name))
        return known;
    for (Field* f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            m_fieldIndex.insert(name, f);
            return f;
        }
    return nullptr;
}

Field* DataSet::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return f;
}

QList<Field*> DataSet::fieldsByNames(const QString& names) const
{
    QList<Field*> out;
    if (!names.contains(QLatin1Char(';'))) {
        // One name (lookup keys mostly are): no list to split.
        if (const QString one = names.trimmed(); !one.isEmpty())
            out.append(fieldByName(one));
        return out;
    }
    for (const QString& n : splitNames(names))
        out.append(fieldByName(n));
    return out;
}

QVariant DataSet::fieldValues(const QString& names) const
{
    const QList<Field*> fs = fieldsByNames(names);
    if (fs.size() == 1)
        return fs[0]->value();
    QVariantList out;
    for (Field* f : fs)
        out.append(f->value());
    return out;
}

void DataSet::deleteDynamicFields()
{
    std::vector<Field*> keep;
    for (Field* f : m_fields) {
        if (f->m_persistent) {
            f->m_column = -1;
            keep.push_back(f);
        } else {
            delete f;
        }
    }
    m_fields = std::move(keep);
    m_fieldIndex.clear();
}

void DataSet::createFieldsFor(RecordStore& store)
{
    bool hasPersistentData = false;
    for (Field* f : m_fields)
        if (f->m_persistent && f->m_kind == FieldKind::Data)
            hasPersistentData = true;

    if (hasPersistentData) {
        for (Field* f : m_fields) {
            if (f->m_kind != FieldKind::Data)
                continue;
            const int c = store.columnIndex(f->m_name);
            if (c < 0)
                throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), f->m_name));
            // The declared type wins: the same resource reads the same
            // values whichever engine delivered the column. Rows shared
            // with other cursors are left as they are and converted on read.
            f->m_convertOnRead = false;
            if (store.columns()[c].type != f->m_type) {
                if (store.cursors().empty())
                    store.setColumnType(c, f->m_type);
                else
                    f->m_convertOnRead = true;
            }
            f->m_column = c;
            if (f->m_size == 0)
                f->m_size = store.columns()[c].size;
            f->m_dataReadOnly = store.columns()[c].readOnly;
        }
    } else {
        // Dynamic fields, one per column, ahead of the persistent
        // calculated and lookup fields. A field of the same name and type
        // from before (a refresh) is kept, so pointers to it stay valid.
        std::vector<Field*> old, persistent, fields;
        for (Field* f : m_fields)
            (f->m_persistent ? persistent : old).push_back(f);
        for (int c = 0; c < store.columnCount(); ++c) {
            const ColumnDef& d = store.columns()[c];
            Field* f = nullptr;
            for (Field*& o : old)
                if (o && o->m_type == d.type && o->m_name.compare(d.name, Qt::CaseInsensitive) == 0) {
                    f = o;
                    o = nullptr;
                    break;
                }
            if (!f) {
                f = new Field(this, d.name, d.type, d.size, FieldKind::Data);
                f->m_required = d.required;
            }
            f->m_column = c;
            f->m_dataReadOnly = d.readOnly;
            fields.push_back(f);
        }
        for (Field* o : old)
            delete o;
        for (Field* f : persistent)
            fields.push_back(f);
        m_fields = std::move(fields);
        m_fieldIndex.clear();
    }

    QList<ColumnDef> calcDefs;
    for (Field* f : m_fields)
        if (f->m_kind != FieldKind::Data) {
            f->m_column = int(calcDefs.size());
            calcDefs.append(ColumnDef{f->m_name, f->m_type, f->m_size, false, false});
        }
    m_calc = std::make_unique<RecordStore>(calcDefs);
    m_calcValid.clear();
    m_calcVersion = ~0ull;
}

void DataSet::bindStore(std::shared_ptr<RecordStore> store)
{
    if (m_store)
        m_store->detach(this);
    m_store.reset();
    try {
        createFieldsFor(*store);
    } catch (...) {
        deleteDynamicFields();
        throw;
    }
    m_store = std::move(store);
    m_store->attach(this);
    m_viewVersion = ~0ull;
}

// ========================================================= provider, params

void DataSet::fetchParams()
{
    if (!m_provider)
        throw DataSetError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    pv::db::Params fresh = m_provider->queryParams();
    for (pv::db::Param& p : fresh)
        if (const pv::db::Param* old = m_params.find(p.name))
            p.value = old->value;
    m_params = fresh;
}

QVariant DataSet::dataRequest(const QVariant& input)
{
    if (!m_provider)
        throw DataSetError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    return m_provider->dataRequest(input);
}

// ================================================================ open, close

void DataSet::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    try {
        openCursor();
        if (m_filterExpr)
            m_filterExpr->bind(*this);
        for (const SortKey& k : m_sortKeys)
            fieldByName(k.field);
    } catch (...) {
        m_createPending = false;
        closeCursor();
        throw;
    }
    m_createPending = false;
    m_state = DataSetState::Browse;
    m_viewVersion = ~0ull;
    syncView();
    m_pos = m_view.empty() ? -1 : 0;
    m_currentRowId = m_pos >= 0 ? m_view[0] : -1;
    m_bof = true;
    m_eof = m_view.empty();
    emit stateChanged(m_state);
    emitDataChanged();
    if (afterOpen)
        afterOpen(*this);
    if (!m_view.empty() && afterScroll)
        afterScroll(*this);
}

void DataSet::openCursor()
{
    if (m_provider && !m_createPending) {
        // The declared fields tell the types of computed columns, so the
        // reader neither guesses them from the values nor reads every row
        // ahead to be sure.
        pv::db::ColumnTypeHints hints;
        for (Field* f : m_fields)
            if (f->m_kind == FieldKind::Data && f->m_type != FieldType::Unknown)
                hints.insert(f->m_name.toLower(), f->m_type);
        bindStore(m_provider->getRecords(m_commandText, m_params, hints));
        return;
    }
    QList<ColumnDef> defs = m_fieldDefs;
    if (defs.isEmpty())
        for (Field* f : m_fields)
            if (f->m_kind == FieldKind::Data)
                defs.append(ColumnDef{f->m_name, f->m_type, f->m_size, false, f->m_required});
    if (defs.isEmpty())
        throw DataSetError(QStringLiteral("%1: Missing data provider or field definitions").arg(objectName()));
    bindStore(std::make_shared<RecordStore>(defs));
}

void DataSet::createDataSet()
{
    if (isActive())
        close();
    m_createPending = true;
    open();
}

void DataSet::close()
{
    if (!isActive())
        return;
    if (beforeClose)
        beforeClose(*this);
    if (editing() && m_state == DataSetState::Insert && m_insertRowId >= 0)
        m_store->setDead(m_insertRowId, true);
    m_insertRowId = -1;
    m_buffer.clear();
    m_modified = false;
    closeCursor();
    m_state = DataSetState::Inactive;
    emit stateChanged(m_state);
    emitDataChanged();
    if (afterClose)
        afterClose(*this);
}

void DataSet::closeCursor()
{
    if (m_store)
        m_store->detach(this);
    m_store.reset();
    deleteDynamicFields();
    m_calc.reset();
    m_calcValid.clear();
    m_view.clear();
    m_pos = -1;
    m_currentRowId = -1;
    m_bof = m_eof = true;
}

void DataSet::refresh()
{
    requireActive();
    checkBrowseMode();
    if (changeCount() > 0)
        throw DataSetError(QStringLiteral("%1: Must apply updates before refreshing data").arg(objectName()));
    if (beforeRefresh)
        beforeRefresh(*this);
    const int oldPos = m_pos;
    // The record stays current when it is still there: found again by the
    // value of the first field (the key, as datasets are written).
    const QString keyName = fieldCount() > 0 ? m_fields[0]->m_name : QString();
    const QVariant key = fieldCount() > 0 && m_currentRowId >= 0 ? m_fields[0]->value() : QVariant();
    openCursor();
    if (m_filterExpr)
        m_filterExpr->bind(*this);
    m_viewVersion = ~0ull;
    syncView();
    int found = -1;
    if (!key.isNull())
        if (Field* f = findField(keyName))
            found = findRow({f}, {key});
    m_pos = m_view.empty() ? -1 : (found >= 0 ? found : std::clamp(oldPos, 0, int(m_view.size()) - 1));
    m_currentRowId = m_pos >= 0 ? m_view[std::size_t(m_pos)] : -1;
    m_bof = m_pos <= 0;
    m_eof = m_view.empty();
    emitDataChanged();
    if (afterRefresh)
        afterRefresh(*this);
}

// ===================================================================== checks

void DataSet::requireActive() const
{
    if (!isActive())
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

void DataSet::requireBrowse()
{
    requireActive();
    checkBrowseMode();
}

void DataSet::requireEditing() const
{
    if (!editing())
        throw DataSetError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
}

void DataSet::requireNotEmpty() const
{
    if (isEmpty())
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
}

void DataSet::setState(DataSetState s)
{
    if (m_state == s)
        return;
    m_state = s;
    if (!controlsDisabled())
        emit stateChanged(s);
}

// ======================================================================= view

bool DataSet::passesFilter(int rowId) const
{
    if (!m_filtered)
        return true;
    if (m_filterExpr && !m_filterExpr->matches(*this, rowId, m_filterOptions))
        return false;
    if (onFilterRecord) {
        Scoped<int> read(m_readRowId, rowId);
        bool accept = true;
        onFilterRecord(const_cast<DataSet&>(*this), accept);
        return accept;
    }
    return true;
}

void DataSet::rebuildView()
{
    std::vector<int> rows;
    if (m_store) {
        const int n = m_store->slotCount();
        rows.reserve(std::size_t(n));
        for (int r = 0; r < n; ++r) {
            if (m_store->isDead(r) || m_store->status(r) == UpdateStatus::Deleted)
                continue;
            if (passesFilter(r))
                rows.push_back(r);
        }
        if (!m_store->naturalOrderIsSlotOrder())
            std::sort(rows.begin(), rows.end(), [this](int a, int b) {
                return m_store->orderKey(a) < m_store->orderKey(b);
            });
        sortView(rows);
    }
    m_view = std::move(rows);
    m_viewVersion = m_store ? m_store->version() : 0;
    ++m_viewStamp;
}

void DataSet::syncView()
{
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
        const int at = std::clamp(oldPos, 0, int(m_view.size()));
        m_view.insert(m_view.begin() + at, m_insertRowId);
    }
    auto it = std::find(m_view.begin(), m_view.end(), m_currentRowId);
    if (it != m_view.end()) {
        m_pos = int(it - m_view.begin());
    } else if (m_view.empty()) {
        m_pos = -1;
        m_currentRowId = -1;
        m_bof = m_eof = true;
    } else {
        m_pos = std::clamp(oldPos, 0, int(m_view.size()) - 1);
        m_currentRowId = m_view[std::size_t(m_pos)];
    }
}

namespace {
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
            for (int r : rows)
                ensureCalc(r);
            keys.push_back({&m_calc->column(f->m_column), k.descending, k.caseInsensitive});
        }
    }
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
    ensureView();
    return int(m_view.size());
}

int DataSet::recNo() const
{
    if (!isActive())
        return 0;
    ensureView();
    return m_pos >= 0 ? m_pos + 1 : 0;
}

void DataSet::first()
{
    requireBrowse();
    syncView();
    if (beforeScroll)
        beforeScroll(*this);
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
        const int target = std::min(m_pos + distance, count - 1);
        moved = target - m_pos;
        if (m_pos + distance > count - 1)
            m_eof = true;
        m_pos = target;
        if (moved > 0)
            m_bof = false;
    } else {
        if (m_bof || count == 0)
            return 0;
        const int target = std::max(m_pos + distance, 0);
        moved = target - m_pos;
        if (m_pos + distance < 0)
            m_bof = true;
        m_pos = target;
        if (moved < 0)
            m_eof = false;
    }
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
    return Bookmark{m_currentRowId};
}

bool DataSet::bookmarkValid(const Bookmark& b) const
{
    if (!isActive() || !b.isValid())
        return false;
    ensureView();
    return std::find(m_view.begin(), m_view.end(), int(b.row)) != m_view.end();
}

void DataSet::gotoBookmark(const Bookmark& b)
{
    requireBrowse();
    syncView();
    auto it = std::find(m_view.begin(), m_view.end(), int(b.row));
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
    auto pos = [this](const Bookmark& x) {
        if (!x.isValid())
            return -1;
        auto it = std::find(m_view.begin(), m_view.end(), int(x.row));
        return it == m_view.end() ? -1 : int(it - m_view.begin());
    };
    const int pa = pos(a), pb = pos(b);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ============================================================ field values

int DataSet::activeRow() const
{
    if (m_inCalc)
        return m_calcRowId;
    if (m_readRowId != -1)
        return m_readRowId;
    return m_currentRowId;
}

QVariant DataSet::fieldValue(const Field& f) const
{
    if (!isActive() || f.m_column < 0)
        return QVariant();
    if (!m_inCalc && m_readRowId == -1)
        ensureView(); // another cursor may have removed the current row
    const int row = activeRow();
    if (f.m_kind == FieldKind::Data) {
        if (row == BufferRow || (editing() && row == m_currentRowId && row >= 0))
            return f.m_convertOnRead ? f.convert(m_buffer[std::size_t(f.m_column)]) : m_buffer[std::size_t(f.m_column)];
        if (row < 0)
            return QVariant();
        return f.m_convertOnRead ? f.convert(m_store->value(row, f.m_column)) : m_store->value(row, f.m_column);
    }
    if (m_inCalc)
        return m_calcWork[std::size_t(f.m_column)];
    if (editing() && row == m_currentRowId && row >= 0)
        return m_calcBuffer.empty() ? QVariant() : m_calcBuffer[std::size_t(f.m_column)];
    if (row < 0)
        return QVariant();
    ensureCalc(row);
    return m_calc->value(row, f.m_column);
}

bool DataSet::fieldIsNull(const Field& f) const
{
    if (!isActive() || f.m_column < 0)
        return true;
    if (f.m_kind == FieldKind::Data && !f.m_convertOnRead) {
        if (!m_inCalc && m_readRowId == -1)
            ensureView();
        const int row = activeRow();
        if (row >= 0 && row != BufferRow && !(editing() && row == m_currentRowId))
            return m_store->isNull(row, f.m_column);
    }
    return fieldValue(f).isNull();
}

int DataSet::fieldStoredNumber(const Field& f, qint64& out) const
{
    if (!isActive() || f.m_column < 0 || f.m_kind != FieldKind::Data || f.m_convertOnRead)
        return -1;
    if (!m_inCalc && m_readRowId == -1)
        ensureView();
    const int row = activeRow();
    if (row < 0 || row == BufferRow || (editing() && row == m_currentRowId))
        return -1;
    const ColumnStore& column = m_store->column(f.m_column);
    if (column.storage() != ColumnStore::Storage::Int)
        return -1;
    if (column.isNull(std::size_t(row)))
        return 0;
    out = column.intAt(std::size_t(row));
    return 1;
}

QVariant DataSet::rowValue(int rowId, const Field* field) const
{
    Scoped<int> read(m_readRowId, rowId);
    return fieldValue(*field);
}

QVariant DataSet::oldFieldValue(const Field& f) const
{
    if (!isActive() || f.m_kind != FieldKind::Data || f.m_column < 0)
        return fieldValue(f);
    const int row = m_inCalc ? m_calcRowId : (m_readRowId != -1 ? m_readRowId : m_currentRowId);
    if (row < 0)
        return QVariant();
    if (m_store->isDead(row) && row == m_insertRowId)
        return QVariant();
    if (const auto* orig = m_store->original(row))
        return (*orig)[std::size_t(f.m_column)];
    if (m_store->status(row) == UpdateStatus::Inserted)
        return QVariant();
    return m_store->value(row, f.m_column);
}

void DataSet::setFieldValue(Field& f, const QVariant& v)
{
    requireActive();
    if (m_inCalc) {
        if (f.m_kind == FieldKind::Data)
            throw DataSetError(QStringLiteral("%1: Field '%2' cannot be modified").arg(objectName(), f.m_name));
        m_calcWork[std::size_t(f.m_column)] = f.convert(v);
        return;
    }
    requireEditing();
    if (f.m_kind != FieldKind::Data || f.m_readOnly || f.m_dataReadOnly)
        throw DataSetError(QStringLiteral("%1: Field '%2' cannot be modified").arg(objectName(), f.m_name));
    QVariant value = f.convert(v);
    if (f.m_type == FieldType::String && f.m_size > 0 && value.typeId() == QMetaType::QString
        && value.toString().size() > f.m_size)
        value = value.toString().left(f.m_size);
    const std::size_t c = std::size_t(f.m_column);
    QVariant previous = m_buffer[c];
    m_buffer[c] = value;
    if (f.onValidate) {
        try {
            f.onValidate(f);
        } catch (...) {
            m_buffer[c] = previous;
            throw;
        }
    }
    m_bufferTouched[c] = true;
    m_modified = true;
    if (f.onChange)
        f.onChange(f);
    if (m_autoCalcFields)
        calcBuffer();
    emitRecordChanged(&f);
}

const Field& DataSet::writableField(int i) const
{
    if (i < 0 || i >= fieldCount())
        throw DataSetError(QStringLiteral("%1: No field at position %2").arg(objectName()).arg(i));
    const Field& f = *m_fields[std::size_t(i)];
    if (f.m_kind != FieldKind::Data || f.m_readOnly || f.m_dataReadOnly)
        throw DataSetError(QStringLiteral("%1: Field '%2' cannot be modified").arg(objectName(), f.m_name));
    return f;
}

void DataSet::setFieldValues(const FieldValues& values)
{
    requireActive();
    requireEditing();
    // Every value is checked and converted before the first is written, so
    // that a refused one leaves the record as it was.
    std::vector<QVariant> converted;
    converted.reserve(std::size_t(values.size()));
    for (const auto& [i, v] : values) {
        const Field& f = writableField(i);
        QVariant value = f.hasOwnKind(v) ? v : f.convert(v);
        if (f.m_type == FieldType::String && f.m_size > 0 && value.typeId() == QMetaType::QString
            && value.toString().size() > f.m_size)
            value = value.toString().left(f.m_size);
        converted.push_back(std::move(value));
    }
    for (qsizetype k = 0; k < values.size(); ++k) {
        const std::size_t c = std::size_t(m_fields[std::size_t(values[k].first)]->m_column);
        m_buffer[c] = std::move(converted[std::size_t(k)]);
        m_bufferTouched[c] = true;
    }
    if (values.empty())
        return;
    m_modified = true;
    if (m_autoCalcFields)
        calcBuffer();
    emitRecordChanged(nullptr);
}

bool DataSet::appendPostedRecord(const FieldValues& values) { return appendPostedRecord(values, {}); }

bool DataSet::appendPostedRecord(const FieldValues& given, const CopiedFields& copied)
{
    requireActive();
    checkBrowseMode();
    if (!canModify())
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    // A copied field goes as it is stored when both columns store the same
    // kind of number (dates and date-times among them) and its dataset
    // stands on a stored row; any other is taken as its value, after the
    // given ones.
    struct Raw {
        int field;
        const ColumnStore* from;
        std::size_t row;
    };
    std::vector<Raw> raw;
    FieldValues byValue;
    const FieldValues* valuesPtr = &given;
    if (!copied.isEmpty()) {
        byValue = given;
        for (const auto& [i, src] : copied) {
            const Field& f = writableField(i);
            const DataSet* from = src ? src->m_dataSet : nullptr;
            if (!src || !from)
                throw DataSetError(QStringLiteral("%1: No field to copy into '%2'").arg(objectName(), f.m_name));
            int row = -1;
            if (src->m_kind == FieldKind::Data && !src->m_convertOnRead && from->isActive() && src->m_column >= 0) {
                if (!from->m_inCalc && from->m_readRowId == -1)
                    from->ensureView();
                row = from->activeRow();
                if (row == BufferRow || (from->editing() && row == from->m_currentRowId))
                    row = -1;
            }
            const ColumnStore* source = row >= 0 ? &from->m_store->column(src->m_column) : nullptr;
            const ColumnStore& target = m_store->column(f.m_column);
            // The last of a field's values wins, given or copied.
            raw.erase(std::remove_if(raw.begin(), raw.end(), [i](const Raw& r) { return r.field == i; }), raw.end());
            if (source && source->type() == target.type()
                && (target.storage() == ColumnStore::Storage::Int || target.storage() == ColumnStore::Storage::Real))
                raw.push_back({i, source, std::size_t(row)});
            else
                byValue.append({i, src->value()});
        }
        valuesPtr = &byValue;
    }
    const FieldValues& values = *valuesPtr;
    // Every value checked before the row is made; only those not already of
    // their field's kind (or too long) are converted, the others are stored
    // from the caller's list without a copy.
    std::vector<std::pair<qsizetype, QVariant>> converted;
    for (qsizetype k = 0; k < values.size(); ++k) {
        const auto& [i, v] = values[k];
        const Field& f = writableField(i);
        const bool own = f.hasOwnKind(v);
        const bool tooLong = f.m_type == FieldType::String && f.m_size > 0 && v.typeId() == QMetaType::QString
            && static_cast<const QString*>(v.constData())->size() > f.m_size;
        if (own && !tooLong)
            continue;
        QVariant value = own ? v : f.convert(v);
        if (f.m_type == FieldType::String && f.m_size > 0 && value.typeId() == QMetaType::QString
            && value.toString().size() > f.m_size)
            value = value.toString().left(f.m_size);
        converted.emplace_back(k, std::move(value));
    }
    // A required field must keep a value, as post requires.
    for (int i = 0; i < fieldCount(); ++i) {
        const Field* f = m_fields[std::size_t(i)];
        if (f->m_kind != FieldKind::Data || !f->m_required || f->m_readOnly)
            continue;
        const auto copy = std::find_if(raw.begin(), raw.end(), [i](const Raw& r) { return r.field == i; });
        if (copy != raw.end()) {
            if (copy->from->isNull(copy->row))
                throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
            continue;
        }
        const QVariant* last = nullptr; // the last value given is the one kept
        for (qsizetype k = values.size() - 1; k >= 0 && !last; --k)
            if (values[k].first == i) {
                const auto c = std::find_if(converted.begin(), converted.end(), [k](const auto& x) { return x.first == k; });
                last = c != converted.end() ? &c->second : &values[k].second;
            }
        if (!last || last->isNull() || !last->isValid())
            throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
    }
    syncView();
    const int rowId = m_store->appendRow();
    try {
        auto next = converted.begin();
        for (qsizetype k = 0; k < values.size(); ++k) {
            ColumnStore& column = m_store->column(m_fields[std::size_t(values[k].first)]->m_column);
            if (next != converted.end() && next->first == k)
                column.setValue(std::size_t(rowId), std::move((next++)->second));
            else
                column.setValue(std::size_t(rowId), values[k].second);
        }
        for (const Raw& r : raw)
            m_store->column(m_fields[std::size_t(r.field)]->m_column).copyValue(std::size_t(rowId), *r.from, r.row);
    } catch (...) {
        m_store->setDead(rowId, true);
        throw;
    }
    m_store->setStatus(rowId, UpdateStatus::Inserted);
    m_store->placeBefore(rowId, -1);
    m_store->touch();
    m_viewVersion = m_store->version();
    ++m_viewStamp;
    const bool shown = passesFilter(rowId);
    if (shown) {
        const int at = m_sortKeys.isEmpty() ? int(m_view.size()) : insertPosition(rowId);
        viewInsert(at, rowId);
        m_pos = at;
        m_currentRowId = rowId;
        m_bof = m_eof = false;
    }
    notifyOthers();
    emitScrolled();
    return shown;
}

void DataSet::reserveRows(int rows)
{
    requireActive();
    if (rows > 0)
        m_store->reserve(m_store->slotCount() + rows);
}

// ============================================================== calculation

void DataSet::runCalc(int rowId) const
{
    Scoped<bool> calc(m_inCalc, true);
    Scoped<int> row(m_calcRowId, rowId);
    m_calcWork.assign(std::size_t(m_calc ? m_calc->columnCount() : 0), QVariant());
    for (Field* f : m_fields) {
        if (f->m_kind != FieldKind::Lookup)
            continue;
        DataSet* target = f->m_lookupDataSet;
        if (!target || !target->isActive())
            continue;
        const QList<Field*> keys = fieldsByNames(f->m_keyFields);
        QVariantList values;
        bool anyNull = false;
        for (Field* k : keys) {
            values.append(k->value());
            anyNull = anyNull || values.last().isNull();
        }
        if (anyNull)
            continue;
        const QVariant key = values.size() == 1 ? values[0] : QVariant(values);
        m_calcWork[std::size_t(f->m_column)] =
            f->convert(target->lookup(f->m_lookupKeyFields, key, f->m_lookupResultField));
    }
    if (onCalcFields)
        onCalcFields(const_cast<DataSet&>(*this));
}

void DataSet::ensureCalc(int rowId) const
{
    if (!m_calc || m_calc->columnCount() == 0)
        return;
    // Calculated values depend on this cursor's rows and on the rows of the
    // datasets its lookup fields read.
    quint64 stamp = m_store->version();
    for (Field* f : m_fields)
        if (f->m_kind == FieldKind::Lookup && f->m_lookupDataSet && f->m_lookupDataSet->m_store)
            stamp = stamp * 1000003u + f->m_lookupDataSet->m_store->version()
                    + quint64(quintptr(f->m_lookupDataSet->m_store.get()));
    if (m_calcVersion != stamp) {
        std::fill(m_calcValid.begin(), m_calcValid.end(), 0);
        m_calcVersion = stamp;
    }
    while (m_calc->slotCount() < m_store->slotCount())
        m_calc->appendRow();
    if (m_calcValid.size() < std::size_t(m_store->slotCount()))
        m_calcValid.resize(std::size_t(m_store->slotCount()), 0);
    if (m_calcValid[std::size_t(rowId)])
        return;
    runCalc(rowId);
    m_calc->setRowValues(rowId, m_calcWork);
    m_calcValid[std::size_t(rowId)] = 1;
}

void DataSet::calcBuffer()
{
    if (!m_calc || m_calc->columnCount() == 0)
        return;
    runCalc(BufferRow);
    m_calcBuffer = m_calcWork;
}

// =================================================================== editing

void DataSet::edit()
{
    requireActive();
    if (editing())
        return;
    if (isEmpty()) {
        insert();
        return;
    }
    if (!canModify())
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    if (beforeEdit)
        beforeEdit(*this);
    syncView();
    m_buffer = m_store->rowValues(m_currentRowId);
    m_bufferTouched.assign(m_buffer.size(), false);
    m_modified = false;
    m_calcBuffer.clear();
    if (m_calc && m_calc->columnCount() > 0) {
        ensureCalc(m_currentRowId);
        m_calcBuffer = m_calc->rowValues(m_currentRowId);
    }
    setState(DataSetState::Edit);
    if (afterEdit)
        afterEdit(*this);
}

void DataSet::doInsert(bool append)
{
    requireActive();
    checkBrowseMode();
    if (!canModify())
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    if (beforeInsert)
        beforeInsert(*this);
    if (beforeScroll)
        beforeScroll(*this);
    syncView();
    const int oldPos = m_pos, oldRow = m_currentRowId;
    const bool oldBof = m_bof, oldEof = m_eof;
    // The new row takes a slot at once, so that grids show it where it is
    // being typed; it joins the data (and other cursors see it) when posted.
    const int rowId = m_store->appendRow();
    m_store->setDead(rowId, true);
    const int at = append || m_pos < 0 ? int(m_view.size()) : m_pos;
    m_insertRowId = rowId;
    viewInsert(at, rowId);
    m_pos = at;
    m_currentRowId = rowId;
    m_bof = m_eof = false;
    m_buffer.assign(std::size_t(m_store->columnCount()), QVariant());
    m_bufferTouched.assign(m_buffer.size(), false);
    m_calcBuffer.assign(std::size_t(m_calc ? m_calc->columnCount() : 0), QVariant());
    m_state = DataSetState::Insert;
    ++m_viewStamp;
    try {
        if (!controlsDisabled())
            emit stateChanged(m_state);
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        m_state = DataSetState::Browse;
        m_buffer.clear();
        viewErase(at);
        m_insertRowId = -1;
        m_pos = oldPos;
        m_currentRowId = oldRow;
        m_bof = oldBof;
        m_eof = oldEof;
        if (!controlsDisabled())
            emit stateChanged(m_state);
        throw;
    }
    m_modified = false;
    if (m_autoCalcFields)
        calcBuffer();
    emitScrolled();
    if (afterInsert)
        afterInsert(*this);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::append() { doInsert(true); }
void DataSet::insert() { doInsert(false); }

void DataSet::post()
{
    requireActive();
    requireEditing();
    if (beforePost)
        beforePost(*this);
    for (Field* f : m_fields)
        if (f->m_kind == FieldKind::Data && f->m_required && !f->m_readOnly
            && m_buffer[std::size_t(f->m_column)].isNull())
            throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));

    const int rowId = m_currentRowId;
    if (m_state == DataSetState::Edit) {
        if (m_modified) {
            if (m_store->status(rowId) == UpdateStatus::Unmodified) {
                m_store->setOriginal(rowId, m_store->rowValues(rowId));
                m_store->setStatus(rowId, UpdateStatus::Modified);
            }
            m_store->setRowValues(rowId, m_buffer);
        }
    } else {
        // The new row's slot has been all null since its insert began: only
        // the values given are written.
        for (std::size_t c = 0; c < m_buffer.size(); ++c)
            if (m_bufferTouched[c])
                m_store->setValue(rowId, int(c), m_buffer[c]);
        m_store->setDead(rowId, false);
        m_store->setStatus(rowId, UpdateStatus::Inserted);
        m_insertRowId = -1;
        // A row inserted in an unsorted view keeps its place among the rows
        // around it; appended (or sorted) it goes after all others.
        const int next = m_pos + 1 < int(m_view.size()) ? m_view[std::size_t(m_pos) + 1] : -1;
        m_store->placeBefore(rowId, m_sortKeys.isEmpty() ? next : -1);
    }
    m_store->touch();
    m_viewVersion = m_store->version();
    ++m_viewStamp;
    m_buffer.clear();
    m_calcBuffer.clear();
    m_modified = false;
    m_state = DataSetState::Browse;

    // The row takes its place in the order and the filter of this cursor.
    const int at = m_pos;
    if (!passesFilter(rowId)) {
        removeFromViewAndStand(at);
    } else if (!m_sortKeys.isEmpty()) {
        m_view.erase(m_view.begin() + at);
        const int to = insertPosition(rowId);
        m_view.insert(m_view.begin() + at, rowId);
        if (to != at) {
            viewErase(at);
            viewInsert(to, rowId);
        } else {
            emitRow(&DataSet::rowUpdated, at);
        }
        m_pos = to;
    } else {
        emitRow(&DataSet::rowUpdated, at);
    }
    if (!controlsDisabled())
        emit stateChanged(m_state);
    notifyOthers();
    if (afterPost)
        afterPost(*this);
}

void DataSet::cancel()
{
    if (!editing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    const int at = m_pos;
    const bool wasInsert = m_state == DataSetState::Insert;
    m_buffer.clear();
    m_calcBuffer.clear();
    m_modified = false;
    m_state = DataSetState::Browse;
    if (wasInsert) {
        m_insertRowId = -1;
        removeFromViewAndStand(at);
        emitScrolled();
    } else {
        emitRow(&DataSet::rowUpdated, at);
    }
    if (!controlsDisabled())
        emit stateChanged(m_state);
    if (afterCancel)
        afterCancel(*this);
}

void DataSet::deleteRecord()
{
    requireActive();
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    requireNotEmpty();
    if (!canModify())
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    if (beforeDelete)
        beforeDelete(*this);
    if (beforeScroll)
        beforeScroll(*this);
    if (m_state == DataSetState::Edit) {
        m_buffer.clear();
        m_calcBuffer.clear();
        m_modified = false;
        m_state = DataSetState::Browse;
        if (!controlsDisabled())
            emit stateChanged(m_state);
    }
    syncView();
    const int rowId = m_currentRowId;
    const int at = m_pos;
    if (m_store->status(rowId) == UpdateStatus::Inserted) {
        // Never reached the database: it leaves no trace in the change log.
        m_store->setDead(rowId, true);
        m_store->setStatus(rowId, UpdateStatus::Unmodified);
    } else {
        m_store->setStatus(rowId, UpdateStatus::Deleted);
    }
    m_store->touch();
    m_viewVersion = m_store->version();
    removeFromViewAndStand(at);
    notifyOthers();
    emitScrolled();
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::checkBrowseMode()
{
    requireActive();
    if (!editing())
        return;
    // A record nobody changed since it was opened for editing (or since
    // OnNewRecord filled it) is dropped rather than posted: this is how a
    // grid leaves an empty new row without saving it.
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::emptyDataSet()
{
    requireActive();
    if (editing())
        cancel();
    m_store->clear();
    m_viewVersion = ~0ull;
    syncView();
    m_pos = -1;
    m_currentRowId = -1;
    m_bof = m_eof = true;
    notifyOthers();
    emitDataChanged();
}

void DataSet::appendRecord(const QVariantList& values)
{
    append();
    setDataValuesAndPost(values);
}

void DataSet::insertRecord(const QVariantList& values)
{
    insert();
    setDataValuesAndPost(values);
}

// The row at visible position `at` leaves this cursor's view; the cursor
// stands on the row that takes its place (or the new last one).
void DataSet::removeFromViewAndStand(int at)
{
    viewErase(at);
    if (m_view.empty()) {
        m_pos = -1;
        m_currentRowId = -1;
        m_bof = m_eof = true;
    } else {
        m_pos = std::min(at, int(m_view.size()) - 1);
        m_currentRowId = m_view[std::size_t(m_pos)];
        m_bof = m_eof = false;
    }
}

void DataSet::setDataValuesAndPost(const QVariantList& values)
{
    for (int i = 0; i < values.size() && i < fieldCount(); ++i)
        if (m_fields[std::size_t(i)]->m_kind == FieldKind::Data)
            m_fields[std::size_t(i)]->setValue(values[i]);
    post();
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
        if (k.column->isNull(r))
            return k.isNull;
        if (k.isNull)
            return false;
        switch (k.column->storage()) {
        case ColumnStore::Storage::Int: return k.column->intAt(r) == k.key.intAt(0);
        case ColumnStore::Storage::Real: return k.column->realAt(r) == k.key.realAt(0);
        case ColumnStore::Storage::Blob: return k.column->blobAt(r) == k.key.blobAt(0);
        case ColumnStore::Storage::String: {
            const QString& s = k.column->stringAt(r);
            const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
            return partial ? s.startsWith(k.text, cs) : s.compare(k.text, cs) == 0;
        }
        }
        return false;
    }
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
    std::shared_ptr<FilterExpression> expr;
    if (!text.trimmed().isEmpty()) {
        expr = FilterExpression::parse(text);
        if (isActive())
            expr->bind(*this);
    }
    if (isActive() && m_filtered)
        checkBrowseMode();
    m_filterText = text;
    m_filterExpr = std::move(expr);
    if (isActive() && m_filtered) {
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
    if (isActive() && m_filtered) {
        checkBrowseMode();
        m_viewVersion = ~0ull;
        syncView();
        emitDataChanged();
    }
}

QString DataSet::indexFieldNames() const
{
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
            m_filterExpr = source.m_filterText.trimmed().isEmpty()
                               ? nullptr
                               : FilterExpression::parse(source.m_filterText);
            m_filtered = source.m_filtered;
            m_filterOptions = source.m_filterOptions;
        }
    }
    if (!m_provider)
        m_provider = source.m_provider;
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
    if (!reset && source.m_currentRowId >= 0) {
        auto it = std::find(m_view.begin(), m_view.end(), source.m_currentRowId);
        if (it != m_view.end()) {
            m_pos = int(it - m_view.begin());
            m_currentRowId = *it;
            m_bof = m_eof = false;
        }
    }
    emit stateChanged(m_state);
    emitDataChanged();
}

// ================================================================ change log

int DataSet::changeCount() const
{
    return m_store ? m_store->changeCount() : 0;
}

UpdateStatus DataSet::updateStatus() const
{
    if (!isActive())
        return UpdateStatus::Unmodified;
    if (m_state == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const int row = activeRow();
    return row >= 0 ? m_store->status(row) : UpdateStatus::Unmodified;
}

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
        if (const auto* orig = m_store->original(rowId))
            m_store->setRowValues(rowId, *orig);
        break;
    }
    m_store->dropOriginal(rowId);
    m_store->setStatus(rowId, UpdateStatus::Unmodified);
}

void DataSet::mergeRow(int rowId)
{
    if (m_store->status(rowId) == UpdateStatus::Deleted)
        m_store->setDead(rowId, true);
    m_store->dropOriginal(rowId);
    m_store->setStatus(rowId, UpdateStatus::Unmodified);
}

void DataSet::cancelUpdates()
{
    requireActive();
    cancel();
    for (int r = 0; r < m_store->slotCount(); ++r)
        if (!m_store->isDead(r))
            revertRow(r);
    m_store->touch();
    syncView();
    notifyOthers();
    emitDataChanged();
}

DataSet::RowsSnapshot DataSet::saveRows() const
{
    requireActive();
    return RowsSnapshot{m_store->copyRows(), m_currentRowId};
}

void DataSet::restoreRows(const RowsSnapshot& saved)
{
    requireActive();
    if (!saved.rows)
        return;
    cancel();
    m_store->restoreRows(*saved.rows);
    m_currentRowId = saved.currentRowId;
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
    for (int r = 0; r < m_store->slotCount(); ++r)
        if (!m_store->isDead(r) && m_store->status(r) != UpdateStatus::Unmodified)
            rows.push_back(r);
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
            rec.oldValues = *orig;
            rec.newValues = m_store->rowValues(r);
            rec.assigned.resize(std::size_t(cols));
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
    if (result.rolledBack)
        return;
    std::unordered_set<int> failed;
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
    checkBrowseMode();
    if (changeCount() == 0)
        return 0;
    if (!m_provider)
        throw DataSetError(QStringLiteral("%1: Missing data provider").arg(objectName()));
    Delta d = delta();
    const ApplyResult result = m_provider->applyUpdates(d, maxErrors);
    reconcile(result);
    return result.rolledBack ? d.recordCount() : result.errorCount();
}

// ================================================================ aggregates

Aggregate* DataSet::addAggregate(const QString& name, AggregateKind kind, const QString& field)
{
    auto a = std::make_unique<Aggregate>();
    a->name = name;
    a->kind = kind;
    a->field = field;
    m_aggregates.push_back(std::move(a));
    return m_aggregates.back().get();
}

Aggregate* DataSet::addAggregate(const QString& name, const QString& expression)
{
    static const QRegularExpression rx(QStringLiteral("^\\s*(sum|count|min|max|avg)\\s*\\(\\s*([^()]*?)\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = rx.match(expression);
    if (!m.hasMatch())
        throw DataSetError(QStringLiteral("%1: Aggregate expression '%2' is not valid").arg(objectName(), expression));
    const QString fn = m.captured(1).toLower();
    QString field = m.captured(2);
    if (field.startsWith(QLatin1Char('[')) && field.endsWith(QLatin1Char(']')))
        field = field.mid(1, field.size() - 2).trimmed();
    AggregateKind kind = AggregateKind::Sum;
    if (fn == QLatin1String("count")) kind = AggregateKind::Count;
    else if (fn == QLatin1String("min")) kind = AggregateKind::Min;
    else if (fn == QLatin1String("max")) kind = AggregateKind::Max;
    else if (fn == QLatin1String("avg")) kind = AggregateKind::Avg;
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
    if (!dirtyBuffer && a.m_version == m_viewStamp + (quint64(m_store->version()) << 32))
        return a.m_value;

    Field* f = a.field.isEmpty() ? nullptr : fieldByName(a.field);
    QVariant result;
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
        ColumnStore cmp(t);
        cmp.resize(2);
        for (std::size_t i = 0; i < m_view.size(); ++i) {
            const QVariant v = value(int(i), f);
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
    if (!dirtyBuffer) {
        a.m_value = result;
        a.m_version = m_viewStamp + (quint64(m_store->version()) << 32);
    }
    return result;
}

// ================================================================== controls

void DataSet::disableControls() { ++m_disableCount; }

void DataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_pendingDataChanged) {
        m_pendingDataChanged = false;
        emit stateChanged(state());
        emit dataChanged();
    }
}

void DataSet::emitDataChanged()
{
    if (controlsDisabled()) {
        m_pendingDataChanged = true;
        return;
    }
    emit dataChanged();
}

void DataSet::emitScrolled()
{
    if (controlsDisabled()) {
        m_pendingDataChanged = true;
        return;
    }
    emit scrolled();
}

void DataSet::emitRecordChanged(Field* f)
{
    if (controlsDisabled()) {
        m_pendingDataChanged = true;
        return;
    }
    emit recordChanged(f);
}

void DataSet::emitRow(void (DataSet::*sig)(int), int row)
{
    if (controlsDisabled()) {
        m_pendingDataChanged = true;
        return;
    }
    (this->*sig)(row);
}

void DataSet::viewErase(int at)
{
    emitRow(&DataSet::rowAboutToBeRemoved, at);
    m_view.erase(m_view.begin() + at);
    ++m_viewStamp;
    emitRow(&DataSet::rowRemoved, at);
}

void DataSet::viewInsert(int at, int rowId)
{
    emitRow(&DataSet::rowAboutToBeInserted, at);
    m_view.insert(m_view.begin() + at, rowId);
    ++m_viewStamp;
    emitRow(&DataSet::rowInserted, at);
}

void DataSet::notifyOthers()
{
    if (!m_store)
        return;
    const std::vector<DataSet*> cursors = m_store->cursors();
    for (DataSet* ds : cursors)
        if (ds != this)
            ds->storeChanged();
}

void DataSet::storeChanged()
{
    // Another cursor changed the rows. A record this cursor was editing may
    // be gone (deleted, or the rows emptied): its edit cannot be posted any
    // more and is dropped.
    if (m_state == DataSetState::Edit
        && (m_currentRowId < 0 || m_currentRowId >= m_store->slotCount() || m_store->isDead(m_currentRowId)
            || m_store->status(m_currentRowId) == UpdateStatus::Deleted)) {
        m_buffer.clear();
        m_calcBuffer.clear();
        m_modified = false;
        m_state = DataSetState::Browse;
        if (!controlsDisabled())
            emit stateChanged(m_state);
    } else if (m_state == DataSetState::Insert && m_insertRowId >= m_store->slotCount()) {
        m_buffer.clear();
        m_calcBuffer.clear();
        m_modified = false;
        m_insertRowId = -1;
        m_currentRowId = -1;
        m_state = DataSetState::Browse;
        if (!controlsDisabled())
            emit stateChanged(m_state);
    }
    syncView();
    emitDataChanged();
}

// ================================================================ row access

QVariant DataSet::value(int row, const Field* field) const
{
    ensureView();
    if (row < 0 || row >= int(m_view.size()) || !field)
        return QVariant();
    return rowValue(m_view[std::size_t(row)], field);
}

QString DataSet::displayText(int row, const Field* field) const
{
    ensureView();
    if (row < 0 || row >= int(m_view.size()) || !field)
        return QString();
    Scoped<int> read(m_readRowId, m_view[std::size_t(row)]);
    return field->displayText();
}

bool DataSet::isEditingRow(int row) const
{
    return editing() && row == m_pos;
}

pv::Money moneyOf(const DataSet* ds, const char* name)
{
    const Field* f = ds->findField(QLatin1String(name));
    if (!f)
        return pv::Money();
    // The value read once: totals and pricing read many amounts a row.
    const QVariant v = f->value();
    if (v.isNull())
        return pv::Money();
    if (v.typeId() == qMetaTypeId<pv::Money>())
        return *static_cast<const pv::Money*>(v.constData());
    return f->asMoney();
}

} // namespace pv::ds
