/*
 * Runs a form with two pages over one business object: a list of documents, and a document with
 * its lines. Handlers of the actions call virtual operations such as GoToDetail, BackToList and
 * AddDetail, which forward to the TFBOMasterDetail and then switch panels, so a descendant can
 * replace one step and keep the order of the rest. InDetailView records the page shown, while the
 * object keeps its own InDetail; the two have to agree. Entering a document locks it before the
 * page changes, and showing the list unlocks it. Rights and page decide which actions are visible,
 * and ActionList1Update asks the object which are enabled.
 */
#include "framework/forms/FMasterDetail.h"

#include "framework/forms/DocumentHead.h"
#include "framework/forms/ListDetailPages.h"

#include <QAction>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/BOMasterDetail.h"
#include "framework/data/UtilSystem.h"
#include "framework/data/UtilText.h"
#include "framework/forms/FMaster.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"

namespace pv {

// OpenDocument reads this without clearing it, so it stays in force for later openings until the
// caller resets it.
bool NewDocumentRequest = false;
QVariant DragValue;

TFFMasterDetail::TFFMasterDetail(QObject* owner) : TFFBusinessForm(owner)
{
    setObjectName(QStringLiteral("FFMasterDetail"));
    DesignFormStyle = TFormStyle::fsMDIChild;
    // Lists and documents open filling the main window.
    setWindowState(Qt::WindowMaximized);
    // SetDetailEditable and SetNewMasterEditable read this flag each time they run, so a
    // descendant that clears it gets a read-only document panel.
    BOControl()->Set_MD_DetailEditable(true);

    m_dsMaster = new wdg::DataSource(this);
    m_dsMaster->setObjectName(QStringLiteral("dsMaster"));
    m_dsDetail = new wdg::DataSource(this);
    m_dsDetail->setObjectName(QStringLiteral("dsDetail"));

    // The action list is looked up by name among the children the base constructor made, so that
    // name is part of the contract with the base form.
    QObject* list = findChild<QObject*>(QStringLiteral("ActionList1"));
    m_acMasterDetail = makeAction(list, QStringLiteral("acMasterDetail"), QStringLiteral("Vezi Detalii "));
    m_acNewMaster = makeAction(list, QStringLiteral("acNewMaster"), QStringLiteral("Adauga"));
    m_acAddDetail = makeAction(list, QStringLiteral("acAddDetail"), QStringLiteral("Adauga"));
    m_acDeleteDetail = makeAction(list, QStringLiteral("acDeleteDetail"), QStringLiteral("Sterge"));
    m_acModifyDetail = makeAction(list, QStringLiteral("acModifyDetail"), QStringLiteral("Modifica "));
    m_acAddMasterFromDetail = makeAction(list, QStringLiteral("acAddMasterFromDetail"), QStringLiteral("Adauga nou"));
    m_acActiuniDocument = makeAction(list, QStringLiteral("acActiuniDocument"), QStringLiteral("Actiuni"));
    m_acNotaMaster = makeAction(list, QStringLiteral("acNotaMaster"), QStringLiteral("Nota contabila"));
    m_acAtributeDocument = makeAction(list, QStringLiteral("acAtributeDocument"), QStringLiteral("Atribute document"));
    auto* arrows = new QObject(this);
    arrows->setObjectName(QStringLiteral("ActionListsageti"));
    m_acBackward = makeAction(arrows, QStringLiteral("acbackward"), QStringLiteral("<"));
    m_acForward = makeAction(arrows, QStringLiteral("acForward"), QStringLiteral(">"));

    // Top toolbar, above the client area.
    m_toolBar2 = MakeToolBar(this, QStringLiteral("ToolBar2"),
                             {m_acNewMaster, nullptr, m_acMasterDetail, nullptr, m_acAddMasterFromDetail, nullptr,
                              m_acBackward, m_acForward, nullptr, m_acNotaMaster});
    // The cast is unchecked: the base form's top layout has to be a QVBoxLayout. Position 0 puts
    // the bar above what is already there.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_toolBar2);
    NameToolButton(m_toolBar2, m_acMasterDetail, "btnMasterDetail");
    NameToolButton(m_toolBar2, m_acAddMasterFromDetail, "ToolButtonaddmaster");
    NameToolButton(m_toolBar2, m_acBackward, "sbPrior");
    NameToolButton(m_toolBar2, m_acForward, "SbNext");
    NameToolButton(m_toolBar2, m_acNotaMaster, "tbNotaMaster");

    m_pages = BuildListDetailPages(ClientArea(), m_dsMaster);
    connect(m_pages.grid1, &wdg::DBGrid::cellActivated, this, [this] { DBGrid1DblClick(); });
    QVBoxLayout* dl = m_pages.detailLayout;
    auto* hl = new QVBoxLayout(m_pages.pnlDetaliuMaster);
    hl->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free height, which keeps ToolBar3 at the bottom of the head panel,
    // next to the lines grid that follows it.
    hl->addStretch(1);
    m_toolBar3 = MakeToolBar(m_pages.pnlDetaliuMaster, QStringLiteral("ToolBar3"),
                             {m_acAddDetail, m_acModifyDetail, m_acDeleteDetail});
    // No member keeps this separator; a descendant that shows acActiuniDocument finds it by its
    // object name.
    QAction* sep = m_toolBar3->addSeparator();
    sep->setObjectName(QStringLiteral("sepActiuni"));
    sep->setVisible(false);
    m_toolBar3->addAction(m_acActiuniDocument);
    NameToolButton(m_toolBar3, m_acActiuniDocument, "tbActiuniDocument");
    m_acActiuniDocument->setVisible(false);
    m_popupActiuni = new QMenu(this);
    m_popupActiuni->setObjectName(QStringLiteral("popupActiuni"));
    QAction* attributes = m_popupActiuni->addAction(m_acAtributeDocument->text());
    attributes->setObjectName(QStringLiteral("Atributedocument1"));
    // The item runs the action (through its hook); it is not an action of
    // the form itself.
    connect(attributes, &QAction::triggered, m_acAtributeDocument, &QAction::trigger);
    // QAction::changed reports later changes only, which is why the item is also given its text
    // when it is created above. From then on a descendant changes acAtributeDocument and the menu
    // item follows.
    connect(m_acAtributeDocument, &QAction::changed, attributes, [this, attributes] {
        attributes->setText(m_acAtributeDocument->text());
        attributes->setVisible(m_acAtributeDocument->isVisible());
        attributes->setEnabled(m_acAtributeDocument->isEnabled());
    });
    hl->addWidget(m_toolBar3);
    dl->addWidget(m_pages.pnlDetaliuMaster);
    m_pnlDetailGrid = NamedPanel(m_pages.pnlDetail, QStringLiteral("pnlDetailGrid"));
    auto* gl = new QVBoxLayout(m_pnlDetailGrid);
    gl->setContentsMargins(0, 0, 0, 0);
    m_grid2 = new wdg::DBGrid(m_pnlDetailGrid);
    m_grid2->setObjectName(QStringLiteral("DBGrid2"));
    m_grid2->setDataSource(m_dsDetail);
    m_grid2->setAlternateRowColors(true);
    gl->addWidget(m_grid2);
    // The stretch factor 1 gives the lines the height that the head leaves over.
    dl->addWidget(m_pnlDetailGrid, 1);
    FinishListDetailPages(m_pages);
}

// Null when BO is not set or is of another class, so callers test the result before use.
TFBOMasterDetail* TFFMasterDetail::BOMD() const
{
    return qobject_cast<TFBOMasterDetail*>(BO);
}

TFormStyle TFFMasterDetail::GetFormStyle()
{
    return TFormStyle::fsMDIChild;
}

void TFFMasterDetail::FormCreate()
{
    TFFBusinessForm::FormCreate();
    // OpenDocument sets this again later, so a form that is merely created counts as a list.
    OpenedOnOneDocument = false;
    m_pages.pageControl->setCurrentIndex(0);
    if (TFBOMasterDetail* bo = BOMD()) {
        m_dsMaster->setDataSet(bo->Master());
        m_dsDetail->setDataSet(bo->Detail());
    }
    // The head controls the form's resources describe, over the object's data.
    BuildDescribedHead(this);
    // Runs after the data sources have their data sets and the head exists, and before
    // ShowListView, so an override can find the head's controls and bind them.
    HeadBuilt();
    ShowListView();
    // ShowListView is virtual, so the flags are set here whatever an override did. ShowListView
    // itself leaves DetailShown alone: once ShowDetailView has set it, it stays true through later
    // returns to the list.
    InDetailView = false;
    DetailShown = false;
}

QWidget* TFFMasterDetail::HeadPlaceholder(const QString&, QWidget*) { return nullptr; }

// --- views

void TFFMasterDetail::ShowDetailView()
{
    // The document panel moves to the client area and the list panel waits on tbMaster.
    // ShowListView makes the same call with the roles exchanged and its own translated flag.
    ShowListDetailPanel(*this, m_pages.pnlDetail, m_pages.pnlMaster, m_pages.tbMaster, false, m_acMasterDetail, m_detailTranslated);
    m_acNewMaster->setVisible(false);
    InDetailView = true;
    DetailShown = true;
    // "Adauga nou" takes the place of "Adauga" on this page, under the same two conditions that
    // ShowListView applies to "Adauga".
    m_acAddMasterFromDetail->setVisible(RightsMatch() && CanAddMaster());
    SetTabOrderByPosition(m_pages.pnlDetail);
}

void TFFMasterDetail::ShowListView()
{
    ShowListDetailPanel(*this, m_pages.pnlMaster, m_pages.pnlDetail, m_pages.tbDetail, true, m_acMasterDetail, m_masterTranslated);
    m_acNewMaster->setVisible(RightsMatch() && CanAddMaster());
    InDetailView = false;
    m_acAddMasterFromDetail->setVisible(false);
    // The counterpart of LockDocument: whichever path leads back to the list, the lock is given up
    // here. An override that skips the inherited method has to unlock by itself.
    if (TFBOMasterDetail* bo = BOMD())
        bo->UnlockDocument();
}

// A descendant returns false to hide both add actions even from a user with rights. The answer is
// read when a page is shown, so a later change needs the page shown again.
bool TFFMasterDetail::CanAddMaster() { return true; }

// The order matters: the first call covers the whole document panel, the second opens the head
// again. With _MD_DetailEditable off, a new document therefore still has an editable head while
// the rest is closed.
void TFFMasterDetail::SetNewMasterEditable()
{
    SetEditable(m_pages.pnlDetail, BOControl()->_MD_DetailEditable());
    SetEditable(m_pages.pnlDetaliuMaster, true);
}

void TFFMasterDetail::SetDetailEditable()
{
    SetEditable(m_pages.pnlDetail, RightsMatch() && BOControl()->_MD_DetailEditable());
}

// From here to LockDocument each operation passes on to the business object and does nothing when
// there is none. Handlers go through these methods and not straight to the object, which gives a
// descendant one place to override.
void TFFMasterDetail::EnterDetail()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->GoToDetail();
}

