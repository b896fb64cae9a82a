// DataSet: field values, calculated fields and editing (edit, insert, post,
// cancel, delete, records appended whole).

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

// ============================================================ field values

int DataSet::activeRow() const
{
    // The order matters: a calculation in progress fixes the row first, then a read through
    // rowValue, and the cursor's own row comes last.
    if (m_inCalc)
        return m_calcRowId;
    if (m_readRowId != -1)
        return m_readRowId;
    return m_currentRowId;
}

// Picks the source of a value: the edit buffer for the record being typed, the store for other
// data, and the calculation buffers or cache for calculated and lookup fields.
QVariant DataSet::fieldValue(const Field& f) const
{
    if (!isActive() || f.m_column < 0)
        return QVariant();
    if (!m_inCalc && m_readRowId == -1)
        ensureView(); // another cursor may have removed the current row
    const int row = activeRow();
    if (f.m_kind == FieldKind::Data) {
        // BufferRow is the row id calcBuffer uses, so a calculation during an edit sees the typed
        // values. Other rows are read from the store even while this one is being edited.
        if (row == BufferRow || (editing() && row == m_currentRowId && row >= 0))
            return f.m_convertOnRead ? f.convert(m_buffer[std::size_t(f.m_column)]) : m_buffer[std::size_t(f.m_column)];
        if (row < 0)
            return QVariant();
        return f.m_convertOnRead ? f.convert(m_store->value(row, f.m_column)) : m_store->value(row, f.m_column);
    }
    // Reading the work values directly lets a calculation use results it has already set, and
    // keeps it from entering ensureCalc again.
    if (m_inCalc)
        return m_calcWork[std::size_t(f.m_column)];
    // The cached calculation belongs to the stored values, so the record being edited has its own
    // copy.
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
    // A shortcut that asks the store without building a value. Buffered, converted and calculated
    // values take the general path at the end.
    if (f.m_kind == FieldKind::Data && !f.m_convertOnRead) {
        if (!m_inCalc && m_readRowId == -1)
            ensureView();
        const int row = activeRow();
        if (row >= 0 && row != BufferRow && !(editing() && row == m_currentRowId))
            return m_store->isNull(row, f.m_column);
    }
    return fieldValue(f).isNull();
}

// Returns 1 with the number in out, 0 if the stored value is null, and -1 if the value cannot be
// read this way and the caller must use fieldValue. out is written only in the first case.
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
    // Redirects activeRow for the length of this call, so another row is read without moving the
    // cursor.
    Scoped<int> read(m_readRowId, rowId);
    return fieldValue(*field);
}

// Gives the value from before the logged change. If 10 was stored and 12 is being typed, the
// answer is 10, and it stays 10 after post because the original is kept.
QVariant DataSet::oldFieldValue(const Field& f) const
{
    if (!isActive() || f.m_kind != FieldKind::Data || f.m_column < 0)
        return fieldValue(f);
    const int row = m_inCalc ? m_calcRowId : (m_readRowId != -1 ? m_readRowId : m_currentRowId);
    if (row < 0)
        return QVariant();
    // The slot of a record still being inserted is dead and has no former values.
    if (m_store->isDead(row) && row == m_insertRowId)
        return QVariant();
    if (const auto* orig = m_store->original(row))
        return (*orig)[std::size_t(f.m_column)];
    if (m_store->status(row) == UpdateStatus::Inserted)
        return QVariant();
    // Reached by rows that have no saved original: unchanged ones, and those deleted without an
    // edit. The store still has their old value, since typing goes to the buffer.
    return m_store->value(row, f.m_column);
}

void DataSet::setFieldValue(Field& f, const QVariant& v)
{
    requireActive();
    // During a calculation only calculated and lookup fields may be set. They go to the work
    // values, with no validation, change event or modified mark.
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
    // Text that is too long is cut, not refused: with a size of 5, "abcdefg" is kept as "abcde".
    if (f.m_type == FieldType::String && f.m_size > 0 && value.typeId() == QMetaType::QString
        && value.toString().size() > f.m_size)
        value = value.toString().left(f.m_size);
    const std::size_t c = std::size_t(f.m_column);
    QVariant previous = m_buffer[c];
    // Written before onValidate runs, so that the handler reads the new value through the field.
    // If it throws, the previous value is put back.
    m_buffer[c] = value;
    if (f.onValidate) {
        try {
            f.onValidate(f);
        } catch (...) {
            m_buffer[c] = previous;
            throw;
        }
    }
    // Set once validation has passed. The column mark tells post what to write for a new row, and
    // m_modified tells checkBrowseMode to post rather than cancel.
    m_bufferTouched[c] = true;
    m_modified = true;
    if (f.onChange)
        f.onChange(f);
    // Runs after onChange, so that calculated fields also reflect what that handler set in other
    // fields.
    if (m_autoCalcFields)
        calcBuffer();
    emitRecordChanged(&f);
}

