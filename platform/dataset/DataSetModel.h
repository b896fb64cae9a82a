#pragma once
// A table model over a dataset for grids: one column per visible field, one
// row per visible record. Reads rows without moving the dataset's cursor;
// setData() moves to the row, puts the dataset in edit state and sets the
// field (the grid posts when it leaves the row, or calls post()).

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
    // The field shown in a column (nullptr when out of range).
    Field* fieldAt(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void reset();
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