void TFFMasterDetail::LeaveDetail()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->GoToMaster();
}

void TFFMasterDetail::AddDetail()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->AddDetail();
}

void TFFMasterDetail::BeforeGoToDetail()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->BeforeGoToDetail();
}

void TFFMasterDetail::DeleteDetail()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->DeleteDetail();
}

void TFFMasterDetail::ModifyDetail()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->ModifyDetail();
}

void TFFMasterDetail::LockDocument()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->LockDocument();
}

// Does nothing by default; a descendant with attributes to show overrides it, and both the action
// and the popup item arrive here.
void TFFMasterDetail::ShowDocumentAttributes() {}

// Lock, preparation and entry come before the page changes, so an exception in one of them leaves
// the list on screen. The editable state is set after the panel is shown.
void TFFMasterDetail::GoToDetail()
{
    LockDocument();
    BeforeGoToDetail();
    EnterDetail();
    ShowDetailView();
    SetDetailEditable();
    ApplyRights();
}

// LeaveDetail goes first because it may stop the move with an exception: then the document page
// stays and ShowListView, with its unlock, does not run.
void TFFMasterDetail::BackToList()
{
    LeaveDetail();
    ShowListView();
    ApplyRights();
}

// --- overrides

void TFFMasterDetail::ApplyRights()
{
    TFFBusinessForm::ApplyRights();
    // These three depend on rights alone. The add actions depend on the page as well, so
    // ShowDetailView and ShowListView set them.
    const bool match = RightsMatch();
    m_acDeleteDetail->setVisible(match);
    m_acAddDetail->setVisible(match);
    m_acModifyDetail->setVisible(match);
}