// Takes a position in the field list, not a store column, and throws instead of returning a field
// that may not be written.
const Field& DataSet::writableField(int i) const
{
    if (i < 0 || i >= fieldCount())
        throw DataSetError(QStringLiteral("%1: No field at position %2").arg(objectName()).arg(i));
    const Field& f = *m_fields[std::size_t(i)];
    if (f.m_kind != FieldKind::Data || f.m_readOnly || f.m_dataReadOnly)
        throw DataSetError(QStringLiteral("%1: Field '%2' cannot be modified").arg(objectName(), f.m_name));
    return f;
}

// Writes several fields as one change: onValidate and onChange are not called, calculated fields
// are worked out once, and one notice goes out for the whole record.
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
    // Values go in list order, so if a field is given twice the later one stays.
    for (qsizetype k = 0; k < values.size(); ++k) {
        const std::size_t c = std::size_t(m_fields[std::size_t(values[k].first)]->m_column);
        m_buffer[c] = std::move(converted[std::size_t(k)]);
        m_bufferTouched[c] = true;
    }
    // An empty list must not mark the record as modified, or leaving it would post it instead of
    // dropping it.
    if (values.empty())
        return;
    m_modified = true;
    if (m_autoCalcFields)
        calcBuffer();
    emitRecordChanged(nullptr);
}

bool DataSet::appendPostedRecord(const FieldValues& values) { return appendPostedRecord(values, {}); }

// Puts a complete record straight into the store as Inserted, without the edit buffer or the
// insert and post events. Returns whether the row passes this cursor's filter; on false the record
// has still been added, but the cursor stays where it was.
bool DataSet::appendPostedRecord(const FieldValues& given, const CopiedFields& copied)
{
    requireActive();
    // May post or cancel a record still being edited, which runs the events of that record.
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
        // The given values are copied so that copied fields that must go by value can be added
        // behind them.
        byValue = given;
        for (const auto& [i, src] : copied) {
            const Field& f = writableField(i);
            const DataSet* from = src ? src->m_dataSet : nullptr;
            if (!src || !from)
                throw DataSetError(QStringLiteral("%1: No field to copy into '%2'").arg(objectName(), f.m_name));
            // Stays -1 when the source cannot be read from a stored row, for instance because its
            // record is being edited. The field is then taken through value() instead.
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
    // Entries are added in rising order of k, which lets the writing loop below follow them with a
    // single iterator instead of searching.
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
        // Raw copies are checked first because they are written last and so decide the field's
        // final value.
        const auto copy = std::find_if(raw.begin(), raw.end(), [i](const Raw& r) { return r.field == i; });
        if (copy != raw.end()) {
            if (copy->from->isNull(copy->row))
                throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
            continue;
        }
        const QVariant* last = nullptr; // the last value given is the one kept
        for (qsizetype k = values.size() - 1; k >= 0 && !last; --k)
            if (values[k].first == i) {
                // The converted form is the one to test, since that is what will be stored;
                // conversion may itself have produced a null.
                const auto c = std::find_if(converted.begin(), converted.end(), [k](const auto& x) { return x.first == k; });
                last = c != converted.end() ? &c->second : &values[k].second;
            }
        if (!last || last->isNull() || !last->isValid())
            throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
    }
    // Brings the view up to date before the row is added, because further down the view is
    // declared current by hand and earlier changes would otherwise be missed.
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
        // Follows the given values, so a copied field replaces a value given for the same field.
        for (const Raw& r : raw)
            m_store->column(m_fields[std::size_t(r.field)]->m_column).copyValue(std::size_t(rowId), *r.from, r.row);
    } catch (...) {
        // The slot cannot be taken back, so it is marked dead, which keeps the half-written row
        // out of the change log.
        m_store->setDead(rowId, true);
        throw;
    }
    m_store->setStatus(rowId, UpdateStatus::Inserted);
    m_store->placeBefore(rowId, -1);
    m_store->touch();
    m_viewVersion = m_store->version();
    // The stamp is part of the key under which aggregates cache their results, so moving it makes
    // them compute again.
    ++m_viewStamp;
    const bool shown = passesFilter(rowId);
    if (shown) {
        // Without sort keys the row goes last; otherwise insertPosition finds its place among the
        // rows already shown.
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

// The count is on top of the slots in use, dead ones included: with 100 slots, asking for 50
// reserves 150.
void DataSet::reserveRows(int rows)
{
    requireActive();
    if (rows > 0)
        m_store->reserve(m_store->slotCount() + rows);
}

// ============================================================== calculation

void DataSet::runCalc(int rowId) const
{
    // While these two are set, field reads come from the given row and field writes go to
    // m_calcWork. Being scoped, they are also restored when a handler throws.
    Scoped<bool> calc(m_inCalc, true);
    Scoped<int> row(m_calcRowId, rowId);
    m_calcWork.assign(std::size_t(m_calc ? m_calc->columnCount() : 0), QVariant());
    // Lookup fields are filled before onCalcFields runs, so the handler can build on their
    // results.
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
        // A key with a null part is not looked up, and the field stays null.
        if (anyNull)
            continue;
        // A single key is passed as a plain value, several as a list in the order of the key
        // fields.
        const QVariant key = values.size() == 1 ? values[0] : QVariant(values);
        m_calcWork[std::size_t(f->m_column)] =
            f->convert(target->lookup(f->m_lookupKeyFields, key, f->m_lookupResultField));
    }
    if (onCalcFields)
        onCalcFields(const_cast<DataSet&>(*this));
}

