#pragma once
// A small dialog of two grids stacked with a splitter, the upper on dsMaster
// and the lower on dsDetail (the dialogs derived from it bind the data
// sources), and a "Close" button. Closing hides the dialog, so its owner can
// show it again.

#include "framework/forms/FBaseForm.h"

class QPushButton;
class QSplitter;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFEditMasterDetail : public TFFBaseForm {
    Q_OBJECT

public:
    explicit TFFEditMasterDetail(QObject* owner = nullptr);

    wdg::DataSource* dsMaster() const { return m_dsMaster; }
    wdg::DataSource* dsDetail() const { return m_dsDetail; }
    wdg::DBGrid* DBGridEh1() const { return m_gridMaster; }
    wdg::DBGrid* DBGridEh2() const { return m_gridDetail; }
    QSplitter* Splitter1() const { return m_splitter; }
    QPushButton* btnClose() const { return m_btnClose; }

    void FormClose(TCloseAction& Action) override;

private:
    wdg::DataSource* m_dsMaster = nullptr;
    wdg::DataSource* m_dsDetail = nullptr;
    wdg::DBGrid* m_gridMaster = nullptr;
    wdg::DBGrid* m_gridDetail = nullptr;
    QSplitter* m_splitter = nullptr;
    QPushButton* m_btnClose = nullptr;
};

} // namespace pv
