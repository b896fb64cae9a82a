/*
 * Shows a list and a page for one record over a business object of either kind, TFBOMaster or
 * TFBOMasterDetail. Unlike TFFMasterDetail it has no lines grid and takes no lock. InRecordView
 * alone tells which page is shown, and MasterDataSet hides which kind of object supplies the list.
 * Ways out of a record go through LeaveRecord, which settles unsaved changes before the page
 * changes.
 */
#include "framework/forms/FMasterEx.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/BOMaster.h"
#include "framework/data/BOMasterDetail.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilText.h"
#include "framework/forms/FMaster.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/ListDetailPages.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

TFFMasterEx::TFFMasterEx(QObject* owner) : TFFBusinessForm(owner)
{
    setObjectName(QStringLiteral("FFMasterEx"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    // Lists and documents open filling the main window.
    setWindowState(Qt::WindowMaximized);
    m_dsMaster = new wdg::DataSource(this);
    m_dsMaster->setObjectName(QStringLiteral("dsMaster"));
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acNewMaster = makeAction(list, QStringLiteral("acNewMaster"), QStringLiteral("Adauga"));
    m_acMasterDetail = makeAction(list, QStringLiteral("acMasterDetail"), QStringLiteral("Vezi Detalii "));
    m_acNewFromDetail = makeAction(list, QStringLiteral("acNewFromDetail"), QStringLiteral("Adauga nou"));

    m_toolBar2 = MakeToolBar(this, QStringLiteral("ToolBar2"),
                             {m_acNewMaster, nullptr, m_acMasterDetail, nullptr, m_acNewFromDetail});
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_toolBar2);
    NameToolButton(m_toolBar2, m_acMasterDetail, "btnMasterDetail");

    m_pages = BuildListDetailPages(ClientArea(), m_dsMaster);
    connect(m_pages.grid1, &wdg::DBGrid::cellActivated, this, [this] { DBGrid1DblClick(); });
    QVBoxLayout* dl = m_pages.detailLayout;
    // With no lines below it, the head panel gets the whole height of the record page.
    dl->addWidget(m_pages.pnlDetaliuMaster, 1);
    FinishListDetailPages(m_pages);
}

// The two classes are tried in turn, each with its own Master. Null when BO is missing or of
// another class; callers have to allow for that.
ds::DataSet* TFFMasterEx::MasterDataSet() const
{
    if (auto* m = qobject_cast<TFBOMaster*>(BO))
        return m->Master();
    if (auto* md = qobject_cast<TFBOMasterDetail*>(BO))
        return md->Master();
    return nullptr;
}

TFormStyle TFFMasterEx::GetFormStyle()
{
    return TFormStyle::fsMDIChild;
}

void TFFMasterEx::FormCreate()
{
    TFFBusinessForm::FormCreate();
    m_pages.pageControl->setCurrentIndex(0);
    m_dsMaster->setDataSet(MasterDataSet());
    // Cleared before ShowListPage, which already passes the list's flag on.
    m_recordTranslated = m_listTranslated = false;
    ShowListPage();
}

void TFFMasterEx::ShowRecordPage()
{
    // The record panel fills the client area and the list waits on tbMaster; ShowListPage does the
    // reverse.
    ShowListDetailPanel(*this, m_pages.pnlDetail, m_pages.pnlMaster, m_pages.tbMaster, false, m_acMasterDetail, m_recordTranslated);
    m_acNewMaster->setVisible(false);
    InRecordView = true;
    m_acNewFromDetail->setVisible(RightsMatch() && CanAddFromRecord());
}

void TFFMasterEx::ShowListPage()
{
    ShowListDetailPanel(*this, m_pages.pnlMaster, m_pages.pnlDetail, m_pages.tbDetail, true, m_acMasterDetail, m_listTranslated);
    m_acNewMaster->setVisible(RightsMatch());
    InRecordView = false;
    m_acNewFromDetail->setVisible(false);
}

// A descendant returns false to keep "Adauga nou" hidden on the record page; "Adauga" on the list
// depends on rights alone.
bool TFFMasterEx::CanAddFromRecord() { return true; }
void TFFMasterEx::BeforeShowRecord() {}

// The whole panel is closed first and the head opened afterwards; in the opposite order the head
// would end up closed too. _MD_DetailEditable plays no part for a new record.
void TFFMasterEx::SetNewRecordEditable()
{
    SetEditable(m_pages.pnlDetail, false);
    SetEditable(m_pages.pnlDetaliuMaster, true);
}

void TFFMasterEx::SetDetailEditable()
{
    SetEditable(m_pages.pnlDetail, RightsMatch() && BOControl()->_MD_DetailEditable());
}

// Returns only when the record may be left. Yes saves, No drops the changes, and without changes
// nothing is asked. Callers run it before changing the page, so a Cancel keeps the record on
// screen.
void TFFMasterEx::LeaveRecord()
{
    if (!BO || !BO->HasChanges())
        return;
    const MessageButton a = TranslatedMessageDlg(QStringLiteral("Doriti sa salvati modificarile?"),
                                                 MessageKind::Confirmation, MessageButtons::YesNoCancel);
    // Abort has to leave by an exception: if it returned, control would run on to
    // CancelChangesWithoutQuestion and lose the edits.
    if (a == MessageButton::Cancel)
        Abort();
    if (a == MessageButton::Yes) {
        BO->Save();
        return;
    }
    BO->CancelChangesWithoutQuestion();
}

void TFFMasterEx::SetShortcutHints()
{
    TFFBusinessForm::SetShortcutHints();
    const QString t = ShortcutKeyText("VK_btnInsert");
    if (!t.isEmpty())
        m_acNewMaster->setText(m_acNewMaster->text() + QLatin1Char(' ') + t);
}

void TFFMasterEx::OpenDocument(int IdSpatiu, int IdDocument)
{
    TFFBusinessForm::OpenDocument(IdSpatiu, IdDocument);
    if (NewDocumentRequest) {
        // Run as an action, so without rights, when "Adauga" is hidden, no record is added.
        ExecuteAction(m_acNewMaster);
        return;
    }
    InRecordView = true;
    ShowRecordPage();
    // A record opened this way is read-only.
    SetEditable(m_pages.pnlDetail, false);
}

void TFFMasterEx::ActionList1Update()
{
    TFFBusinessForm::ActionList1Update();
    ds::DataSet* m = MasterDataSet();
    // isActive is tested before isEmpty, so a closed data set is never asked for its rows.
    m_acMasterDetail->setEnabled(m && m->isActive() && !m->isEmpty());
}

ds::DataSet* TFFMasterEx::ShownList() const { return InRecordView ? nullptr : MasterDataSet(); }

void TFFMasterEx::acMasterDetailExecute()
{
    if (InRecordView) {
        LeaveRecord();
        ShowListPage();
    } else {
        BeforeShowRecord();
        ShowRecordPage();
        // Follows ShowRecordPage and sets the state afresh on each entry, replacing what a new or
        // read-only record left on the panel.
        SetDetailEditable();
    }
}

// The object adds the record before the page is shown. SetNewRecordEditable comes last and gives
// the new record its own editable state.
void TFFMasterEx::acNewMasterExecute()
{
    if (auto* m = qobject_cast<TFBOMaster*>(BO))
        m->AddMaster();
    else if (auto* md = qobject_cast<TFBOMasterDetail*>(BO))
        md->AddMaster();
    ShowRecordPage();
    SetNewRecordEditable();
}

void TFFMasterEx::acNewFromDetailExecute()
{
    RequireVisible(m_acNewFromDetail);
    LeaveRecord();
    ApplyRights();
    // Called directly because acNewMaster is hidden on the record page, and a hidden action would
    // not run.
    acNewMasterExecute();
}

void TFFMasterEx::acSalveazaExecute()
{
    TFFBusinessForm::acSalveazaExecute();
    if (BOControl()->_MD_MasterAfterSave()) {
        // Asks nothing when the save left no changes; if some remain, the user still decides about
        // them before the list appears.
        LeaveRecord();
        ShowListPage();
    }
}

void TFFMasterEx::acAnuleazaExecute()
{
    TFFBusinessForm::acAnuleazaExecute();
    if (BOControl()->_MD_MasterAfterCancel()) {
        LeaveRecord();
        ShowListPage();
    }
}

void TFFMasterEx::DBGrid1DblClick()
{
    // Updates the enabled state for the activated row, so an empty or closed list opens nothing.
    ActionList1Update();
    if (m_acMasterDetail->isEnabled())
        ExecuteAction(m_acMasterDetail);
}

void TFFMasterEx::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool tb2 = m_toolBar2->isVisibleTo(this);
    QAction* run = nullptr;
    if (KeyIs(Key, "VK_btnFiltreaza")) {
        // The same key leads back from a record, while on the list it rereads or, with Ctrl,
        // filters.
        if (InRecordView) {
            if (tb2)
                run = m_acMasterDetail;
        } else if (ToolBar1Showing()) {
            run = (Shift & Qt::ControlModifier) ? acFiltreaza() : acReciteste();
        }
    } else if (KeyIs(Key, "VK_btnInsert")) {
        if (tb2)
            run = m_acNewMaster;
    } else if (KeyIs(Key, "VK_btnVeziDetaliu")) {
        if (!InRecordView && tb2)
            run = m_acMasterDetail;
    }
    // A key that found an action is used up, even if that action is disabled. With no action, for
    // example VK_btnVeziDetaliu on the record page, the base form gets the key.
    if (run) {
        ActionList1Update();
        ExecuteAction(run);
        Key = 0;
        return;
    }
    TFFBusinessForm::FormKeyDown(Key, Shift);
}

} // namespace pv

#include "moc_FMasterEx.cpp"
