// The client dataset: its life, fields, opening and closing, state checks and
// the signals to its controls. The view and navigation, field values and
// editing, the change log and aggregates are in DataSetView.cpp,
// DataSetEditing.cpp and DataSetChanges.cpp.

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
using detail::splitNames;

// ====================================================================== life

DataSet::DataSet(QObject* parent) : QObject(parent) {}

// The store can outlive this cursor when clones share it, so the cursor takes itself off the
// store's list; otherwise notifyOthers of a clone would call a destroyed object.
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
// Fields are bound to store columns when the dataset opens, and the calculated store is sized from
// them at the same moment, so the set of fields may change only while it is closed.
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
    // This mark makes the field survive closing: deleteDynamicFields unbinds it but keeps the
    // object, so pointers held by callers stay good.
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

// Deletes persistent fields too, so pointers obtained from addField or findField must not be used
// afterwards. The name index holds the same raw pointers and is emptied with them.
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
    // Names are mostly written as declared: an exact match is looked for
    // first, as it costs a fraction of the case-blind comparison.
    for (Field* f : m_fields)
        if (f->m_name == name) {
            m_fieldIndex.insert(name, f);
            return f;
        }
    for (Field* f : m_fields)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0) {
            // Remembered under the spelling asked for, so "PRET" and "Pret" become two entries
            // leading to one field, and each spelling pays for the slow search once.
            m_fieldIndex.insert(name, f);
            return f;
        }
    // A miss is not remembered, so a field that appears later is found under the same name.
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
    // One name gives the bare value; several give a list in the order named, and no name at all
    // gives an empty list, not a null value.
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
            // Only the binding is dropped. m_lastColumn stays, as createFieldsFor tries it first
            // at the next open.
            f->m_column = -1;
            keep.push_back(f);
        } else {
            delete f;
        }
    }
    m_fields = std::move(keep);
    m_fieldIndex.clear();
}

// Binds the fields to the columns of a store. With persistent data fields, only those are matched
// by name and a missing column is an error; without them, one field is made or reused per column.
// Either way the calculated and lookup fields then get a separate store of their own.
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
            // A dataset opened again reads the same statement: the column
            // the field had at the last open is tried before a search.
            const int last = f->m_lastColumn;
            // The remembered column is checked for range and name, since the new store may have
            // fewer columns or another order; columnIndex searches when it does not fit.
            const int c = last >= 0 && last < store.columnCount()
                                  && (store.columns()[last].name == f->m_name
                                      || store.columns()[last].name.compare(f->m_name, Qt::CaseInsensitive) == 0)
                              ? last
                              : store.columnIndex(f->m_name);
            if (c < 0)
                throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), f->m_name));
            // The declared type wins: the same resource reads the same
            // values whichever engine delivered the column. Rows shared
            // with other cursors are left as they are and converted on read.
            f->m_convertOnRead = false;
            // The column is converted in place only while no cursor is attached to the store.
            // bindStore attaches this dataset after this call, so the test sees other cursors
            // only.
            if (store.columns()[c].type != f->m_type) {
                if (store.cursors().empty())
                    store.setColumnType(c, f->m_type);
                else
                    f->m_convertOnRead = true;
            }
            f->m_column = c;
            f->m_lastColumn = c;
            // A size of 0 means none was declared, so the column's size is taken; a declared size
            // is left alone.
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
            // Taken by reference so that a reused field's slot can be set to null. That keeps it
            // from being matched to a second column and from being deleted with the leftovers
            // below.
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

    // Calculated and lookup fields are numbered on their own, their m_column pointing into m_calc
    // and not into the data store: with a data field followed by a calculated and a lookup field,
    // the last two get columns 0 and 1.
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

