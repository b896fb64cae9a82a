/*
 * Turns a dataset's signals into the begin/end calls that Qt's model protocol demands, and serves
 * cells straight from the dataset without caching values. The row count and the column list are
 * kept here, so both have to change in step with what attached views were told. Inserts and
 * removals arrive as an "about to" signal followed by a "done" signal, with a flag linking the
 * two; whenever the pair does not match, a full reset brings the model back in line. Edits go the
 * other way: the cursor is moved, the record is put in edit state, and the field is written.
 */
#include "platform/dataset/DataSetModel.h"

namespace pv::ds {

// Virtual calls made from here reach this class's own readColumns() and modelWasReset(), not
// overrides, so a derived model has to load its own columns after construction.
DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

void DataSetModel::setDataSet(DataSet* ds)
{
    // Without this the old dataset would keep driving the row count, and setting the same dataset
    // twice would run every slot twice per signal.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    if (m_ds) {
        connect(m_ds, &DataSet::dataChanged, this, &DataSetModel::reset);
        connect(m_ds, &DataSet::stateChanged, this, &DataSetModel::onStateChanged);
        connect(m_ds, &DataSet::rowAboutToBeInserted, this, &DataSetModel::onRowAboutToBeInserted);
        connect(m_ds, &DataSet::rowAboutToBeRemoved, this, &DataSetModel::onRowAboutToBeRemoved);
        connect(m_ds, &DataSet::rowInserted, this, &DataSetModel::onRowInserted);
        connect(m_ds, &DataSet::rowRemoved, this, &DataSetModel::onRowRemoved);
        connect(m_ds, &DataSet::rowUpdated, this, &DataSetModel::onRowUpdated);
        connect(m_ds, &DataSet::recordChanged, this, &DataSetModel::onRecordChanged);
        // The pointer is already cleared when this arrives.
        connect(m_ds, &QObject::destroyed, this, &DataSetModel::reset);
    }
    reset();
}

void DataSetModel::reset()
{
    resetModel(true);
}

void DataSetModel::resetKeepingColumns()
{
    resetModel(false);
}

void DataSetModel::resetModel(bool rereadColumns)
{
    beginResetModel();
    // Count and columns change only between begin and end, so no view sees a new count with old
    // columns. A missing or inactive dataset counts as zero rows.
    m_rows = m_ds && m_ds->isActive() ? m_ds->recordCount() : 0;
    if (rereadColumns)
        readColumns();
    endResetModel();
    modelWasReset();
}

void DataSetModel::readColumns()
{
    m_columns.clear();
    // The pointers are borrowed from the dataset and stay in use until the next reread.
    if (m_ds && m_ds->isActive())
        for (Field* f : m_ds->fields())
            if (f->visible())
                m_columns.push_back(f);
}

void DataSetModel::onStateChanged()
{
    // Closed, or rows changed while controls were disabled: read again.
    if (!m_ds || !m_ds->isActive() || m_rows != m_ds->recordCount())
        reset();
}

void DataSetModel::onRowAboutToBeInserted(int row)
{
    // A row equal to the count is an append: with 3 rows, 0 to 3 pass and 4 is refused.
    if (row < 0 || row > m_rows)
        return; // out of step: the insert is answered by a reset
    beginInsertRows(QModelIndex(), row, row);
    m_inserting = true;
}

void DataSetModel::onRowInserted(int)
{
    if (!m_inserting) {
        reset();
        return;
    }
    m_inserting = false;
    // The count must already be the new one when endInsertRows() tells the views.
    ++m_rows;
    endInsertRows();
    rowsWereChanged();
}

void DataSetModel::onRowAboutToBeRemoved(int row)
{
    // Unlike an insert, the row must exist: with 3 rows, 3 is refused here and onRowRemoved()
    // resets.
    if (row < 0 || row >= m_rows)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_removing = true;
}

void DataSetModel::onRowRemoved(int)
{
    if (!m_removing) {
        reset();
        return;
    }
    m_removing = false;
    --m_rows;
    endRemoveRows();
    rowsWereChanged();
}

void DataSetModel::onRowUpdated(int row)
{
    // Goes through the virtual columnCount(), so the signal spans a derived model's columns. With
    // no columns there would be no valid right-hand index.
    const int columns = columnCount();
    if (row < 0 || row >= m_rows || columns == 0)
        return;
    emit QAbstractTableModel::dataChanged(index(row, 0), index(row, columns - 1));
    rowsWereChanged();
}

void DataSetModel::onRecordChanged()
{
    if (m_ds)
        onRowUpdated(m_ds->currentRow());
}

Field* DataSetModel::fieldAt(int column) const
{
    return column >= 0 && column < int(m_columns.size()) ? m_columns[std::size_t(column)] : nullptr;
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent gives zero.
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int DataSetModel::alignmentOf(const Field* f)
{
    switch (f->alignment()) {
    case FieldAlignment::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
    case FieldAlignment::Center: return int(Qt::AlignCenter);
    default: return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!m_ds || !index.isValid() || index.row() >= m_rows)
        return QVariant();
    Field* f = fieldAt(index.column());
    if (!f)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_ds->displayText(index.row(), f);
    case Qt::EditRole:
        return m_ds->value(index.row(), f);
    case Qt::TextAlignmentRole:
        return alignmentOf(f);
    default:
        return QVariant();
    }
}

bool DataSetModel::editRow(int row)
{
    // Rows count from 0 and record numbers from 1: row 4 is record 5.
    if (m_ds->currentRow() != row)
        m_ds->setRecNo(row + 1);
    if (m_ds->currentRow() != row)
        return false;
    if (m_ds->state() != DataSetState::Edit && m_ds->state() != DataSetState::Insert)
        m_ds->edit();
    return true;
}

void DataSetModel::writeValue(Field* f, const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        f->setText(value.toString());
    else
        f->setValue(value);
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_ds || !index.isValid() || role != Qt::EditRole)
        return false;
    Field* f = fieldAt(index.column());
    // editRow() comes last because it moves the cursor; a refused field leaves the dataset
    // untouched.
    if (!f || !f->canModify() || !editRow(index.row()))
        return false;
    writeValue(f, value);
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        Field* f = fieldAt(section);
        if (!f)
            return QVariant();
        if (role == Qt::DisplayRole)
            return f->displayLabel();
        return QVariant();
    }
    if (role == Qt::DisplayRole && section >= 0 && section < m_rows)
        return section + 1;
    return QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (Field* f = fieldAt(index.column()); f && f->canModify())
        fl |= Qt::ItemIsEditable;
    return fl;
}

} // namespace pv::ds

#include "moc_DataSetModel.cpp"
