#include "framework/forms/FBaseForm.h"

#include <QFrame>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaMethod>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QUrl>

#include "framework/data/BO.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/EventLog.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/Resource.h"
#include "framework/data/UtilSystem.h"
#include "framework/forms/FBSaveForm.h"
#include "framework/forms/FormGrids.h"
#include "framework/forms/FormHostServices.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/Resource.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DBNavigator.h"
#include "platform/widgets/DataAwareControl.h"
#include "framework/forms/FormHelp.h"
#include "framework/forms/GridEhExcelExporter.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/FileDialogs.h"
#include "platform/xlsx/XlsxWriter.h"

namespace pv {

bool LoadLayoutFlag = false;

namespace {

TFFBaseForm::FileQuestion& fileQuestion()
{
    static TFFBaseForm::FileQuestion q;
    return q;
}

TFFBaseForm::OpenFileQuestion& openFileQuestion()
{
    static TFFBaseForm::OpenFileQuestion q;
    return q;
}

TFFBaseForm::TextQuestion& textQuestion()
{
    static TFFBaseForm::TextQuestion q;
    return q;
}

TFFBaseForm::DocumentOpener& documentOpener()
{
    static TFFBaseForm::DocumentOpener o;
    return o;
}

// Access to the business object's numeric display (Ctrl+Alt+4 / 2).
struct NumericFormatsAccess : TFBO {
    static void Set(TFBO* bo, int decimals)
    {
        auto pm = &NumericFormatsAccess::SetNumericFormats;
        (bo->*pm)(decimals);
    }
};

} // namespace

int ControlTag(const QObject* control)
{
    if (!control)
        return 0;
    if (auto* dac = wdg::DataAwareControl::of(const_cast<QObject*>(control)))
        return dac->tag();
    const QVariant t = control->property("tag");
    if (t.isValid())
        return t.toInt();
    const QVariant v = control->property("Tag");
    return v.isValid() ? v.toInt() : 0;
}

bool RunShowingErrors(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EAbort&) {
        return false;
    } catch (...) {
        FormHostHandleError(std::current_exception());
        return false;
    }
    return true;
}

void SetControlTag(QObject* control, int tag)
{
    if (!control)
        return;
    if (auto* dac = wdg::DataAwareControl::of(control))
        dac->setTag(tag);
    else if (control->metaObject()->indexOfProperty("tag") >= 0)
        control->setProperty("tag", tag);
    else
        control->setProperty("Tag", tag);
}

TFFBaseForm::TFFBaseForm(QObject* owner)
    : QDialog(qobject_cast<QWidget*>(owner), Qt::Window), m_owner(owner)
{
    // Forms owned by something that is not a widget go with their owner.
    if (owner && !owner->isWidgetType())
        connect(owner, &QObject::destroyed, this, [this] {
            BeforeDestruction();
            delete this;
        });
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The look every form shares (a descendant's design may change it).
    QFont formFont = font();
    formFont.setFamilies({QStringLiteral("Garamont")});
    formFont.setPixelSize(12);
    setFont(formFont);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xCE, 0xD3, 0xD6));
    setPalette(pal);

    m_popExcel = new QMenu(this);
    m_popExcel->setObjectName(QStringLiteral("popExcel"));
    m_export1 = m_popExcel->addAction(QStringLiteral("Export"));
    m_export1->setObjectName(QStringLiteral("Export1"));
    connect(m_export1, &QAction::triggered, this, [this] {
        try {
            Export1Click();
        } catch (...) {
            FormHostHandleError(std::current_exception());
        }
    });

    m_timerVisual = new QTimer(this);
    m_timerVisual->setObjectName(QStringLiteral("TimerVisual"));
    m_timerVisual->setInterval(100);
    m_timerVisual->setSingleShot(true);
    connect(m_timerVisual, &QTimer::timeout, this, [this] {
        m_timerVisual->stop();
        try {
            ReplaceDateEdits();
        } catch (...) {
            // Nothing may escape a timer: the error goes to the program's
            // exception hook.
            FormHostHandleError(std::current_exception());
        }
    });

    // The form sees every key before the focused control.
    qApp->installEventFilter(this);
}

