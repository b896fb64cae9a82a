#pragma once
// The in-memory client dataset: fields over rows held in a shared store, a
// cursor with states and navigation, a change log with old values, sorting,
// client filters, clones, aggregates, and a provider that fills it and
// applies its delta.
//
// Events are plain std::function members run synchronously; a handler may
// throw (an abort included) to stop the operation, which then leaves the
// dataset as it was before the operation. Data-aware controls observe the
// Qt signals.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Delta.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/RecordStore.h"
#include "platform/db/Params.h"

namespace pv::ds {


class FilterExpression;

struct SortKey {
    QString field;
    bool descending = false;
    bool caseInsensitive = false;
};

// A maintained aggregate: recomputed on demand whenever the visible rows or
// their values have changed since the last read.
class Aggregate {
public:
    QString name;
    AggregateKind kind = AggregateKind::Sum;
    QString field;   // the field aggregated (Count: may be empty = rows)
    bool active = true;
private:
    friend class DataSet;
    mutable quint64 m_version = ~0ull;
    mutable QVariant m_value;
};

class DataSet : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(QString filter READ filter WRITE setFilter)
    Q_PROPERTY(bool filtered READ filtered WRITE setFiltered)
    Q_PROPERTY(QString indexFieldNames READ indexFieldNames WRITE setIndexFieldNames)
    Q_PROPERTY(QString commandText READ commandText WRITE setCommandText)
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(bool autoCalcFields READ autoCalcFields WRITE setAutoCalcFields)

public:
    explicit DataSet(QObject* parent = nullptr);
    ~DataSet() override;

    // ------------------------------------------------------------ structure
    // Field definitions used by createDataSet() for a dataset without a
    // provider.
    void addFieldDef(const QString& name, FieldType type, int size = 0, bool required = false);
    void clearFieldDefs() { m_fieldDefs.clear(); }
    const QList<ColumnDef>& fieldDefs() const { return m_fieldDefs; }