// Hints are appended to the current captions, so a second call would repeat them. If the insert
// key's text is "Ins", "Adauga" becomes "Adauga Ins" and "Adauga nou" becomes "Adauga nou ctrl +
// Ins".
void TFFMasterDetail::SetShortcutHints()
{
    TFFBusinessForm::SetShortcutHints();
    auto append = [](QAction* a, const QString& text) {
        if (!text.isEmpty())
            a->setText(a->text() + QLatin1Char(' ') + text);
    };
    append(m_acDeleteDetail, ShortcutKeyText("VK_btnStergeDetaliu"));
    append(m_acModifyDetail, ShortcutKeyText("VK_btnVeziDetaliu"));
    append(m_acAddDetail, ShortcutKeyText("VK_btnInsert"));
    append(m_acNewMaster, ShortcutKeyText("VK_btnInsert"));
    // "Adauga nou" runs with Ctrl and the insert key: the hint says so even
    // while the key itself has no text.
    m_acAddMasterFromDetail->setText(m_acAddMasterFromDetail->text() + QStringLiteral(" ctrl + ")
                                     + ShortcutKeyText("VK_btnInsert"));
}

bool TFFMasterDetail::CanShowAccountingNote()
{
    // A note needs a current document. The tests run left to right, so isEmpty is asked only of an
    // open data set.
    return BOMD() && BOMD()->Master()->isActive() && !BOMD()->Master()->isEmpty();
}