// Calculates a row the first time it is read and keeps the result until the stamp changes. Rows
// nobody reads are never calculated here.
void DataSet::ensureCalc(int rowId) const
{
    if (!m_calc || m_calc->columnCount() == 0)
        return;
    // Calculated values depend on this cursor's rows and on the rows of the
    // datasets its lookup fields read.
    quint64 stamp = m_store->version();
    // The store's address is mixed in as well, so that a lookup dataset given another store is
    // noticed even if both have the same version.
    for (Field* f : m_fields)
        if (f->m_kind == FieldKind::Lookup && f->m_lookupDataSet && f->m_lookupDataSet->m_store)
            stamp = stamp * 1000003u + f->m_lookupDataSet->m_store->version()
                    + quint64(quintptr(f->m_lookupDataSet->m_store.get()));
    // One changed stamp invalidates all rows, because a change in a lookup dataset could affect
    // any of them.
    if (m_calcVersion != stamp) {
        std::fill(m_calcValid.begin(), m_calcValid.end(), 0);
        m_calcVersion = stamp;
    }
    // The calculated rows run parallel to the store's: a row id must mean the same slot in both.
    while (m_calc->slotCount() < m_store->slotCount())
        m_calc->appendRow();
    if (m_calcValid.size() < std::size_t(m_store->slotCount()))
        m_calcValid.resize(std::size_t(m_store->slotCount()), 0);
    if (m_calcValid[std::size_t(rowId)])
        return;
    runCalc(rowId);
    m_calc->setRowValues(rowId, m_calcWork);
    // Marked valid last, so a calculation that throws is tried again at the next read.
    m_calcValid[std::size_t(rowId)] = 1;
}

void DataSet::calcBuffer()
{
    if (!m_calc || m_calc->columnCount() == 0)
        return;
    // BufferRow makes the data fields read from m_buffer, so the results follow what is being
    // typed. They are copied because the next runCalc overwrites the work values.
    runCalc(BufferRow);
    m_calcBuffer = m_calcWork;
}

// =================================================================== editing

