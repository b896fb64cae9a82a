#pragma once
// The selection calculator: copies the rows of a data grid into a plain
// table where the user selects cells and sees how many rows, columns and
// cells are selected and the sum of the selected numbers.
//
//   TFFCalcul calc(owner);
//   calc.SourceGrid = grid;
//   calc.LoadFromGrid();
//   RunModal(calc);

#include <QDialog>
#include <QPointer>
#include <vector>

class QAbstractItemView;
class QLabel;
class QStatusBar;
class QTableWidget;

namespace pv::wdg {
class DBGrid;
}

namespace pv {

class TFFCalcul : public QDialog {
    Q_OBJECT
public:
    // The kind of values a column holds. Default columns keep the text their
    // field shows, as String columns do; only Integer and Float columns add
    // to the sum.
    enum class ValueType { Default, Integer, Float, String };

    explicit TFFCalcul(QWidget* parent = nullptr);

    // The caller's grid, set before LoadFromGrid.
    QPointer<wdg::DBGrid> SourceGrid;

    void LoadFromGrid();
    // One column per grid column that shows a field, with its title and the
    // value type of the field.
    void CreateColumns();
    // One row per record of the grid's dataset; the dataset is left after
    // its last record.
    void LoadRecords();

    int SelectedRowCount() const;
    int SelectedColumnCount() const;
    // The non-null values of every selected row and selected number column.
    double SelectedSum() const;
    ValueType ColumnValueType(int column) const { return m_types.at(std::size_t(column)); }

    QTableWidget* Grid = nullptr;
    QLabel* lblSelectedRows = nullptr;
    QLabel* lblSelectedColumns = nullptr;
    QLabel* lblSelectedCells = nullptr;
    QLabel* lblSelectedSummary = nullptr;
    QStatusBar* sbMain = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectionChanged();
    void UpdateHeaderStyles();
    std::vector<ValueType> m_types;
};

} // namespace pv