TFFBaseForm::~TFFBaseForm()
{
    // Children losing the focus while they are destroyed must not reach the
    // highlighting of a form that is already gone.
    disconnect(m_focusLink);
    qApp->removeEventFilter(this);
    // Deleted directly: only the base part is left to run it.
    BeforeDestruction();
}

void TFFBaseForm::BeforeDestruction()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    try {
        // A form whose creation failed never became a whole form of its
        // class: only the base part is undone.
        if (m_created)
            FormDestroy();
        else
            TFFBaseForm::FormDestroy();
    } catch (...) {
    }
}

bool TFFBaseForm::event(QEvent* event)
{
    // A deferred delete (deleteLater, by the form's close or by anyone) runs
    // FormDestroy while the whole form still exists.
    if (event->type() == QEvent::DeferredDelete)
        BeforeDestruction();
    return QDialog::event(event);
}

void TFFBaseForm::PrepareKeepStyle(bool KeepDesignStyle)
{
    CreatedKeepStyle = true;
    m_keepDesignStyle = KeepDesignStyle;
}

void TFFBaseForm::PrepareStyled(TFormStyle Style, bool SaveLayoutArg)
{
    CreatedStyled = true;
    CreatedKeepStyle = true;
    m_keepDesignStyle = true;
    DesignFormStyle = Style;
    m_preparedStyle = Style;
    SaveLayout = SaveLayoutArg;
}

void TFFBaseForm::Construct()
{
    if (m_constructed)
        return;
    m_constructed = true;
    LoadResources(this);
    // The style the creator asked for wins over the one of the design.
    if (CreatedStyled)
        DesignFormStyle = m_preparedStyle;
    // A form made with SaveLayout off does not save its position; one whose
    // creation handler runs inside the base construction does not load it
    // either (see OldCreateOrder).
    LoadLayoutFlag = (CreatedStyled && OldCreateOrder) ? SaveLayout : true;
    m_formStyle = m_keepDesignStyle ? DesignFormStyle : GetFormStyle();
    m_timerVisual->start();
    FormCreate();
    m_created = true;
    if (m_formStyle == TFormStyle::fsNormal && CreatedStyled)
        setVisible(false); // meant for a modal showing
    if (m_formStyle == TFormStyle::fsMDIChild) {
        FormHostAddMdiTab(this);
        // Inside the main window the position is the one of the form's frame
        // there, which exists only now.
        if (m_positionPending) {
            m_positionPending = false;
            try {
                if (LayoutModule)
                    LayoutModule->LoadFormPosition(this);
            } catch (...) {
            }
        }
    }
}

// --- creation, show, close, destroy

void TFFBaseForm::FormCreate()
{
    GridsHooked = false;
    FirstShowDone = false;
    SortOnTitleClick = true;
    LayoutModule = new TFBSaveForm(this);
    LayoutControl = this;
    TranslateForm(this);
    HookDataControls();
    hookActions();
    if (!GridsHooked) {
        HookGrids();
        GridsHooked = true;
    }
    InitRightsLevel();
    if (!SkipAutoTabOrder)
        SetTabOrderByPosition(this);
    UserIdText = QString::number(DictionaryUserId());
    FormHostRegisterOpenForm(this);
    try {
        EnsureLayoutTables();
        LoadFormPosition();
        LoadGridLayouts();
    } catch (...) {
        // A layout never stops a form.
    }
}

void TFFBaseForm::FormShow()
{
    if (!FirstShowDone) {
        FirstShowDone = true;
        ApplyRights();
    }
}

bool TFFBaseForm::FormCloseQuery()
{
    return true;
}

void TFFBaseForm::FormClose(TCloseAction& Action)
{
    Action = TCloseAction::caFree;
    try {
        SaveFormPosition();
        SaveGridLayouts();
    } catch (...) {
    }
}

void TFFBaseForm::FormDestroy()
{
    try {
        FormHostRemoveMdiTab(this);
        FormHostUnregisterOpenForm(this);
    } catch (...) {
    }
    delete LayoutModule;
    LayoutModule = nullptr;
}

void TFFBaseForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

bool TFFBaseForm::CloseQuery()
{
    try {
        return FormCloseQuery();
    } catch (...) {
        // A close question that fails keeps the form open; its error goes
        // to the program's exception hook (a silent abort is dropped).
        FormHostHandleError(std::current_exception());
        return false;
    }
}

