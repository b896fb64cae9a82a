#pragma once
// The non-modal viewer of a stored procedure's rows: a grid and OK. It
// stays on top, frees itself when closed, and owns the rows it shows when
// it was given a copy (ShowStoredProcResult).

#include <QDialog>
#include <memory>

class QPushButton;

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFShowAsync : public QDialog {
    Q_OBJECT
public:
    explicit TFFShowAsync(QWidget* parent = nullptr);
    ~TFFShowAsync() override;

    // Shows this dataset; with `owned` the window frees it with itself.
    void SetDataSet(ds::DataSet* dataSet, bool owned);

    wdg::DataSource* DataSource1 = nullptr;
    wdg::DBGrid* DBGrid1 = nullptr;
    QPushButton* btnOK = nullptr;

private:
    std::unique_ptr<ds::DataSet> m_owned;
};

} // namespace pv