    // Persistent fields, declared while the dataset is closed. When a dataset
    // has persistent data fields it shows only those (matched to the data's
    // columns by name, their values converted to the declared type); without
    // any it makes one field per column when it opens.
    Field* addField(const QString& name, FieldType type, int size = 0);
    Field* addCalculatedField(const QString& name, FieldType type, int size = 0);
    Field* addLookupField(const QString& name, FieldType type, int size, DataSet* lookupDataSet,
                          const QString& keyFields, const QString& lookupKeyFields,
                          const QString& lookupResultField);
    // Removes every field (closed dataset only).
    void clearFields();

    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int i) const { return m_fields[std::size_t(i)]; }
    const std::vector<Field*>& fields() const { return m_fields; }
    // Case-insensitive; findField returns nullptr, fieldByName throws
    // DataSetError "Field 'X' not found".
    Field* findField(const QString& name) const;
    Field* fieldByName(const QString& name) const;
    // "A;B;C" -> the fields in that order (throws for a missing one).
    QList<Field*> fieldsByNames(const QString& names) const;
    QVariant fieldValues(const QString& names) const;

    // ------------------------------------------------------------ provider, params
    Provider* provider() const { return m_provider; }
    void setProvider(Provider* p) { m_provider = p; }
    QString commandText() const { return m_commandText; }
    void setCommandText(const QString& s) { m_commandText = s; }
    pv::db::Params& params() { return m_params; }
    const pv::db::Params& params() const { return m_params; }
    pv::db::Param& paramByName(const QString& name) { return m_params.byName(name); }
    // Takes the parameter names of the provider's query, keeping the values
    // of parameters that keep their name.
    void fetchParams();
    // Passes a data request to the provider.
    QVariant dataRequest(const QVariant& input);

    // ------------------------------------------------------------ open, close
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    void open();
    void close();
    // Opens an empty dataset from the field definitions (or the persistent
    // fields when there are no definitions).
    void createDataSet();
    // Close and open again, keeping the position when the row is still there.
    void refresh();

    DataSetState state() const { return m_inCalc ? DataSetState::CalcFields : m_state; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool b) { m_readOnly = b; }
    bool canModify() const { return isActive() && !m_readOnly; }
    int tag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }
    bool autoCalcFields() const { return m_autoCalcFields; }
    void setAutoCalcFields(bool b) { m_autoCalcFields = b; }

    // ------------------------------------------------------------ navigation
    void first();
    void last();
    void next();
    void prior();
    // Moves by `distance` rows (negative: backwards); returns the rows moved.
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const;
    // Visible rows (filter applied); 1-based record number, 0 when empty.
    int recordCount() const;
    int recNo() const;
    void setRecNo(int recNo);

    Bookmark bookmark() const;
    void gotoBookmark(const Bookmark& b);
    bool bookmarkValid(const Bookmark& b) const;
    // -1, 0, 1 by position in the current order; invalid bookmarks first.
    int compareBookmarks(const Bookmark& a, const Bookmark& b) const;

    // ------------------------------------------------------------ editing
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord(); // the current row
    // Posts a pending edit or insert; nothing in browse state.
    void checkBrowseMode();
    // Removes every row and the change log.
    void emptyDataSet();
    // Appends a row with the given values (in field order) and posts it.
    void appendRecord(const QVariantList& values);
    void insertRecord(const QVariantList& values);
    // Whether the current record has changes not posted yet.
    bool modified() const { return m_modified; }
    // Writes several values of the record being edited or inserted in one
    // step, by field position (data fields only; a later value of the same
    // field wins). A value already of its field's own kind (what
    // Field::convert gives) is taken as it is, any other is converted, and
    // texts are cut to the field's size as setValue cuts them. No field's
    // onValidate or onChange runs: this is for a caller that builds whole
    // rows and runs the checks it needs on the complete row. Calculated
    // fields are worked out once, and one recordChanged(nullptr) is sent.
    // Nothing is written when a value cannot be converted.
    using FieldValues = QList<std::pair<int, QVariant>>;
    void setFieldValues(const FieldValues& values);
    // Appends a whole row, posted at once, from values by field position
    // (taken and converted as setFieldValues takes them, a later value of
    // a field winning; the fields not given are null). No edit buffer is
    // made and no handler runs, of the dataset or of a field: this is for a
    // caller that appends many complete rows and runs the checks it needs
    // on each appended row itself, taking a refused one back with
    // deleteRecord. The cursor stands on the new row when it passes the
    // filter (returns true), as post would leave it; it stays where it was
    // otherwise. Nothing is appended when a value cannot be converted or a
    // required field would be left without a value (as post refuses it).
    bool appendPostedRecord(const FieldValues& values);
    // The same, with the values of `copied` (field position, a field of
    // another dataset's current row) written after `values`: a value
    // stored as a number, a date or a date-time in a field of the same type
    // is copied as it is stored, with no value made and converted back (a
    // walk that copies thousands of dates from a list into new lines);
    // any other is taken as its value.
    using CopiedFields = QList<std::pair<int, const Field*>>;
    bool appendPostedRecord(const FieldValues& values, const CopiedFields& copied);
    // Room for `rows` more rows, so that a caller appending many does not
    // have every column's storage grown again and again.
    void reserveRows(int rows);

    // ------------------------------------------------------------ search
    // Moves to the first visible row whose fields (names "A;B") equal the
    // values (one value, or a QVariantList for several fields). Returns
    // false and stays when there is none.
    bool locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});
    // The values of `resultFields` of the first row matching, without moving;
    // a null value when none matches (a QVariantList for several results).
    QVariant lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);
    // The visible position (0-based) of the first match, -1 when none; no
    // moving, no events.
    int findRow(const QList<Field*>& fields, const QVariantList& values, LocateOptions options = {}) const;

    // ------------------------------------------------------------ filter, sort
    QString filter() const { return m_filterText; }
    // Parses the text at once; throws FilterError when it does not parse.
    void setFilter(const QString& text);
    bool filtered() const { return m_filtered; }
    void setFiltered(bool f);
    FilterOptions filterOptions() const { return m_filterOptions; }
    void setFilterOptions(FilterOptions o);

    // Ascending sort by "A;B" (empty: the order the rows came in).
    QString indexFieldNames() const;
    void setIndexFieldNames(const QString& names);
    QList<SortKey> sortKeys() const { return m_sortKeys; }
    // Stable sort by several keys; the current record stays current.
    void setSortKeys(const QList<SortKey>& keys);

    // ------------------------------------------------------------ clones
    // Makes this dataset a second cursor over the rows and the change log of
    // `source`. With reset false it takes the source's sort, filter and
    // current record; with keepSettings it keeps its own readOnly and
    // filter/sort settings instead of taking or clearing them.
    void cloneCursor(DataSet& source, bool reset, bool keepSettings = false);

    // ------------------------------------------------------------ change log
    int changeCount() const;
    UpdateStatus updateStatus() const;
    // Undoes every change of the change log.
    void cancelUpdates();
    // Undoes the changes of the current row.
    void revertRecord();
    // Accepts the changes: the change log becomes empty.
    void mergeChangeLog();
    // The rows, the change log and the current record as they stand, to be
    // put back by restoreRows when a series of changes fails half way (a
    // pending edit is not part of it: post it first). Restoring drops the
    // edit in progress; filters and sort stay those of each cursor.
    struct RowsSnapshot {
        std::shared_ptr<const RecordStore> rows;
        int currentRowId = -1;
    };
    RowsSnapshot saveRows() const;
    void restoreRows(const RowsSnapshot& saved);
    // The change log as a delta (empty when there is no change).
    Delta delta() const;
    // After an apply: merges the rows applied and keeps the failed ones (an
    // empty result merges everything).
    void reconcile(const ApplyResult& result);
    // Posts a pending edit, applies the delta through the provider and
    // reconciles. Returns the number of records that failed. Errors the
    // provider raises propagate and leave the change log as it was.
    int applyUpdates(int maxErrors = 0);

    // ------------------------------------------------------------ aggregates
    Aggregate* addAggregate(const QString& name, AggregateKind kind, const QString& field);
    // The same from an expression as resources write it: "SUM(Valoare)",
    // "count(*)", "MIN(Data)", "MAX(Cant)", "AVG(Pret)". Throws DataSetError
    // for anything else.
    Aggregate* addAggregate(const QString& name, const QString& expression);
    Aggregate* findAggregate(const QString& name) const;
    // The aggregates in the order they were added.
    int aggregateCount() const { return int(m_aggregates.size()); }
    Aggregate* aggregate(int i) const { return m_aggregates[std::size_t(i)].get(); }
    // Value over the visible rows; sum and count of no row give 0, min, max
    // and avg of no row give null. Avg of money is money (rounded to four
    // decimals), of other numbers a double.
    QVariant aggregateValue(const Aggregate& a) const;
    QVariant aggregateValue(const QString& name) const;

    // ------------------------------------------------------------ controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ------------------------------------------------------------ row access without moving
    // (for grids and aggregates; `row` is the visible position, 0-based)
    QVariant value(int row, const Field* field) const;
    QString displayText(int row, const Field* field) const;
    bool isEditingRow(int row) const;
    int currentRow() const { return m_pos; }
    // The value of a field in the row with the given id of the data (not a
    // visible position): what filters and lookups read.
    QVariant rowValue(int rowId, const Field* field) const;

    // ------------------------------------------------------------ events
    using Event = std::function<void(DataSet&)>;
    Event beforeOpen, afterOpen, beforeClose, afterClose;
    Event beforeInsert, afterInsert, onNewRecord;
    Event beforeEdit, afterEdit, beforePost, afterPost;
    Event beforeCancel, afterCancel, beforeDelete, afterDelete;
    Event beforeScroll, afterScroll, beforeRefresh, afterRefresh;
    Event onCalcFields;
    std::function<void(DataSet&, bool& accept)> onFilterRecord;

    // Internal: the store shared with clones.
    const std::shared_ptr<RecordStore>& store() const { return m_store; }