// Replaces the data under the cursor. The old store is released first, and the new one is kept and
// attached only once the fields are bound. If binding fails, the dynamic fields are removed and
// the error goes on to the caller, leaving no store behind.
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
    // Values are carried over by name. A parameter the query no longer has is dropped, and a new
    // one keeps what the provider gave it.
    for (pv::db::Param& p : fresh)
        if (const pv::db::Param* old = m_params.find(p.name))
            p.value = old->value;
    // Assigned last, so an error from the provider leaves the present parameters as they were.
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
    // Opening an open dataset does nothing, and no handler runs.
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    try {
        openCursor();
        if (m_filterExpr)
            m_filterExpr->bind(*this);
        // The lookup is made only for its error: a sort key naming a missing field fails here,
        // where the catch below can still undo the opening, and not later while rows are being
        // sorted.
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
    // The view is built from the filter and sort before the cursor is placed, so the first current
    // record is the first visible row, which need not be the first row of the store.
    syncView();
    m_pos = m_view.empty() ? -1 : 0;
    m_currentRowId = m_pos >= 0 ? m_view[0] : -1;
    m_bof = true;
    m_eof = m_view.empty();
    emit stateChanged(m_state);
    emitDataChanged();
    if (afterOpen)
        afterOpen(*this);
    // The view is tested after afterOpen has run, as that handler may have closed the dataset or
    // emptied it.
    if (!m_view.empty() && afterScroll)
        afterScroll(*this);
}

// Chooses where the rows come from: the provider when there is one, unless createDataSet asked for
// an empty dataset, and otherwise a new store made from the field definitions. Both ways end in
// bindStore.
void DataSet::openCursor()
{
    if (m_provider && !m_createPending) {
        // The declared fields tell the types of computed columns, so the
        // reader neither guesses them from the values nor reads every row
        // ahead to be sure.
        std::vector<std::tuple<const Field*, FieldType, QString>> of;
        of.reserve(m_fields.size());
        for (Field* f : m_fields)
            if (f->m_kind == FieldKind::Data && f->m_type != FieldType::Unknown)
                of.emplace_back(f, f->m_type, f->m_name);
        // The hints are rebuilt only when a field, its type or its name differs from those they
        // were made of, so reopening with the same fields reuses them. Names are entered in lower
        // case.
        if (of != m_hintsOf) {
            m_hints.clear();
            for (const auto& [f, type, name] : of)
                m_hints.insert(name.toLower(), type);
            m_hintsOf = std::move(of);
        }
        bindStore(m_provider->getRecords(m_commandText, m_params, m_hints));
        return;
    }
    // Explicit definitions come first; the declared data fields stand in only when there are none.
    // With neither there is nothing to build columns from, which is an error.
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
    // Makes openCursor pass over the provider, so the dataset starts empty even when one is set.
    m_createPending = true;
    open();
}

