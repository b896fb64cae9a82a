#pragma once
// A list page and a record page over a TFBOMaster or TFBOMasterDetail:
// banks, persons, partners. Both panels live on the form; the one shown
// fills the client area and the other waits in the page control.

#include "framework/forms/FBusinessForm.h"
#include "framework/forms/ListDetailPages.h"

class QToolBar;

namespace pv::wdg {
class DataSource;
class DBGrid;
class PageControl;
} // namespace pv::wdg

namespace pv::ds {
class DataSet;
}

namespace pv {

class TFFMasterEx : public TFFBusinessForm {
    Q_OBJECT

public:
    explicit TFFMasterEx(QObject* owner = nullptr);

    QToolBar* ToolBar2() const { return m_toolBar2; }
    QWidget* pnlMaster() const { return m_pages.pnlMaster; }
    QWidget* pnlDetail() const { return m_pages.pnlDetail; }
    QWidget* pnlDetaliuMaster() const { return m_pages.pnlDetaliuMaster; }
    wdg::DBGrid* DBGrid1() const { return m_pages.grid1; }
    wdg::DataSource* dsMaster() const { return m_dsMaster; }
    QAction* acMasterDetail() const { return m_acMasterDetail; }
    QAction* acNewMaster() const { return m_acNewMaster; }
    QAction* acNewFromDetail() const { return m_acNewFromDetail; }
    // The business object's Master (TFBOMaster or TFBOMasterDetail).
    ds::DataSet* MasterDataSet() const;

    bool InRecordView = false;

    // --- virtual operations
    virtual void SetNewRecordEditable();
    virtual void SetDetailEditable();
    virtual void BeforeShowRecord();
    // The save question: Cancel ends silently, Yes saves, No drops the
    // changes without asking again.
    virtual void LeaveRecord();
    virtual void ShowRecordPage();
    virtual void ShowListPage();
    virtual bool CanAddFromRecord();

    TFormStyle GetFormStyle() override;
    void SetShortcutHints() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void ActionList1Update() override;
    ds::DataSet* ShownList() const override;
    void FormCreate() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

    Q_INVOKABLE virtual void acMasterDetailExecute();
    Q_INVOKABLE virtual void acNewMasterExecute();
    Q_INVOKABLE virtual void acNewFromDetailExecute();
    Q_INVOKABLE void acSalveazaExecute() override;
    Q_INVOKABLE void acAnuleazaExecute() override;
    void DBGrid1DblClick();

private:
    ListDetailPages m_pages;
    QToolBar* m_toolBar2 = nullptr;
    wdg::DataSource* m_dsMaster = nullptr;
    QAction* m_acMasterDetail = nullptr;
    QAction* m_acNewMaster = nullptr;
    QAction* m_acNewFromDetail = nullptr;
    bool m_recordTranslated = false;
    bool m_listTranslated = false;
};

} // namespace pv