bool TFFBaseForm::CloseAfterQuery()
{
    m_closeAgreed = true;
    const bool closed = close();
    m_closeAgreed = false;
    return closed;
}

void TFFBaseForm::closeEvent(QCloseEvent* event)
{
    if (!m_closeAgreed && !CloseQuery()) {
        event->ignore();
        return;
    }
    TCloseAction action = TCloseAction::caFree;
    FormClose(action);
    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    // The dialog may still refuse (a done() that keeps it open): the form
    // then stays, alive and shown.
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (action == TCloseAction::caFree) {
        BeforeDestruction();
        deleteLater();
    }
}

void TFFBaseForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace {
// The form's frame in the main window's child-window area, or nullptr.
QMdiSubWindow* mdiFrameOf(const QWidget* form)
{
    return qobject_cast<QMdiSubWindow*>(form->parentWidget());
}
} // namespace

void TFFBaseForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A child window of the main window is activated by the main window
    // when the user switches to it; the main window's own activation (back
    // from another program) does not activate the child again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !mdiFrameOf(this) && m_constructed
        && !m_destroyed)
        ActivateForm();
}

void TFFBaseForm::FormActivate() {}

void TFFBaseForm::ActivateForm()
{
    try {
        FormHostActivateMdiTab(this);
    } catch (...) {
    }
    RunShowingErrors([this] { FormActivate(); });
}

// --- rights

void TFFBaseForm::InitRightsLevel()
{
    if (KindRightsLevel)
        RightsLevel = *KindRightsLevel;
    QObject* owner = m_owner;
    if (!owner)
        return;
    if (auto* action = qobject_cast<QAction*>(owner)) {
        // The action's rights key: its "Tag" property, else its data.
        const QVariant tag = action->property("Tag").isValid() ? action->property("Tag") : action->data();
        RightsLevel = DictionaryUserActionRight(tag.toInt());
    } else if (auto* form = qobject_cast<TFFBaseForm*>(owner)) {
        RightsLevel = form->RightsLevel;
        HeadOffice = form->HeadOffice;
    } else if (auto* bo = qobject_cast<TFBO*>(owner)) {
        RightsLevel = bo->RightsLevel();
        HeadOffice = bo->BOManager() && bo->BOManager()->IsHeadOffice();
    }
    // The owner only asked for the document: what the user may do with it
    // is his right on its kind.
    if (KindRightsLevel)
        RightsLevel = *KindRightsLevel;
}

void TFFBaseForm::ApplyRights() {}

TFormStyle TFFBaseForm::GetFormStyle()
{
    return DesignFormStyle;
}

// --- actions

void TFFBaseForm::SetActionHandler(QAction* Action, std::function<void()> Handler)
{
    m_explicitHandlers.insert(Action, std::move(Handler));
}

