#pragma once
// The modal editor of one document line with its own sub-lines, driven by
// a TFBOMasterDetailDetail, which creates it and shows it for each line.
// Closing runs the sub-line checks (an error keeps it open); "Renunta" and
// Escape cancel the line and close without them. Closing only hides it.

#include "framework/data/BOMasterDetailDetail.h"
#include "framework/forms/FBaseForm.h"

class QTimer;

namespace pv::wdg {
class DataSource;
class DBGrid;
} // namespace pv::wdg

namespace pv {

class TFFDetailMasterDetail : public TFFBaseForm, public IDetailDetailEditor {
    Q_OBJECT

public:
    TFFDetailMasterDetail(QObject* owner, TFBOMasterDetailDetail* BO);

    TFBOMasterDetailDetail* BO() const { return m_bo; }
    wdg::DataSource* dsDetail() const { return m_dsDetail; }
    wdg::DataSource* dsDetailDetail() const { return m_dsDetailDetail; }
    wdg::DBGrid* DBGrid2() const { return m_grid; }
    QWidget* pnlDetail() const { return m_pnlDetail; }
    QAction* acAdd() const { return m_acAdd; }
    QAction* acModify() const { return m_acModify; }
    QAction* acDelete() const { return m_acDelete; }
    QAction* acClose() const { return m_acClose; }
    QAction* acCancel() const { return m_acCancel; }

    bool Cancelling = false;

    // IDetailDetailEditor
    void setEditable(bool editable) override;
    int execModal() override;

    void FormCreate() override;
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormClose(TCloseAction& Action) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // The enabled state of Sterge, Adauga and Modifica, from the business
    // object; run when the editor shows, after every action and on a timer
    // while it shows.
    void ActionList1Update();

    Q_INVOKABLE void acAddExecute();
    Q_INVOKABLE void acModifyExecute();
    Q_INVOKABLE void acDeleteExecute();
    Q_INVOKABLE void acCloseExecute();
    Q_INVOKABLE void acCancelExecute();
    void SpeedButton1Click();

private:
    TFBOMasterDetailDetail* m_bo;
    wdg::DataSource* m_dsDetail = nullptr;
    wdg::DataSource* m_dsDetailDetail = nullptr;
    wdg::DBGrid* m_grid = nullptr;
    QWidget* m_pnlDetail = nullptr;
    QAction* m_acAdd = nullptr;
    QAction* m_acModify = nullptr;
    QAction* m_acDelete = nullptr;
    QAction* m_acClose = nullptr;
    QAction* m_acCancel = nullptr;
    QTimer* m_updateTimer = nullptr;
};

} // namespace pv
