#pragma once
// A list of documents and a document page with its lines over a
// TFBOMasterDetail: every document form and most master-detail forms.
//
// Both panels live on the form; the one shown fills the form's client area
// and the other waits in the page control, so switching is instant and the
// list keeps its position. Rights decide which actions show; the business
// object decides which are enabled.

#include <QVariant>

#include "framework/forms/FBusinessForm.h"
#include "framework/forms/ListDetailPages.h"

class QMenu;
class QToolBar;

namespace pv::wdg {
class DataSource;
class DBGrid;
class PageControl;
} // namespace pv::wdg

namespace pv {

class TFBOMasterDetail;

// Set by a caller around the opening of a form to ask for a new record or
// document instead of showing the current one.
extern bool NewDocumentRequest;
// The value dragged out of a grid cell.
extern QVariant DragValue;

class TFFMasterDetail : public TFFBusinessForm {
    Q_OBJECT

public:
    explicit TFFMasterDetail(QObject* owner = nullptr);

    TFBOMasterDetail* BOMD() const;

    // --- components
    QToolBar* ToolBar2() const { return m_toolBar2; }
    QToolBar* ToolBar3() const { return m_toolBar3; }
    wdg::PageControl* PageControl1() const { return m_pages.pageControl; }
    QWidget* pnlMaster() const { return m_pages.pnlMaster; }
    QWidget* pnlDetail() const { return m_pages.pnlDetail; }
    QWidget* pnlDetaliuMaster() const { return m_pages.pnlDetaliuMaster; }
    QWidget* pnlDetailGrid() const { return m_pnlDetailGrid; }
    wdg::DBGrid* DBGrid1() const { return m_pages.grid1; }
    // The list stays read-only but for its check column on `field`, which
    // the user ticks to choose rows for a command of the list.
    void LetListTick(const QString& field);
    wdg::DBGrid* DBGrid2() const { return m_grid2; }
    wdg::DataSource* dsMaster() const { return m_dsMaster; }
    wdg::DataSource* dsDetail() const { return m_dsDetail; }
    QAction* acMasterDetail() const { return m_acMasterDetail; }
    QAction* acNewMaster() const { return m_acNewMaster; }
    QAction* acAddDetail() const { return m_acAddDetail; }
    QAction* acDeleteDetail() const { return m_acDeleteDetail; }
    QAction* acModifyDetail() const { return m_acModifyDetail; }
    QAction* acAddMasterFromDetail() const { return m_acAddMasterFromDetail; }
    QAction* acNotaMaster() const { return m_acNotaMaster; }
    QAction* acForward() const { return m_acForward; }
    QAction* acbackward() const { return m_acBackward; }
    QAction* acAtributeDocument() const { return m_acAtributeDocument; }
    QAction* acActiuniDocument() const { return m_acActiuniDocument; }
    // The document's actions, popped up by "Actiuni" (hidden until a
    // descendant shows it with its separator sepActiuni).
    QMenu* popupActiuni() const { return m_popupActiuni; }

    // --- state
    bool InDetailView = false;
    bool DetailShown = false;
    bool OpenedOnOneDocument = false;
    // True lets a press in the lines grid start a drag of the cell's value.
    bool AllowDetailDrag = false;


    // --- virtual operations
    virtual bool CanAddMaster();
    virtual void SetNewMasterEditable();
    virtual void SetDetailEditable();
    virtual void EnterDetail();
    virtual void LeaveDetail();
    virtual void ShowDetailView();
    virtual void ShowListView();
    virtual void AddDetail();
    virtual void BeforeGoToDetail();
    virtual void DeleteDetail();
    virtual void ModifyDetail();
    virtual void LockDocument();
    virtual void ShowDocumentAttributes();
    virtual void GoToDetail();
    virtual void BackToList();

    // --- overrides
    void ApplyRights() override;
    TFormStyle GetFormStyle() override;
    void SetShortcutHints() override;
    bool CanShowAccountingNote() override;
    void ShowAccountingNote() override;
    void OpenDocument(int IdSpatiu, int IdDocument) override;
    void ShowPostingModel() override;
    void ActionList1Update() override;
    ds::DataSet* ShownList() const override;
    void FormCreate() override;
    // Called by FormCreate once the head the form's resources describe is
    // built (framework/forms/DocumentHead.h), before the list is shown: a
    // form finds the head's controls it drives here.
    virtual void HeadBuilt() {}
    // The form's own widget for a placeholder of its described head (a list
    // the form fills itself, say), placed where the head names it; nullptr
    // leaves an empty panel there.
    virtual QWidget* HeadPlaceholder(const QString& name, QWidget* parent);
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift) override;

    // --- handlers
    Q_INVOKABLE virtual void acMasterDetailExecute();
    Q_INVOKABLE virtual void acNewMasterExecute();
    Q_INVOKABLE virtual void acAddMasterFromDetailExecute();
    Q_INVOKABLE virtual void acAddDetailExecute();
    Q_INVOKABLE virtual void acDeleteDetailExecute();
    Q_INVOKABLE virtual void acModifyDetailExecute();
    Q_INVOKABLE void acSalveazaExecute() override;
    Q_INVOKABLE void acAnuleazaExecute() override;
    Q_INVOKABLE virtual void acForwardExecute();
    Q_INVOKABLE virtual void acbackwardExecute();
    Q_INVOKABLE virtual void acActiuniDocumentExecute();
    Q_INVOKABLE virtual void acAtributeDocumentExecute();
    Q_INVOKABLE virtual void acNotaMasterExecute();
    void DBGrid1DblClick();
    // The lines grid's keys: Enter moves on like Tab; Delete clears the
    // current cell's field (for a lookup field, the key field it names).
    bool DBGrid2KeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift);
    // A press in the lines grid on `Cell` (invalid below the last row). With
    // AllowDetailDrag and any button but the right one it starts a drag; on
    // a data cell the lines move to the clicked row first and DragValue
    // becomes the value of the clicked column's field. Errors end the drag.
    void DBGrid2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QModelIndex& Cell);

protected:
    void step(bool forward);
    // Drags DragValue out of the lines grid (as text for other programs).
    virtual void StartDetailDrag();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ListDetailPages m_pages;
    QToolBar* m_toolBar2 = nullptr;
    QToolBar* m_toolBar3 = nullptr;
    QWidget* m_pnlDetailGrid = nullptr;
    wdg::DBGrid* m_grid2 = nullptr;
    wdg::DataSource* m_dsMaster = nullptr;
    wdg::DataSource* m_dsDetail = nullptr;
    QAction* m_acMasterDetail = nullptr;
    QAction* m_acNewMaster = nullptr;
    QAction* m_acAddDetail = nullptr;
    QAction* m_acDeleteDetail = nullptr;
    QAction* m_acModifyDetail = nullptr;
    QAction* m_acAddMasterFromDetail = nullptr;
    QAction* m_acActiuniDocument = nullptr;
    QAction* m_acNotaMaster = nullptr;
    QAction* m_acAtributeDocument = nullptr;
    QAction* m_acForward = nullptr;
    QAction* m_acBackward = nullptr;
    QMenu* m_popupActiuni = nullptr;
    bool m_detailTranslated = false;
    bool m_masterTranslated = false;
};

} // namespace pv