QAction* TFFBaseForm::FindAction(const QString& name) const
{
    const QList<QAction*> all = findChildren<QAction*>();
    for (QAction* a : all)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

void TFFBaseForm::hookActions()
{
    const QList<QAction*> all = findChildren<QAction*>();
    for (QAction* a : all) {
        if (a == m_export1 || a->property("pvHooked").toBool())
            continue;
        std::function<void()> handler = m_explicitHandlers.value(a);
        if (!handler && !a->objectName().isEmpty()) {
            const QByteArray sig = (a->objectName() + QStringLiteral("Execute()")).toLatin1();
            const int idx = metaObject()->indexOfMethod(sig.constData());
            if (idx >= 0) {
                const QMetaMethod m = metaObject()->method(idx);
                handler = [this, m] { m.invoke(this, Qt::DirectConnection); };
            }
        }
        if (!handler)
            continue;
        SavedActionHandlers.append(handler);
        a->setProperty("GroupIndex", int(SavedActionHandlers.size() - 1));
        a->setProperty("pvHooked", true);
        connect(a, &QAction::triggered, this, [this, a] {
            try {
                ExecuteActionLogged(a);
            } catch (...) {
                // An error escaping a handler goes to the program's
                // exception hook (a silent abort is dropped there).
                FormHostHandleError(std::current_exception());
            }
        });
    }
}

void TFFBaseForm::ExecuteActionLogged(QAction* Action)
{
    if (!Action || !Action->isVisible() || !Action->isEnabled())
        return;
    const int index = Action->property("GroupIndex").toInt();
    if (index < 0 || index >= SavedActionHandlers.size())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Action->setEnabled(false);
    struct Restore {
        QAction* a;
        ~Restore()
        {
            if (a)
                a->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{Action};
    TryLogEvent(QStringLiteral("Exec action ") + Action->text() + QStringLiteral(" of Form: ") + objectName());
    SavedActionHandlers[index]();
}

void TFFBaseForm::ExecuteAction(QAction* Action)
{
    if (Action)
        Action->trigger();
}

// --- keys

void TFFBaseForm::BeforeKeyDown(int&) {}

void TFFBaseForm::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift)
{
    BeforeKeyDown(Key);
    if (Key == 0)
        return;
    if ((Shift & Qt::ControlModifier) && (Shift & Qt::AltModifier) && (Key == Qt::Key_4 || Key == Qt::Key_2)) {
        const int decimals = Key == Qt::Key_4 ? 4 : 2;
        QList<TFBO*> seen;
        const QList<wdg::DataSource*> sources = findChildren<wdg::DataSource*>();
        for (wdg::DataSource* src : sources) {
            QObject* dataSet = src->dataSet();
            if (!dataSet)
                continue;
            auto* bo = qobject_cast<TFBO*>(dataSet->parent());
            if (bo && !seen.contains(bo)) {
                seen.append(bo);
                NumericFormatsAccess::Set(bo, decimals);
            }
        }
        Key = 0;
        return;
    }
    if (Key == Qt::Key_F1) {
        OpenHelpDocument();
        Key = 0;
    }
}

bool TFFBaseForm::GridKeyDown(QWidget*, int, Qt::KeyboardModifiers)
{
    return false;
}

bool TFFBaseForm::HandleKeyPress(int Key, Qt::KeyboardModifiers Shift)
{
    int k = Key;
    FormKeyDown(k, Shift);
    return k == 0;
}

namespace {
TFFBaseForm* owningBaseForm(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<TFFBaseForm*>(w))
            return f;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}
} // namespace

bool TFFBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::RightButton) {
            // Anywhere on the grid: its cells, its titles, its frozen
            // columns (each a view of its own inside the grid).
            auto* view = qobject_cast<QAbstractItemView*>(static_cast<QWidget*>(watched)->parentWidget());
            if (view && view->viewport() != watched)
                view = nullptr;
            for (const auto& g : m_hookedGrids)
                if (g && (g == watched || (view && (view == g || g->isAncestorOf(view))))) {
                    m_popExcel->setProperty("pvComponent", QVariant::fromValue<QObject*>(g.data()));
                    m_popExcel->popup(me->globalPosition().toPoint());
                    return false;
                }
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    // The key is this form's when this is the nearest base form around the
    // widget: a form of its own window, or one shown inside the main window
    // (where its window is the main window). A form inside another form
    // keeps its keys; a dialog over the form is a window of its own.
    if (!isAncestorOf(w) || owningBaseForm(w) != this)
        return false;
    // A key that a child ignored travels up to its parents: handle it once.
    if (event == m_lastKeyEvent && m_lastKeyTarget && m_lastKeyTarget != w && w->isAncestorOf(qobject_cast<QWidget*>(m_lastKeyTarget.data())))
        return false;
    m_lastKeyEvent = event;
    m_lastKeyTarget = w;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (!isEnabled())
        return false;
    try {
        if (HandleKeyPress(ke->key(), ke->modifiers()))
            return true;
        for (const auto& g : m_hookedGrids)
            if (g && (g == w || g->isAncestorOf(w))) {
                // Ctrl+D shows the grid's dataset; the grid's own key handling
                // still sees the key afterwards.
                const bool shown = ke->key() == Qt::Key_D && (ke->modifiers() & Qt::ControlModifier);
                if (shown)
                    ShowGridDataSet(g);
                return GridKeyDown(g, ke->key(), ke->modifiers()) || shown;
            }
        for (const auto& c : m_lookupCombos)
            if (c && (c == w || c->isAncestorOf(w)))
                return lookupComboKey(c, ke);
    } catch (...) {
        FormHostHandleError(std::current_exception());
        return true;
    }
    return false;
}

// --- data controls