void DataSet::edit()
{
    requireActive();
    if (editing())
        return;
    // With no row to edit, a new one is begun, and insert makes its own check for a read-only
    // dataset.
    if (isEmpty()) {
        insert();
        return;
    }
    if (!canModify())
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName()));
    if (beforeEdit)
        beforeEdit(*this);
    // Repeated after beforeEdit, since that handler may have changed rows or moved the cursor.
    syncView();
    m_buffer = m_store->rowValues(m_currentRowId);
    m_bufferTouched.assign(m_buffer.size(), false);
    m_modified = false;
    m_calcBuffer.clear();
    if (m_calc && m_calc->columnCount() > 0) {
        // Filled while the state is still Browse: once it is Edit, calculated fields of this row
        // are read from m_calcBuffer.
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
    // Kept so that the cursor can be put back exactly if onNewRecord throws.
    const int oldPos = m_pos, oldRow = m_currentRowId;
    const bool oldBof = m_bof, oldEof = m_eof;
    // The new row takes a slot at once, so that grids show it where it is
    // being typed; it joins the data (and other cursors see it) when posted.
    const int rowId = m_store->appendRow();
    // Dead rows are left out of the change log, so an unposted record cannot reach delta.
    m_store->setDead(rowId, true);
    // In a view of five rows with the cursor at 2, insert puts the new row at 2 and pushes the old
    // one to 3; append puts it at 5.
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
        // Undoes the insert by hand, without the cancel events. The slot itself stays behind in
        // the store, dead.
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
    // Defaults set by onNewRecord do not count as the user's changes. Their columns stay marked in
    // m_bufferTouched, though, so they are written if the record is posted.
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
    // Runs before the required fields are checked, so the handler can still fill them in.
    if (beforePost)
        beforePost(*this);
    // A missing value throws before anything is written: the record stays in editing with its
    // buffer intact.
    for (Field* f : m_fields)
        if (f->m_kind == FieldKind::Data && f->m_required && !f->m_readOnly
            && m_buffer[std::size_t(f->m_column)].isNull())
            throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));

    const int rowId = m_currentRowId;
    if (m_state == DataSetState::Edit) {
        // Posting an edit that changed nothing leaves the row's values and status as they were.
        if (m_modified) {
            // The original is saved at the first change only. After 10 is posted as 12 and then as
            // 15, the original is still 10, and delta reports 10 to 15. An Inserted row stays
            // Inserted and needs no original.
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
        // The neighbour is the next row in this cursor's view; -1 puts the row behind all others
        // in the store's order.
        m_store->placeBefore(rowId, m_sortKeys.isEmpty() ? next : -1);
    }
    m_store->touch();
    m_viewVersion = m_store->version();
    ++m_viewStamp;
    // Editing has to end before the filter and the sort look at the row, so that they read the
    // stored values and not the buffer.
    m_buffer.clear();
    m_calcBuffer.clear();
    m_modified = false;
    m_state = DataSetState::Browse;

    // The row takes its place in the order and the filter of this cursor.
    const int at = m_pos;
    if (!passesFilter(rowId)) {
        removeFromViewAndStand(at);
    } else if (!m_sortKeys.isEmpty()) {
        // The row is taken out so that insertPosition compares it with the others alone, then put
        // back so that the move starts from a complete view. With B at 1 in A, B, C, D and a new
        // key after D, the position found is 3, which is also its final one.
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
    // A new row has to leave the view, and its slot is already dead. An edited row was not written
    // to the store, so showing it again is enough.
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
    // A record not yet posted is simply cancelled: the delete events do not run.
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
    // A pending edit is thrown away before the row is deleted, without the cancel events and
    // without saving an original from it.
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
        // Only the status changes. The values stay in the slot, where delta reads them for the
        // delete record and revertRow finds them again.
        m_store->setStatus(rowId, UpdateStatus::Deleted);
    }
    m_store->touch();
    // The view is declared current here because the next line removes the one row that changed,
    // which saves a rebuild.
    m_viewVersion = m_store->version();
    removeFromViewAndStand(at);
    notifyOthers();
    emitScrolled();
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

// Ends any pending record before an operation that needs none. If post throws, for instance over
// an empty required field, the exception stops the caller too and the record stays in editing.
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
    // Forces syncView to rebuild, as in restoreRows; the cursor fields are then set by hand to the
    // state of an empty dataset.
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
        // The position stays the same unless the last row was removed: from three rows, removing 0
        // leaves the cursor at 0, removing 2 moves it to 1.
        m_pos = std::min(at, int(m_view.size()) - 1);
        m_currentRowId = m_view[std::size_t(m_pos)];
        m_bof = m_eof = false;
    }
}

// Values are matched to fields by position, and a calculated field uses up its value without
// storing it. With fields id, total (calculated) and name, the third value goes to name. Surplus
// values are ignored, and fields without one keep what onNewRecord gave them.
void DataSet::setDataValuesAndPost(const QVariantList& values)
{
    for (int i = 0; i < values.size() && i < fieldCount(); ++i)
        if (m_fields[std::size_t(i)]->m_kind == FieldKind::Data)
            m_fields[std::size_t(i)]->setValue(values[i]);
    post();
}

} // namespace pv::ds