void TFFMasterDetail::ShowAccountingNote()
{
    if (TFBOMasterDetail* bo = BOMD())
        bo->ShowAccountingNote();
}

void TFFMasterDetail::ShowPostingModel()
{
    TFFBusinessForm::ShowPostingModel();
    if (TFBOMasterDetail* bo = BOMD())
        bo->ShowPostingModel();
}

void TFFMasterDetail::OpenDocument(int IdSpatiu, int IdDocument)
{
    TFFBusinessForm::OpenDocument(IdSpatiu, IdDocument);
    // From here on ShownList returns null and ActionList1Update shows the accounting note action.
    OpenedOnOneDocument = true;
    if (NewDocumentRequest) {
        // Goes through the action and not the handler, so a hidden "Adauga" (no rights, or
        // CanAddMaster false) adds nothing.
        ExecuteAction(m_acNewMaster);
        return;
    }
    ShowDetailView();
    // Set directly because EnterDetail, and with it GoToDetail's lock, is skipped. Without it the
    // next acMasterDetail would try to enter the document again instead of returning to the list.
    if (TFBOMasterDetail* bo = BOMD())
        bo->InDetail = true;
    // A document opened from elsewhere is shown read-only, without a lock.
    SetEditable(m_pages.pnlDetail, false);
}