void TFFBaseForm::HookDataControls()
{
    // While the focus is in a control, an edit shows a highlighted frame and
    // a check box or a captioned group (with every control inside it) a bold
    // text, so the user sees where typing goes.
    m_highlighted.clear();
    m_lookupCombos.clear();
    const QList<QWidget*> all = findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (qobject_cast<wdg::DBEdit*>(w) || qobject_cast<wdg::DBCheckBox*>(w))
            m_highlighted.append(w);
        else if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty())
            m_highlighted.append(w);
        if (qobject_cast<wdg::DBLookupCombo*>(w))
            m_lookupCombos.append(w);
    }
    disconnect(m_focusLink);
    if (!m_highlighted.isEmpty())
        m_focusLink = connect(qApp, &QApplication::focusChanged, this,
                              [this](QWidget*, QWidget* now) { updateFocusHighlight(now); });
}

void TFFBaseForm::updateFocusHighlight(QWidget* focused)
{
    for (const QPointer<QWidget>& p : std::as_const(m_highlighted)) {
        QWidget* w = p.data();
        if (!w)
            continue;
        const bool on = focused && (w == focused || w->isAncestorOf(focused));
        if (w->property("pvFocusHighlight").toBool() == on)
            continue;
        w->setProperty("pvFocusHighlight", on);
        if (qobject_cast<wdg::DBEdit*>(w)) {
            // The edit's own style sheet is kept and put back on exit.
            if (on) {
                w->setProperty("pvStyleBeforeFocus", w->styleSheet());
                w->setStyleSheet(w->styleSheet() + QStringLiteral(" QLineEdit { border: 2px solid palette(highlight); }"));
            } else {
                w->setStyleSheet(w->property("pvStyleBeforeFocus").toString());
            }
        } else {
            QFont f = w->font();
            f.setBold(on);
            w->setFont(f);
        }
    }
}

bool TFFBaseForm::lookupComboKey(QWidget* widget, QKeyEvent* ke)
{
    // A closed lookup list opens on Enter, the arrows and the letters and
    // digits; Enter and the arrows only open it, a letter or digit also
    // starts the search in it.
    auto* combo = qobject_cast<wdg::DBLookupCombo*>(widget);
    if (!combo || combo->readOnly() || (combo->view() && combo->view()->isVisible()))
        return false;
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int k = ke->key();
    const bool opener = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Up || k == Qt::Key_Down
                        || k == Qt::Key_Left || k == Qt::Key_Right;
    const bool typed = (k >= Qt::Key_0 && k <= Qt::Key_9) || (k >= Qt::Key_A && k <= Qt::Key_Z);
    if (!opener && !typed)
        return false;
    if (opener) {
        static_cast<QComboBox*>(combo)->showPopup();
        return true;
    }
    QPointer<wdg::DBLookupCombo> guard(combo);
    QTimer::singleShot(0, combo, [guard] {
        if (guard && !(guard->view() && guard->view()->isVisible()))
            static_cast<QComboBox*>(guard.data())->showPopup();
    });
    return false;
}

void TFFBaseForm::ReplaceDateEdits()
{
    // Every edit bound to a date field becomes a date edit with a calendar,
    // in the same place and with the same binding and state; the replaced
    // edit stays on the form, hidden.
    const QList<wdg::DBEdit*> edits = findChildren<wdg::DBEdit*>();
    for (wdg::DBEdit* e : edits) {
        if (e->property("pvReplacedByDate").toBool() || !e->dataSource() || !e->dataSource()->dataSet())
            continue;
        ds::DataSet* set = e->dataSource()->dataSet();
        // A set that makes its columns when it opens (a user-defined
        // document before one is chosen) has none yet: its edits are looked
        // at again the next time; on an open set a missing field raises.
        if (!set->isActive() && !set->findField(e->dataField()))
            continue;
        // An optional control over an object without its field shows nothing.
        if (e->property("pvOptionalField").toBool() && !set->findField(e->dataField()))
            continue;
        ds::Field* f = set->fieldByName(e->dataField());
        if (f->dataType() != db::FieldType::Date && f->dataType() != db::FieldType::DateTime)
            continue;
        auto* d = new wdg::DBDateEdit(e->parentWidget());
        d->setObjectName(e->objectName() + QStringLiteral("Date"));
        d->setDataSource(e->dataSource());
        d->setDataField(e->dataField());
        d->setTag(e->tag());
        d->setReadOnly(e->readOnly());
        d->setPalette(e->palette());
        d->setEnabled(e->isEnabled());
        d->setGeometry(e->geometry());
        if (QLayout* l = e->parentWidget() ? e->parentWidget()->layout() : nullptr)
            l->replaceWidget(e, d);
        d->setVisible(!e->isHidden());
        QWidget::setTabOrder(e, d);
        e->setProperty("pvReplacedByDate", true);
        e->hide();
    }
}

