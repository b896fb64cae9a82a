#pragma once
// The rows of a dataset, shared by the dataset and its clones. Values are
// held column by column in typed vectors (no QVariant per cell), so that a
// hundred thousand rows stay small and a scan reads contiguous memory.
// Rows are never moved: a row id stays valid until the store is emptied;
// rows that leave the data are marked dead and skipped.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace pv::db {
struct StoredValue;
}

namespace pv::ds {

class DataSet;

struct ColumnDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    bool readOnly = false; // the data's own mark (see Field::dataReadOnly)
    bool required = false;
};

// One typed column. Integers, Booleans, money (raw), dates (Julian day) and
// date-times (milliseconds counted from Julian day 0, local time, no zone)
// live in `ints`; floats in `reals`; strings and memos in `strings`; blobs in
// `blobs`. Only the vector of the column's own type is used.
class ColumnStore {
public:
    explicit ColumnStore(FieldType type = FieldType::String) : m_type(type), m_storage(storageOf(type)) {}

    FieldType type() const { return m_type; }
    std::size_t size() const { return m_null.size(); }
    void resize(std::size_t n);
    void reserve(std::size_t n);

    bool isNull(std::size_t row) const { return m_null[row] != 0; }
    QVariant value(std::size_t row) const;
    // Stores a value already of the column's type (or null); converts
    // otherwise.
    void setValue(std::size_t row, const QVariant& v);
    // The same, taking a text over instead of sharing it.
    void setValue(std::size_t row, QVariant&& v);
    // Inline: a row appended to a wide store appends a null to every column.
    void appendNull()
    {
        m_null.push_back(1);
        switch (m_storage) {
        case Storage::Int: m_ints.push_back(0); break;
        case Storage::Real: m_reals.push_back(0); break;
        case Storage::String: m_strings.emplace_back(); break;
        case Storage::Blob: m_blobs.emplace_back(); break;
        }
    }
    void appendValue(const QVariant& v) { appendNull(); setValue(size() - 1, v); }
    // Stores row `fromRow` of `from`, a column of the same type, as it is
    // stored there (no value made and converted back).
    void copyValue(std::size_t row, const ColumnStore& from, std::size_t fromRow)
    {
        m_null[row] = from.m_null[fromRow];
        switch (m_storage) {
        case Storage::Int: m_ints[row] = from.m_ints[fromRow]; break;
        case Storage::Real: m_reals[row] = from.m_reals[fromRow]; break;
        case Storage::String: m_strings[row] = from.m_strings[fromRow]; break;
        case Storage::Blob: m_blobs[row] = from.m_blobs[fromRow]; break;
        }
    }
    // Appends a value read from a query, taking it over: a null, a text of
    // a text column or a number of the column's own kind is stored in one
    // step; anything else as setValue stores it.
    void appendTaken(QVariant&& v);
    // Appends a value a cursor read in the form of its column's type
    // (RowCursor::takeStored), taking its text over; a value of another
    // form goes as appendTaken stores it.
    void appendStored(pv::db::StoredValue& v);
    // The same for `rows` values `stride` apart (a column of a batch of
    // rows laid out row after row).
    void appendStoredRun(pv::db::StoredValue* values, std::size_t stride, int rows);
    // Changes the column's type, converting every value.
    void convertTo(FieldType type);

    // Typed access for scans; only meaningful for the matching kind.
    qint64 intAt(std::size_t row) const { return m_ints[row]; }
    double realAt(std::size_t row) const { return m_reals[row]; }
    const QString& stringAt(std::size_t row) const { return m_strings[row]; }
    const QByteArray& blobAt(std::size_t row) const { return m_blobs[row]; }

    enum class Storage { Int, Real, String, Blob };
    Storage storage() const { return m_storage; }
    static Storage storageOf(FieldType t);
    // Three-way comparison of two rows of this column; nulls first.
    int compare(std::size_t a, std::size_t b, bool caseInsensitive = false) const;

private:
    FieldType m_type;
    Storage m_storage; // storageOf(m_type), kept: asked at every value
    std::vector<quint8> m_null;
    std::vector<qint64> m_ints;
    std::vector<double> m_reals;
    std::vector<QString> m_strings;
    std::vector<QByteArray> m_blobs;
};

