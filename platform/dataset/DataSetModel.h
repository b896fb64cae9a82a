#pragma once
// A table model over a dataset for grids: one column per visible field, one
// row per visible record. Reads rows without moving the dataset's cursor;
// setData() moves to the row, puts the dataset in edit state and sets the
// field (the grid posts when it leaves the row, or calls post()).
//
// It owns the row protocol every dataset view shares: the row count, and
// following the dataset's inserts, deletions, changed rows and resets
// (reorder, filter, refresh, open, close). A view that shows chosen columns
// (the data grid) derives from it and replaces the columns: readColumns(),
// columnCount(), fieldAt() and the per-cell functions; it hears of changes of
// the rows through rowsWereChanged() and modelWasReset().

#include <QAbstractTableModel>
#include <QPointer>
#include <vector>

#include "platform/dataset/DataSet.h"

namespace pv::ds {

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet* dataSet = nullptr, QObject* parent = nullptr);

    DataSet* dataSet() const { return m_ds; }
    void setDataSet(DataSet* ds);
    // The field shown in a column (nullptr when out of range or none).
    virtual Field* fieldAt(int column) const;
    // Reads the rows and the columns again (a reset of the model).
    void reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text alignment of a field's cells (a Qt::Alignment as int).
    static int alignmentOf(const Field* f);

protected:
    // Reads the columns again; called inside every reset(). The default
    // takes the visible fields.
    virtual void readColumns();
    // After each reset of the model (the rows and the columns may all be new).
    virtual void modelWasReset() {}
    // After rows were inserted or removed, or a row's values changed.
    virtual void rowsWereChanged() {}
    // A reset that keeps the columns as they are: for a derived model whose
    // columns changed without the dataset.
    void resetKeepingColumns();

    // Moves the cursor to `row` (posting an edit pending on the row left)
    // and puts the record in edit state; false when the cursor could not
    // get there (the row left was an empty new row and went away).
    bool editRow(int row);
    // Writes an edited value: a text through the field's text conversion,
    // any other value as it is.
    static void writeValue(Field* f, const QVariant& value);

private:
    void resetModel(bool rereadColumns);
    void onStateChanged();
    void onRowAboutToBeInserted(int row);
    void onRowAboutToBeRemoved(int row);
    void onRowInserted(int row);
    void onRowRemoved(int row);
    void onRowUpdated(int row);
    void onRecordChanged();

    QPointer<DataSet> m_ds;
    std::vector<Field*> m_columns;
    int m_rows = 0;
    bool m_inserting = false, m_removing = false;
};

} // namespace pv::ds