void TFFBaseForm::SetEditable(QWidget* Container, bool Editable)
{
    doSetEditable(Container, Editable, true);
}

namespace {
bool isContainer(const QWidget* w)
{
    return qobject_cast<const QGroupBox*>(w) || qobject_cast<const QTabWidget*>(w)
        || qobject_cast<const QStackedWidget*>(w) || qobject_cast<const QSplitter*>(w)
        || w->property("pvContainer").toBool() || w->metaObject() == &QWidget::staticMetaObject
        || w->metaObject() == &QFrame::staticMetaObject;
}
} // namespace

void TFFBaseForm::doSetEditable(QWidget* Container, bool Editable, bool isRoot)
{
    if (!Container)
        return;
    if (isRoot && !isContainer(Container) && Container != this) {
        if (ControlTag(Container) == 0)
            setLeafEditable(Container, Editable);
    }
    const QList<QWidget*> children = Container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        if (isContainer(c)) {
            SetEditable(c, Editable);
            continue;
        }
        if (ControlTag(c) != 0)
            continue;
        setLeafEditable(c, Editable);
    }
}

namespace {
// Read-only editors show on the info colour, editable ones on the window's.
void paintEditable(QWidget* w, bool editable)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, editable ? QGuiApplication::palette().color(QPalette::Base) : QColor(0xFF, 0xFF, 0xE1));
    w->setPalette(pal);
}
} // namespace

void TFFBaseForm::setLeafEditable(QWidget* Control, bool Editable)
{
    bool reached = false;
    if (auto* b = qobject_cast<QAbstractButton*>(Control)) {
        reached = true;
        if (b->objectName().contains(QStringLiteral("_RO_")))
            b->setEnabled(Editable);
    }
    if (auto* grid = qobject_cast<wdg::DBGrid*>(Control)) {
        reached = true;
        grid->setReadOnly(!Editable);
        paintEditable(grid, Editable);
        // A client dataset marked with Tag 1 follows its grid.
        if (ds::DataSet* d = grid->dataSet(); d && d->tag() == 1)
            d->setReadOnly(!Editable);
    } else if (auto* nav = qobject_cast<wdg::DBNavigator*>(Control)) {
        reached = true;
        nav->setVisible(Editable);
    } else if (auto* dac = wdg::DataAwareControl::of(Control)) {
        reached = true;
        dac->setReadOnly(!Editable);
        paintEditable(Control, Editable);
    } else {
        const QMetaObject* mo = Control->metaObject();
        const int ro = mo->indexOfProperty("readOnly");
        if (ro >= 0 && mo->property(ro).isWritable()) {
            reached = true;
            Control->setProperty("readOnly", !Editable);
        }
    }
    if (reached && Control->focusPolicy() != Qt::NoFocus)
        Control->setProperty("pvTabStop", Editable);
    if (reached && !qobject_cast<QAbstractButton*>(Control))
        Control->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::ClickFocus);
}

// --- layouts

void TFFBaseForm::EnsureLayoutTables()
{
    if (LayoutModule)
        LayoutModule->EnsureTables();
}

QString TFFBaseForm::FormLayoutKey() const
{
    return TFBSaveForm::WindowKey(this);
}

QString TFFBaseForm::SplitterLayoutKey(QWidget* Splitter, const QString& FramePart) const
{
    return TFBSaveForm::SplitterKey(this, Splitter, FramePart);
}

QString TFFBaseForm::GridLayoutKey(const QString& FramePart) const
{
    return TFBSaveForm::GridKey(this, FramePart);
}

