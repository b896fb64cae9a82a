#pragma once
// The changes of a dataset, as they travel to a provider: one record per
// changed row with its kind, the old values and the new values. A field the
// change left untouched is "unassigned" in a modified record: isAssigned()
// is false and newValue() is null, so that a resolver can tell "set to Null"
// from "not changed". The delta is a copy: applying it never touches the
// dataset it came from.

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/RecordStore.h"

namespace pv::ds {

struct DeltaRecord {
    UpdateKind kind = UpdateKind::Modify;
    int row = -1;                       // the row of the source data
    std::vector<QVariant> oldValues;    // modify, delete: the values before; insert: nulls
    std::vector<QVariant> newValues;    // modify, insert: the values after; delete: nulls
    std::vector<bool> assigned;         // modify: the field was changed; insert: true; delete: false
};

class Delta {
public:
    Delta() = default;
    explicit Delta(QList<ColumnDef> fields) : m_fields(std::move(fields)) {}

    // --- fields
    const QList<ColumnDef>& fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    // Index of the field named `name` (case-insensitive), -1 when absent.
    int findField(const QString& name) const;
    const ColumnDef& field(int i) const { return m_fields[i]; }

    // --- records
    int recordCount() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.empty(); }
    const DeltaRecord& record(int i) const { return m_records[std::size_t(i)]; }
    void append(DeltaRecord r) { m_records.push_back(std::move(r)); }
    const std::vector<DeltaRecord>& records() const { return m_records; }

    // --- the current record (the one a resolver is applying)
    int current() const { return m_current; }
    void setCurrent(int i) { m_current = i; }
    const DeltaRecord& currentRecord() const { return record(m_current); }
    UpdateKind updateKind() const { return currentRecord().kind; }

    QVariant oldValue(int field) const { return currentRecord().oldValues[std::size_t(field)]; }
    // Null both for a field set to Null and for an unassigned one; see
    // isAssigned().
    QVariant newValue(int field) const;
    bool isAssigned(int field) const { return currentRecord().assigned[std::size_t(field)]; }
    // The value a statement should receive for the field: the new value when
    // the change assigned one (Null included), else the old value. For a
    // deleted record, the old value.
    QVariant effectiveValue(int field) const;

private:
    QList<ColumnDef> m_fields;
    std::vector<DeltaRecord> m_records;
    int m_current = 0;
};

// What a provider reports back after applying a delta: the records that
// failed (only when an update-error handler let the apply go on). An empty
// result means every record was applied.
struct UpdateErrorRecord {
    int deltaIndex = -1;
    int row = -1;
    UpdateKind kind = UpdateKind::Modify;
    QString message;
};

struct ApplyResult {
    QList<UpdateErrorRecord> errors;
    // The apply gave up (an update-error handler aborted, or more records
    // failed than allowed) and rolled back: no record of the delta is applied.
    bool rolledBack = false;
    int errorCount() const { return int(errors.size()); }
    bool isEmpty() const { return errors.isEmpty() && !rolledBack; }
};

} // namespace pv::ds
