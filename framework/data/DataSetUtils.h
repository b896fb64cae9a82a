#pragma once
// Small routines the business objects and forms use on their datasets:
// keeping a detail in step with its master record, filtering a dataset by
// the master's current values, copying values between a query and a client
// dataset, sums over a client dataset, duplicating a record, the DA/nu flag
// texts and blobs to and from files.
//
// The routines take two adapters so that one implementation serves client
// datasets, TQivClientDataSet, queries and stored procedures alike:
//   RecordRef  - the current record of a client dataset or a query (where
//                values come from);
//   DataSetRef - something with parameters that closes and opens (a client
//                dataset, a query or a stored procedure).
// Both convert implicitly from a reference or a pointer to the component.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

#include "framework/data/UtilText.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Query.h"

namespace pv {

class TQivClientDataSet;

// ------------------------------------------------------------------ adapters

// The current record of a client dataset or of a query.
class RecordRef {
public:
    RecordRef(const ds::DataSet& dataSet) : m_dataSet(&dataSet) {}
    RecordRef(const ds::DataSet* dataSet);
    RecordRef(const db::Query& query) : m_query(&query) {}
    RecordRef(const db::Query* query);

    int fieldCount() const;
    QString fieldName(int i) const;
    db::FieldType fieldType(int i) const;
    QVariant value(int i) const;
    // -1 when there is no such field (names compared without case).
    int indexOf(const QString& name) const;
    // The field's position; the component's own "field not found" error
    // when it has none.
    int requireIndex(const QString& name) const;

    const ds::DataSet* dataSet() const { return m_dataSet; }
    const db::Query* query() const { return m_query; }

private:
    const ds::DataSet* m_dataSet = nullptr;
    const db::Query* m_query = nullptr;
};

// A component with parameters that can be closed and opened again. A stored
// procedure opens its result set (openProc).
class DataSetRef {
public:
    DataSetRef(ds::DataSet& dataSet) : m_dataSet(&dataSet) {}
    DataSetRef(ds::DataSet* dataSet);
    DataSetRef(db::Query& query);
    DataSetRef(db::Query* query);

    db::Params& params() const;
    bool isActive() const;
    void close() const;
    void open() const;