void TFFMasterDetail::ActionList1Update()
{
    TFFBusinessForm::ActionList1Update();
    TFBOMasterDetail* bo = BOMD();
    if (!bo)
        return;
    m_acDeleteDetail->setEnabled(bo->CanDeleteDetail());
    m_acAddDetail->setEnabled(bo->CanInsertDetail());
    m_acModifyDetail->setEnabled(bo->CanModifyDetail());
    // On the document page the same action leads back, so it stays enabled there even when the
    // object has nothing to view.
    m_acMasterDetail->setEnabled(InDetailView || bo->CanViewDetail());
    m_acNotaMaster->setVisible(OpenedOnOneDocument);
}

// Null tells callers that no list is on screen. A form opened on one document keeps returning null
// even after its user goes to the list.
ds::DataSet* TFFMasterDetail::ShownList() const
{
    return InDetailView || OpenedOnOneDocument ? nullptr : m_dsMaster->dataSet();
}

// --- handlers

void TFFMasterDetail::acMasterDetailExecute()
{
    RequireVisible(m_acMasterDetail);
    TFBOMasterDetail* bo = BOMD();
    // The object's InDetail chooses the direction, not the form's InDetailView.
    if (bo && bo->InDetail)
        BackToList();
    else
        GoToDetail();
}

void TFFMasterDetail::acNewMasterExecute()
{
    // A hidden "Adauga" never runs this through its action (the action hook
    // skips hidden actions); "Adauga nou" calls it directly while the list's
    // button is hidden in the document view, so that a descendant's own new
    // document runs from both.
    if (TFBOMasterDetail* bo = BOMD())
        bo->AddMaster();
    ShowDetailView();
    SetNewMasterEditable();
    // Comes after AddMaster, so that the lock is asked for once the new document has been added;
    // GoToDetail, dealing with an existing document, locks first.
    LockDocument();
}

void TFFMasterDetail::acAddMasterFromDetailExecute()
{
    RequireVisible(m_acAddMasterFromDetail);
    // Finishes the current document first; an exception here means no new one is added. The list
    // page is not shown in between.
    LeaveDetail();
    ApplyRights();
    acNewMasterExecute();
    if (TFBOMasterDetail* bo = BOMD())
        bo->SyncMasterDetail();
}

// The line commands require their action to be visible, which ApplyRights ties to the rights, and
// then call the virtual operation.
void TFFMasterDetail::acAddDetailExecute()
{
    RequireVisible(m_acAddDetail);
    AddDetail();
}

void TFFMasterDetail::acDeleteDetailExecute()
{
    RequireVisible(m_acDeleteDetail);
    DeleteDetail();
}

void TFFMasterDetail::acModifyDetailExecute()
{
    RequireVisible(m_acModifyDetail);
    ModifyDetail();
}

// Columns are locked before the grid as a whole is opened, so no other cell becomes editable on
// the way. Case is ignored: for "sel" a column on "SEL" can be ticked. When no column matches, all
// stay read-only. The columns have to exist before the call, since later ones are not covered.
void TFFMasterDetail::LetListTick(const QString& field)
{
    wdg::DBGrid* list = m_pages.grid1;
    for (int i = 0; i < list->columns().count(); ++i) {
        wdg::GridColumn* c = list->columns().at(i);
        c->setReadOnly(c->fieldName().compare(field, Qt::CaseInsensitive) != 0);
    }
    list->setReadOnly(false);
}

void TFFMasterDetail::acSalveazaExecute()
{
    TFFBusinessForm::acSalveazaExecute();
    if (BOControl()->_MD_MasterAfterSave()) {
        LeaveDetail();
        ShowListView();
    } else if (InDetailView) {
        // Showing the same page again recomputes the visible add actions and the tab order after
        // the save.
        ShowDetailView();
    }
}

void TFFMasterDetail::acAnuleazaExecute()
{
    TFFBusinessForm::acAnuleazaExecute();
    if (BOControl()->_MD_MasterAfterCancel()) {
        LeaveDetail();
        ShowListView();
    } else {
        // Cancelling without leaving goes through the full entry again: lock, preparation, page
        // and editable state.
        GoToDetail();
    }
}