// Conversion between QVariant values and the integer forms of the store.
qint64 dateToStored(const QDate& d);
QDate storedToDate(qint64 v);
qint64 dateTimeToStored(const QDateTime& dt);
QDateTime storedToDateTime(qint64 v);

class RecordStore {
public:
    explicit RecordStore(QList<ColumnDef> columns = {});

    const QList<ColumnDef>& columns() const { return m_defs; }
    int columnCount() const { return int(m_defs.size()); }
    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
    ColumnStore& column(int c) { return m_cols[c]; }
    const ColumnStore& column(int c) const { return m_cols[c]; }
    void setColumnType(int c, FieldType t);

    // Row slots, dead ones included.
    int slotCount() const { return int(m_status.size()); }
    // Appends an empty (all null) row and returns its id.
    int appendRow();
    // Appends `rows` rows of typed values laid out row after row
    // (`values[row * columnCount() + column]`), taken over. Stored column
    // by column: each column's storage is written in one run instead of
    // every column's a value at a time.
    void appendRowsStored(pv::db::StoredValue* values, int rows);
    void reserve(int rows);
    bool isDead(int row) const { return m_dead[row] != 0; }
    void setDead(int row, bool dead) { m_dead[row] = dead ? 1 : 0; }
    UpdateStatus status(int row) const { return m_status[row]; }
    // A row entering the change log gets the next sequence number, so that
    // a delta lists the changes in the order they were made.
    void setStatus(int row, UpdateStatus s);
    quint64 changeSequence(int row) const { return m_seq[std::size_t(row)]; }

    QVariant value(int row, int col) const { return m_cols[col].value(std::size_t(row)); }
    bool isNull(int row, int col) const { return m_cols[col].isNull(std::size_t(row)); }
    void setValue(int row, int col, const QVariant& v) { m_cols[col].setValue(std::size_t(row), v); }
    std::vector<QVariant> rowValues(int row) const;
    void setRowValues(int row, const std::vector<QVariant>& values);

    // The values a row had before its first change (modified rows, and
    // deleted rows that had been modified first).
    const std::vector<QVariant>* original(int row) const;
    void setOriginal(int row, std::vector<QVariant> values) { m_original[row] = std::move(values); }
    void dropOriginal(int row) { m_original.erase(row); }

    // The natural order of the rows (the order without a sort): rows keep
    // the order they came in, and a row inserted between two others stays
    // between them. naturalOrderIsSlotOrder() tells that no row was placed
    // out of slot order, so a scan by slot is already in natural order.
    qint64 orderKey(int row) const { return m_order[std::size_t(row)]; }
    // Places `row` right before `before` (-1: at the end).
    void placeBefore(int row, int before);
    bool naturalOrderIsSlotOrder() const { return !m_reordered; }

    // Live rows whose status is not Unmodified.
    int changeCount() const;
    // Removes every row.
    void clear();

    // Datasets reading this store (a dataset and its clones); each is told
    // when another one changes the rows.
    void attach(DataSet* ds);
    void detach(DataSet* ds);
    const std::vector<DataSet*>& cursors() const { return m_cursors; }
    // Bumped at every change of the rows, so cursors can tell their view or
    // caches are stale.
    quint64 version() const { return m_version; }
    void touch() { ++m_version; }

    // A copy of the rows and the change log as they stand (no cursors), and
    // putting such a copy back: the cursors stay and the version moves on,
    // so every cursor rebuilds its view.
    std::shared_ptr<const RecordStore> copyRows() const;
    void restoreRows(const RecordStore& saved);

private:
    // The row's own state after its values were appended to every column.
    int appendRowState();

    QList<ColumnDef> m_defs;
    std::vector<ColumnStore> m_cols;
    std::vector<UpdateStatus> m_status;
    std::vector<quint8> m_dead;
    std::vector<quint64> m_seq;
    quint64 m_nextSeq = 1;
    std::vector<qint64> m_order;
    qint64 m_maxOrder = 0;
    bool m_reordered = false;
    std::unordered_map<int, std::vector<QVariant>> m_original;
    std::vector<DataSet*> m_cursors;
    quint64 m_version = 0;
};

} // namespace pv::ds