void TFFBaseForm::LoadFormPosition()
{
    if (!LoadLayoutFlag || !LayoutModule || !m_owner)
        return;
    // A child window of the main window gets its frame after the creation
    // handler: the position is applied to the frame then (Construct).
    if (m_formStyle == TFormStyle::fsMDIChild && !mdiFrameOf(this)) {
        m_positionPending = true;
        return;
    }
    LayoutModule->LoadFormPosition(this);
}

void TFFBaseForm::SaveFormPosition()
{
    if (!SaveLayout || !LayoutModule || !m_owner)
        return;
    LayoutModule->SaveFormPosition(this);
}

void TFFBaseForm::LoadGridLayouts()
{
    if (LayoutModule && m_owner)
        LayoutModule->LoadGridLayouts(this);
}

void TFFBaseForm::SaveGridLayouts()
{
    if (LayoutModule && m_owner)
        LayoutModule->SaveGridLayouts(this);
}

bool TFFBaseForm::KeepGridEhLayout(QWidget*)
{
    return true;
}

// --- grids

namespace {
std::function<void(ds::DataSet*)>& showDataSetHandler()
{
    static std::function<void(ds::DataSet*)> h;
    return h;
}
} // namespace

void TFFBaseForm::SetShowDataSetHandler(std::function<void(ds::DataSet*)> handler)
{
    showDataSetHandler() = std::move(handler);
}

void TFFBaseForm::ShowGridDataSet(QWidget* Grid)
{
    auto* grid = qobject_cast<wdg::DBGrid*>(Grid);
    if (grid && grid->dataSet() && showDataSetHandler())
        showDataSetHandler()(grid->dataSet());
}

void TFFBaseForm::HookGrids()
{
    for (QWidget* w : FormGrids(this)) {
        auto* grid = qobject_cast<wdg::DBGrid*>(w);
        if (!grid || grid->property("pvGridHooked").toBool())
            continue;
        grid->setProperty("pvGridHooked", true);
        m_hookedGrids.append(grid);
        if (!grid->property("pvOwnColors").toBool())
            grid->setAlternateRowColors(true);
        connect(grid, &wdg::DBGrid::titleClicked, this, [this, grid](int column, Qt::KeyboardModifiers mods) {
            GridTitleClick(grid, column, mods);
        });
    }
}

void TFFBaseForm::GridTitleClick(QWidget* Grid, int Column, Qt::KeyboardModifiers Shift)
{
    auto* grid = qobject_cast<wdg::DBGrid*>(Grid);
    if (!grid)
        return;
    try {
        if (Column >= 0 && Column < grid->columns().count()) {
            ds::Field* f = grid->columns().at(Column)->field();
            // Plain client datasets sort by the clicked column; the business
            // objects' own client datasets keep the order of their SELECT,
            // and read-only queries are not sorted either.
            if (f && SortOnTitleClick && !qobject_cast<TQivClientDataSet*>(f->dataSet())
                && !qobject_cast<TQivQuery*>(f->dataSet()))
                grid->sortByColumn(Column, true);
        }
        if (Shift & Qt::ShiftModifier)
            SearchGridColumn(grid, Column);
    } catch (...) {
        // Sorting and searching never report errors.
    }
}

void TFFBaseForm::SearchGridColumn(QWidget* Grid, int Column)
{
    auto* grid = qobject_cast<wdg::DBGrid*>(Grid);
    if (!grid || grid->horizontalHeader()->isHidden())
        return;
    SearchColumn = Column;
    if (Column < 0 || Column >= grid->columns().count())
        return;
    const QString caption = Translate(QStringLiteral("Cautare dupa camp ")) + grid->columns().at(Column)->title();
    const QString prompt = Translate(QStringLiteral("Introduceti filtrarea"));
    QString value;
    bool ok = false;
    if (textQuestion())
        ok = textQuestion()(caption, prompt, value);
    else
        value = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, QString(), &ok);
    if (!ok || value.isEmpty())
        return;
    try {
        grid->searchColumn(Column, value);
    } catch (...) {
    }
}