void DataSet::close()
{
    if (!isActive())
        return;
    // Runs while the rows and state are still intact, so a handler that throws keeps the dataset
    // open.
    if (beforeClose)
        beforeClose(*this);
    // A pending insert already has a provisional row in the store. Clones may go on using that
    // store, so the row is marked dead and not left behind as a real one. A pending edit lives
    // only in the buffer and is discarded, not posted.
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

// Releases the rows and everything derived from them, without running events or changing m_state.
// close uses it for an ordinary close and open to undo a failed one.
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
    // Posts a pending edit first, so that its change is counted by the test below.
    checkBrowseMode();
    // Reading again replaces the store together with its change log, so changes not yet applied
    // would be lost.
    if (changeCount() > 0)
        throw DataSetError(QStringLiteral("%1: Must apply updates before refreshing data").arg(objectName()));
    if (beforeRefresh)
        beforeRefresh(*this);
    const int oldPos = m_pos;
    // The record stays current when it is still there: found again by the
    // value of the first field (the key, as datasets are written).
    const QString keyName = fieldCount() > 0 ? m_fields[0]->m_name : QString();
    // Read before openCursor, which replaces the store the value comes from.
    const QVariant key = fieldCount() > 0 && m_currentRowId >= 0 ? m_fields[0]->value() : QVariant();
    openCursor();
    if (m_filterExpr)
        m_filterExpr->bind(*this);
    m_viewVersion = ~0ull;
    syncView();
    int found = -1;
    // A null key could not identify the record, so no search is made and the old position decides.
    if (!key.isNull())
        if (Field* f = findField(keyName))
            found = findRow({f}, {key});
    // The old position is limited to the rows now present: position 9 with 5 rows left becomes 4.
    // An empty view is handled first, because clamp needs a lower bound that is not above the
    // upper one.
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

// Leaves the dataset open with nothing pending: a closed one is refused, and an edit or insert in
// progress is posted, which can itself fail and throw.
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

// ================================================================== controls

void DataSet::disableControls() { ++m_disableCount; }

void DataSet::enableControls()
{
    // A surplus call is ignored, so the count cannot fall below 0 and upset a later pair.
    if (m_disableCount == 0)
        return;
    // Calls nest, and only the outermost one sends. After two disables, a change and two enables,
    // controls hear nothing at the first enable and one dataChanged at the second, however many
    // changes were made.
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
    // A move made while controls are disabled is noted as a general data change, so the controls
    // read everything again once enabled.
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

// Takes the signal as a member pointer, so the row signals share one test for disabled controls.
void DataSet::emitRow(void (DataSet::*sig)(int), int row)
{
    if (controlsDisabled()) {
        m_pendingDataChanged = true;
        return;
    }
    (this->*sig)(row);
}

// The order matters to models watching the rows: the first signal goes out while the row is still
// in the view, the second when it is gone. Both carry the position it had. The current position is
// not adjusted here.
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
    // Tells readers of the stamp that the visible rows are no longer those they last saw.
    ++m_viewStamp;
    emitRow(&DataSet::rowInserted, at);
}

void DataSet::notifyOthers()
{
    if (!m_store)
        return;
    // The list is copied because storeChanged reaches outside code, which may open or close
    // cursors on this store and so change the original during the loop.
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
        // The provisional row's id now lies beyond the store's slots, so the row being inserted no
        // longer exists. The insert is dropped without running cancel handlers, and no record is
        // current until the view is brought up to date.
        m_buffer.clear();
        m_calcBuffer.clear();
        m_modified = false;
        m_insertRowId = -1;
        m_currentRowId = -1;
        m_state = DataSetState::Browse;
        if (!controlsDisabled())
            emit stateChanged(m_state);
    }
    // Done after any lost edit is dropped, so the view is rebuilt in a state that matches the
    // rows.
    syncView();
    emitDataChanged();
}

// ================================================================ row access

QVariant DataSet::value(int row, const Field* field) const
{
    // The view may be out of date after a change of filter, sort or rows, so it is brought up to
    // date before the position is checked. A position out of range gives a null value, not an
    // error.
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
    // Field reads are pointed at the requested row while the text is made, so the field's own
    // formatting is used and the cursor does not move.
    Scoped<int> read(m_readRowId, m_view[std::size_t(row)]);
    return field->displayText();
}

bool DataSet::isEditingRow(int row) const
{
    // Only the current row can have an edit buffer, so its position is the one to compare.
    return editing() && row == m_pos;
}

pv::Money moneyOf(const DataSet* ds, const char* name)
{
    // findField is used and not fieldByName, so a missing or misspelled name gives zero without an
    // error.
    const Field* f = ds->findField(QLatin1String(name));
    if (!f)
        return pv::Money();
    // The value read once: totals and pricing read many amounts a row.
    const QVariant v = f->value();
    if (v.isNull())
        return pv::Money();
    // A value already held as money is copied out directly; other types go through the field's own
    // conversion.
    if (v.typeId() == qMetaTypeId<pv::Money>())
        return *static_cast<const pv::Money*>(v.constData());
    return f->asMoney();
}

} // namespace pv::ds

#include "moc_DataSet.cpp"