// From a document the move goes by way of the list. On document 3, forward returns to the list,
// moves the master to 4 and opens 4. On the list itself just the current row moves.
void TFFMasterDetail::step(bool forward)
{
    TFBOMasterDetail* bo = BOMD();
    if (!bo)
        return;
    ds::DataSet* m = bo->Master();
    if (InDetailView) {
        acMasterDetailExecute(); // back to the list (asks to save)
        // Still on the document page means leaving was refused, so the master must not move under
        // the open document.
        if (InDetailView)
            return;
        forward ? m->next() : m->prior();
        // This second call enters the document only if LeaveDetail has cleared the object's
        // InDetail; an override of LeaveDetail has to keep that.
        acMasterDetailExecute(); // into that document
    } else if (m->isActive()) {
        forward ? m->next() : m->prior();
    }
}

void TFFMasterDetail::acForwardExecute() { step(true); }
void TFFMasterDetail::acbackwardExecute() { step(false); }
void TFFMasterDetail::acAtributeDocumentExecute() { ShowDocumentAttributes(); }

void TFFMasterDetail::acActiuniDocumentExecute()
{
    // At the top-right corner of the "Actiuni" button.
    QWidget* button = m_toolBar3->widgetForAction(m_acActiuniDocument);
    // widgetForAction gives null when the bar has no button for the action; the corner of the bar
    // itself serves then.
    const QPoint at = button ? button->mapToGlobal(QPoint(button->width(), 0))
                             : m_toolBar3->mapToGlobal(QPoint(m_toolBar3->width(), 0));
    m_popupActiuni->popup(at);
}

void TFFMasterDetail::acNotaMasterExecute() { ShowAccountingNote(); }

void TFFMasterDetail::DBGrid1DblClick()
{
    // Refreshes the enabled states first, so the test below is about the row just activated and
    // not an earlier one.
    ActionList1Update();
    if (m_acMasterDetail->isEnabled())
        ExecuteAction(m_acMasterDetail);
}

// Line grids that a descendant adds get the same keys by carrying the property pvLineGrid. For
// other grids, the list included, false reports the key as not handled.
bool TFFMasterDetail::GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    if (Grid == m_grid2 || Grid->property("pvLineGrid").toBool())
        return DBGrid2KeyDown(Grid, Key, Shift);
    return false;
}

bool TFFMasterDetail::DBGrid2KeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift)
{
    auto* grid = qobject_cast<wdg::DBGrid*>(Grid);
    if (!grid)
        return false;
    // Enter moves on like Tab: the grid does it itself (enterAsTab).
    if (Key != Qt::Key_Delete || (Shift & Qt::ControlModifier) || grid->readOnly())
        return false;
    try {
        const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
        // While a cell editor is open, Delete belongs to its text and must not clear the field.
        if (column < 0 || column >= grid->columns().count() || grid->isEditing())
            return false;
        wdg::GridColumn* col = grid->columns().at(column);
        ds::Field* f = col->field();
        if (col->readOnly() || !f || f->readOnly())
            return false;
        ds::DataSet* d = f->dataSet();
        // A lookup field only displays a value found through its key, so the key is what has to be
        // cleared: for a lookup whose keyFields is "IdX", the field IdX is emptied.
        ds::Field* target = f;
        if (f->kind() == ds::FieldKind::Lookup)
            target = d->findField(f->keyFields());
        if (!target)
            return false;
        // Reached after all the checks, so a refused Delete does not put the data set into edit. A
        // record already being edited or inserted is used as it is.
        if (d->state() == ds::DataSetState::Browse)
            d->edit();
        target->clear();
        return true;
    } catch (...) {
        // Errors of the Delete key are ignored.
        return true;
    }
}