    ds::DataSet* dataSet() const { return m_dataSet; }
    db::Query* query() const { return m_query; }

private:
    ds::DataSet* m_dataSet = nullptr;
    db::Query* m_query = nullptr;
    db::StoredProc* m_proc = nullptr;
};

// ------------------------------------------------------------------ state

// Edit state when the dataset browses; inactive, insert and edit stay.
void EditIfBrowse(ds::DataSet& DataSet);
// Posts in any state but browse (an inactive dataset gets the dataset's
// "not in edit or insert mode" error).
void PostIfEditing(ds::DataSet& DataSet);
// Opens each component in order (closing it first when asked) under the
// wait cursor; the cursor is restored also when an open fails.
void ReopenDataSets(const QList<DataSetRef>& DataSets, bool CloseFirst);
// Deletes the current record until an active dataset is empty (a filtered
// dataset loses its visible rows only).
void DeleteAllRecords(ds::DataSet& DataSet);

// ------------------------------------------------------------------ parameters from a master
//
// Each of these reopens the detail only when it is closed, Force is set or
// a parameter's value differs from the value it is to receive (null equals
// null, null differs from any value). Otherwise the detail keeps its rows
// and its position.

// Every parameter of Detail takes the value of Master's field of the same
// name (which must exist; a null value gives a null parameter).
void SyncParamsFromMaster(const RecordRef& Master, const DataSetRef& Detail, bool Force);
// Parameter ParamNames[i] takes the value of Master's field MasterFields[i].
void SyncParamsFromMasterByName(const RecordRef& Master, const DataSetRef& Detail,
                                const QStringList& MasterFields, const QStringList& ParamNames,
                                bool Force);
// Like SyncParamsFromMaster for a client dataset, except that parameters
// Master has no field for are left alone. With KeepPosition the detail
// returns to its record number (cut to the record count) after reopening;
// a failure while repositioning is ignored.
void SyncDetailWithMaster(const RecordRef& Master, ds::DataSet& Detail, bool Force, bool KeepPosition);
// Parameter ParamNames[i] takes Values[i].
void ReopenIfParamsChanged(const DataSetRef& Query, const QStringList& ParamNames, const QVariantList& Values,
                           bool Force);

// ------------------------------------------------------------------ filter by master
//
// Restricts Target to the rows whose TargetFields[i] equal Master's current
// MasterFields[i], joined by "and". Master values never change the form of
// the filter: strings are quoted with doubled apostrophes, dates and
// date-times are written as day numbers (the whole day), numbers in their
// plain form.
//
// A client dataset target gets the filter text and is filtered; a null
// master value gives " 1 = 0 " (no row).
void FilterByMaster(const RecordRef& Master, ds::DataSet& Target, const QStringList& MasterFields,
                    const QStringList& TargetFields);
// A query target has no client filter: its SELECT is wrapped as
//   select * from (<its own SELECT>) pv_filter where T1 = :pv_filter_1 and ...
// with the master values bound as parameters, and reopened when it was
// open. A null master value removes the condition (every row shows). The
// query's own SELECT is remembered, so the filter can be set again.
void FilterByMaster(const RecordRef& Master, db::Query& Target, const QStringList& MasterFields,
                    const QStringList& TargetFields);
// The filter text FilterByMaster gives a client dataset target.
QString MasterFilterText(const RecordRef& Master, const QStringList& MasterFields,
                         const QStringList& TargetFields);
// A value as a literal of the client filter language (null: "null").
QString FilterLiteral(const QVariant& Value, db::FieldType Type = db::FieldType::Unknown);

// ------------------------------------------------------------------ copying

// A null source clears Dest, any other value is written to it.
void CopyFieldValue(ds::Field& Dest, const QVariant& SourceValue);
void CopyFieldValue(ds::Field& Dest, const ds::Field& Source);
// For every field of Source (in its order) that Dest has by name:
// EditIfBrowse(Dest), then the value is copied.
void CopySameNamedFields(ds::DataSet& Dest, const RecordRef& Source);
// The same, skipping the names listed (compared without case).
void CopySameNamedFieldsExcept(ds::DataSet& Dest, const RecordRef& Source, const QStringList& ExceptFields);
// Dest field DestFields[i] takes Source field SourceFields[i]. Dest must be
// in edit or insert state already. Lists of different lengths: the error
// "Numarul de campuri trebuie sa fie egale!" and nothing is copied.
void CopyFieldsByName(ds::DataSet& Dest, const RecordRef& Source, const QStringList& DestFields,
                      const QStringList& SourceFields);
// Appends a copy of the current record: every field that is not listed
// (compared without case), not calculated or looked up and not read-only
// takes the value it had. The new record stays in insert state.
void DuplicateRecord(ds::DataSet& DataSet, const QStringList& ExceptFields);

// ------------------------------------------------------------------ sums and filters

// The sum of the non-null values of a field over a clone of the dataset
// (Reset: all rows; else the rows that pass the dataset's filter); integer
// 0 when there is none. Money stays exact money, integers integers, a float
// value makes the sum a float. The dataset's position does not move.
QVariant SumField(ds::DataSet& DataSet, const QString& FieldName, bool Reset);
// The same; a filtered TQivClientDataSet keeps its filter even with Reset.
QVariant SumField(TQivClientDataSet& DataSet, const QString& FieldName, bool Reset);
// The sum of FieldA x FieldB over a clone, a null value counting as its
// default. A product that is still null (null default) adds nothing.
QVariant SumOfProducts(ds::DataSet& DataSet, const QString& FieldA, const QString& FieldB,
                       const QVariant& DefaultA, const QVariant& DefaultB, bool Reset);
// A filter that leaves out every row of DataSet: per record
//   " (  (E0 <> v0 ) and (E1 <> v1 ) ) "
// joined by " and "; values as filter literals (a null value: "E is not
// null"). Empty for an empty dataset.
QString BuildExclusionFilter(ds::DataSet& DataSet, const QStringList& FieldNames, const QStringList& Expressions);
// Moves the fields' dataset to the first record whose field texts, joined
// in order, equal Text (exact); to the first record when none does.
void LocateByText(const QString& Text, const QList<ds::Field*>& Fields);

// ------------------------------------------------------------------ blobs and flags

// The whole file into the field (the dataset must be editing); file errors
// are raised with the file's name.
void LoadBlobFromFile(ds::Field& Field, const QString& FileName);
// The field's bytes into a file created or overwritten.
void SaveBlobToFile(const ds::Field& Field, const QString& FileName);
// "DA" for a true Boolean field or another field holding 1, else "nu";
// translated.
QString FlagToText(const ds::Field& Field);
// True / 1 when the upper-cased text equals the upper-cased translation of
// "DA", else false / 0.
void TextToFlag(ds::Field& Field, const QString& Text);

// The one-row totals beside a line's cost-centre split: what the split rows
// hold (DeBagat) and what is left of the line's value (Ramas); the row is
// made on first use.
void WriteSplitTotals(ds::DataSet& Totals, const Money& Split, const Money& Rest);

// ------------------------------------------------------------------ values

// Variant equality as the parameter comparison sees it: null equals null
// and nothing else; numbers by value (money exactly), dates by value, the
// rest by text.
bool SameValue(const QVariant& A, const QVariant& B);
// Sum and product of two non-null values (money exact).
QVariant AddValues(const QVariant& A, const QVariant& B);
QVariant MultiplyValues(const QVariant& A, const QVariant& B);

// ------------------------------------------------------------------ shared data

// The ids of the financial documents the multi-document screen has just
// saved; the advance-settlement screens read it. Its users empty it.
extern TIntArray SharedIdList;

// One cached lookup of an attribute parameter (the dictionary fills it).
class TLookupQuery {
public:
    explicit TLookupQuery(const QString& key) : Key(key) {}
    TLookupQuery(const TLookupQuery&) = delete;
    TLookupQuery& operator=(const TLookupQuery&) = delete;
    ~TLookupQuery();

    QString Key;          // the attribute parameter id as text
    QString KeyField;
    QString LookupField;
    QString Name;
    QString ParentId;     // parent field of a tree
    QString TreeKey;
    int Width = 0;
    bool IsTree = false;
    bool IsLookupField = false;
    bool IsDateTime = false;
    bool IsList = false;  // plain list, no lookup field
    bool InUse = false;   // its picker is open in the settings editor

    // Owned by the entry; the provider and client dataset only for the tree
    // and lookup-field kinds.
    std::unique_ptr<db::Query> Query;
    std::unique_ptr<ds::Provider> Provider;
    std::unique_ptr<ds::DataSet> DataSet;
};

} // namespace pv