signals:
    // Notifications for data-aware controls. None is sent while controls
    // are disabled; enableControls() then sends dataChanged() once.
    void stateChanged(pv::ds::DataSetState state);
    // The rows, their order or the fields changed: read everything again.
    void dataChanged();
    // The current record moved.
    void scrolled();
    // A value of the current record changed (field nullptr: several).
    void recordChanged(pv::ds::Field* field);
    // A row is about to appear at / disappear from visible position `row`
    // (sent before the change, so that models can announce it), the row
    // appeared / disappeared, or a visible row changed its values.
    void rowAboutToBeInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void rowUpdated(int row);

protected:
    // Called by open() between beforeOpen and afterOpen: fetches the data
    // (from the provider, else from the field definitions) and binds the
    // fields. Derived datasets extend it.
    virtual void openCursor();
    virtual void closeCursor();
    // Builds the fields for `store` and makes it the dataset's data.
    void bindStore(std::shared_ptr<RecordStore> store);

private:
    friend class Field;
    struct ViewState;

    static constexpr int BufferRow = -2;  // the edit buffer, while calculating it
    bool editing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    int activeRow() const;                 // row id the fields read, -1 when none
    QVariant fieldValue(const Field& f) const;
    // fieldValue(f).isNull(), without making the value of a stored row (a
    // date-time's local time costs more than the test).
    bool fieldIsNull(const Field& f) const;
    // The stored number of a data field stored as a number (a date as its
    // day, a date-time as its milliseconds from day 0) on a stored row: 1
    // with `out` set, 0 when null, -1 when it has to be read as its value.
    int fieldStoredNumber(const Field& f, qint64& out) const;
    // The field at position i, refused when there is none or it cannot be
    // written (not data, read-only).
    const Field& writableField(int i) const;
    void setFieldValue(Field& f, const QVariant& v);
    QVariant oldFieldValue(const Field& f) const;
    QVariant rowFieldValue(int rowId, const Field& f) const;
    void runCalc(int rowId) const;
    void ensureCalc(int rowId) const;
    void calcBuffer();
    void syncView();
    void revertRow(int rowId);
    void mergeRow(int rowId);
    void createFieldsFor(RecordStore& store);
    void deleteDynamicFields();

    void requireActive() const;
    void requireBrowse();
    void requireEditing() const;
    void requireNotEmpty() const;
    void setState(DataSetState s);
    void rebuildView();
    void ensureView() const { const_cast<DataSet*>(this)->syncView(); }
    bool passesFilter(int rowId) const;
    void sortView(std::vector<int>& rows) const;
    int compareRows(int a, int b) const;
    int insertPosition(int rowId) const;
    void doInsert(bool append);
    void setDataValuesAndPost(const QVariantList& values);
    void removeFromViewAndStand(int at);
    Field* addPersistentField(const QString& name, FieldType type, int size, FieldKind kind);
    void notifyOthers();
    void emitDataChanged();
    void emitScrolled();
    void emitRecordChanged(Field* f);
    void emitRow(void (DataSet::*sig)(int), int row);
    // Removes / inserts a visible row with the about-to and done signals.
    void viewErase(int at);
    void viewInsert(int at, int rowId);
    void storeChanged();

    std::shared_ptr<RecordStore> m_store;
    QList<ColumnDef> m_fieldDefs;
    std::vector<Field*> m_fields;
    mutable QHash<QString, Field*> m_fieldIndex; // names looked up, as written
    std::unique_ptr<RecordStore> m_calc;  // calculated and lookup values per row
    // The declared types told to the reader, kept for the fields they were
    // made of (a dataset opened again has the same ones).
    std::vector<std::tuple<const Field*, FieldType, QString>> m_hintsOf;
    pv::db::ColumnTypeHints m_hints;
    mutable std::vector<quint8> m_calcValid;
    mutable quint64 m_calcVersion = 0;

    DataSetState m_state = DataSetState::Inactive;
    mutable std::vector<int> m_view;      // visible row ids in order
    mutable quint64 m_viewVersion = ~0ull;
    int m_pos = -1;                       // visible position of the current row
    int m_currentRowId = -1;
    bool m_bof = true, m_eof = true;

    // edit buffer of the current row
    std::vector<QVariant> m_buffer;
    std::vector<QVariant> m_calcBuffer;
    std::vector<bool> m_bufferTouched;
    bool m_modified = false;
    int m_insertRowId = -1;               // the provisional row of an insert
    mutable int m_calcRowId = -1;         // the row being calculated
    mutable int m_readRowId = -1;         // a row read without moving
    mutable bool m_inCalc = false;
    mutable std::vector<QVariant> m_calcWork;
    quint64 m_viewStamp = 0;              // bumped whenever the visible rows or values change
    bool m_createPending = false;
    bool m_rebuilding = false;

    QString m_filterText;
    std::shared_ptr<FilterExpression> m_filterExpr;
    bool m_filtered = false;
    FilterOptions m_filterOptions;
    QList<SortKey> m_sortKeys;

    QPointer<Provider> m_provider;
    QString m_commandText;
    pv::db::Params m_params;
    bool m_readOnly = false;
    bool m_autoCalcFields = true;
    int m_tag = 0;
    int m_disableCount = 0;
    bool m_pendingDataChanged = false;
    std::vector<std::unique_ptr<Aggregate>> m_aggregates;
};

// The value of a money field of the current record: zero when the dataset
// has no such field or the field is empty.
pv::Money moneyOf(const DataSet* ds, const char* name);

} // namespace pv::ds