void TFFMasterDetail::DBGrid2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, const QModelIndex& Cell)
{
    if (!AllowDetailDrag || Button == Qt::RightButton)
        return;
    try {
        if (Cell.isValid() && Cell.column() < m_grid2->columns().count()) {
            ds::DataSet* d = m_grid2->dataSet();
            if (d && d->isActive()) {
                // The distance is relative to the current row: a click on row 7 with row 4 current
                // moves by 3, a click on row 2 moves by -2. The move comes before the value is
                // read, since a field gives the value of the current record.
                d->moveBy(Cell.row() - d->currentRow());
                ds::Field* f = m_grid2->columns().at(Cell.column())->field();
                DragValue = f ? f->value() : QVariant();
            }
        }
        StartDetailDrag();
    } catch (...) {
        // An error ends the drag; nothing else happens.
    }
}

void TFFMasterDetail::StartDetailDrag()
{
    // Neither object is deleted here: the drag takes over the mime data, and Qt disposes of the
    // drag once it ends. exec returns only after the drop or the cancel.
    auto* drag = new QDrag(m_grid2);
    auto* mime = new QMimeData;
    mime->setText(DragValue.toString());
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction);
}

bool TFFMasterDetail::eventFilter(QObject* watched, QEvent* event)
{
    // Frozen columns are drawn by a second view with its own viewport, so presses there are
    // checked too.
    if (event->type() == QEvent::MouseButtonPress && m_grid2
        && (watched == m_grid2->viewport() || (m_grid2->frozenView() && watched == m_grid2->frozenView()->viewport()))) {
        auto* me = static_cast<QMouseEvent*>(event);
        // A viewport's parent is its view. Asking that view for the index matters because the
        // mouse position is relative to the viewport that was pressed.
        auto* view = static_cast<QAbstractItemView*>(static_cast<QWidget*>(watched)->parentWidget());
        DBGrid2MouseDown(me->button(), me->modifiers(), view->indexAt(me->position().toPoint()));
    }
    // The press is passed on in either case, so a drag does not replace the inherited handling.
    return TFFBusinessForm::eventFilter(watched, event);
}

void TFFMasterDetail::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    const bool tb2 = m_toolBar2->isVisibleTo(this);
    // Measured within pnlDetail, so it also holds while that panel waits behind the list. The
    // VK_btnVeziDetaliu branch relies on this to open a document from the list.
    const bool tb3 = m_toolBar3->isVisibleTo(m_pages.pnlDetail);
    const bool ctrl = Shift & Qt::ControlModifier;
    QAction* run = nullptr;
    bool matched = false;
    if (KeyIs(Key, "VK_btnFiltreaza")) {
        if (InDetailView) {
            if (tb2)
                run = m_acMasterDetail, matched = true;
        } else if (ToolBar1Showing()) {
            run = ctrl ? acFiltreaza() : acReciteste();
            matched = true;
        }
    } else if (KeyIs(Key, "VK_btnInsert")) {
        // On the document page the insert key adds a line and with Ctrl a new document; on the
        // list it adds a document with or without Ctrl.
        if (InDetailView) {
            if (ctrl && tb2)
                run = m_acAddMasterFromDetail, matched = true;
            else if (!ctrl && tb3)
                run = m_acAddDetail, matched = true;
        } else if (tb2) {
            run = m_acNewMaster, matched = true;
        }
    } else if (KeyIs(Key, "VK_btnVeziDetaliu")) {
        if (tb3) {
            run = InDetailView ? m_acModifyDetail : m_acMasterDetail;
            matched = true;
        }
    } else if (KeyIs(Key, "VK_btnStergeDetaliu")) {
        if (tb3)
            run = m_acDeleteDetail, matched = true;
    }
    if (matched) {
        // Enabled states are brought up to date before the action runs. Key becomes 0 even if the
        // action turns out to be disabled, so a matched key is never handled a second time by the
        // base form.
        ActionList1Update();
        ExecuteAction(run);
        Key = 0;
        return;
    }
    TFFBusinessForm::FormKeyDown(Key, Shift);
}

} // namespace pv

#include "moc_FMasterDetail.cpp"