QString TFFBaseForm::GridExportText(QWidget* Grid)
{
    auto* grid = qobject_cast<wdg::DBGrid*>(Grid);
    if (!grid)
        return QString();
    const QHeaderView* h = grid->horizontalHeader();
    QList<int> cols;
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (l >= 0 && l < grid->columns().count() && grid->columns().at(l)->visible())
            cols.append(l);
    }
    // A TAB or a line end inside a text (a memo, a pasted address) would
    // split its record: it is written as a space.
    auto cell = [](QString text) {
        for (QChar& c : text)
            if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        return text;
    };
    QString out;
    for (int l : cols)
        out += cell(grid->columns().at(l)->title()) + QLatin1Char('\t');
    out += QStringLiteral("\r\n");
    const int rows = grid->model() ? grid->model()->rowCount() : 0;
    for (int r = 0; r < rows; ++r) {
        for (int l : cols)
            out += cell(grid->cellText(r, l)) + QLatin1Char('\t');
        out += QStringLiteral("\r\n");
    }
    return out;
}

void TFFBaseForm::ExportGridToExcel(QWidget* Grid, const QString& ProposedName)
{
    auto* grid = qobject_cast<wdg::DBGrid*>(Grid);
    if (!grid || !grid->dataSet() || !grid->dataSet()->isActive())
        return;
    QString fileName;
    if (fileQuestion())
        fileName = fileQuestion()(this, QStringLiteral("Export"));
    else
        fileName = pv::wdg::saveFileName(
            this, QStringLiteral("Export"), ProposedName, QStringLiteral("Excel (*.xlsx);;Text (*.txt);;* (*)"));
    if (fileName.isEmpty())
        return;
    if (fileName.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) {
        const wdg::GridExport rows = grid->exportRows();
        try {
            xlsx::WriteTable(fileName, rows.titles, rows.rows);
        } catch (const std::exception& e) {
            RaiseExportError(fileName, QString::fromLocal8Bit(e.what()));
        }
    } else {
        QFile f(fileName);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            RaiseError(Translate(QStringLiteral("Nu se poate scrie fisierul ")) + fileName);
        // A full disk or a lost network share takes only part of the text
        // (or fails only when the buffer is flushed): the user is told, and
        // the file is not opened as if it were the whole list.
        const QByteArray data = GridExportText(grid).toLocal8Bit();
        const bool written = f.write(data) == data.size() && f.flush();
        f.close();
        if (!written || f.error() != QFileDevice::NoError)
            RaiseError(Translate(QStringLiteral("Nu se poate scrie fisierul ")) + fileName + QStringLiteral(": ")
                       + f.errorString());
    }
    OpenDocumentFile(fileName);
}

void TFFBaseForm::Export1Click()
{
    ExportGridToExcel(qobject_cast<QWidget*>(m_popExcel->property("pvComponent").value<QObject*>()));
}

void TFFBaseForm::SetSaveFileQuestion(FileQuestion question)
{
    fileQuestion() = std::move(question);
}

void TFFBaseForm::SetOpenFileQuestion(OpenFileQuestion question)
{
    openFileQuestion() = std::move(question);
}

QString TFFBaseForm::AskOpenFileName(const QString& dir, const QString& filter)
{
    if (openFileQuestion())
        return openFileQuestion()(this, dir);
    return pv::wdg::openFileName(this, QString(), dir, filter);
}

void TFFBaseForm::OpenHelpDocument()
{
    pv::OpenHelpDocument(this);
}

void TFFBaseForm::ShowFormDescription(bool ShowModal)
{
    pv::ShowFormDescription(this, ShowModal);
}

QString TFFBaseForm::AskSaveFileName(const QString& caption, const QString& filter)
{
    if (fileQuestion())
        return fileQuestion()(this, caption);
    return pv::wdg::saveFileName(this, caption, QString(), filter);
}

void TFFBaseForm::SetTextQuestion(TextQuestion question)
{
    textQuestion() = std::move(question);
}

void TFFBaseForm::SetDocumentOpener(DocumentOpener opener)
{
    documentOpener() = std::move(opener);
}

void TFFBaseForm::OpenDocumentFile(const QString& fileName)
{
    if (documentOpener()) {
        documentOpener()(fileName);
        return;
    }
    // Only an existing file, handed to the desktop's opener as a document.
    const QFileInfo fi(fileName);
    if (!fi.exists() || !fi.isFile())
        RaiseError(Translate(QStringLiteral("Fisierul nu exista: ")) + fileName);
    sys::openDocument(fi.absoluteFilePath());
}

} // namespace pv

#include "moc_FBaseForm.cpp"
