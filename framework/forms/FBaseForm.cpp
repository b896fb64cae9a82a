#include "framework/forms/FBaseForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

#include "framework/data/BO.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilSystem.h"
#include "framework/forms/FBSaveForm.h"
#include "framework/forms/FormHostServices.h"

namespace pv {

bool LoadLayoutFlag = false;

namespace {

TFFBaseForm::FileQuestion& fileQuestion()
{
    static TFFBaseForm::FileQuestion q;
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
    const QVariant v = control->property("Tag");
    return v.isValid() ? v.toInt() : 0;
}

void SetControlTag(QObject* control, int tag)
{
    if (control)
        control->setProperty("Tag", tag);
}

TFFBaseForm::TFFBaseForm(QObject* owner)
    : QDialog(qobject_cast<QWidget*>(owner), Qt::Window), m_owner(owner)
{
    // Forms owned by something that is not a widget go with their owner.
    if (owner && !owner->isWidgetType())
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_popExcel = new QMenu(this);
    m_popExcel->setObjectName(QStringLiteral("popExcel"));
    m_export1 = m_popExcel->addAction(QStringLiteral("Export"));
    m_export1->setObjectName(QStringLiteral("Export1"));
    connect(m_export1, &QAction::triggered, this, [this] { Export1Click(); });

    m_timerVisual = new QTimer(this);
    m_timerVisual->setObjectName(QStringLiteral("TimerVisual"));
    m_timerVisual->setInterval(100);
    m_timerVisual->setSingleShot(true);
    connect(m_timerVisual, &QTimer::timeout, this, [this] {
        m_timerVisual->stop();
        ReplaceDateEdits();
    });

    // The form sees every key before the focused control.
    qApp->installEventFilter(this);
}

TFFBaseForm::~TFFBaseForm()
{
    qApp->removeEventFilter(this);
    if (!m_destroyed) {
        m_destroyed = true;
        try {
            FormDestroy();
        } catch (...) {
        }
    }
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
    SaveLayout = SaveLayoutArg;
}

void TFFBaseForm::Construct()
{
    if (m_constructed)
        return;
    m_constructed = true;
    // A form made with SaveLayout off neither saves nor loads its position.
    LoadLayoutFlag = SaveLayout;
    m_formStyle = m_keepDesignStyle ? DesignFormStyle : GetFormStyle();
    m_timerVisual->start();
    FormCreate();
    if (m_formStyle == TFormStyle::fsNormal && CreatedStyled)
        setVisible(false); // meant for a modal showing
    if (m_formStyle == TFormStyle::fsMDIChild)
        FormHostAddMdiTab(this);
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

void TFFBaseForm::closeEvent(QCloseEvent* event)
{
    bool canClose = true;
    try {
        canClose = FormCloseQuery();
    } catch (const EAbort&) {
        canClose = false;
    }
    if (!canClose) {
        event->ignore();
        return;
    }
    TCloseAction action = TCloseAction::caFree;
    FormClose(action);
    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
    if (action == TCloseAction::caFree)
        deleteLater();
}

void TFFBaseForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()
        && m_formStyle == TFormStyle::fsMDIChild) {
        try {
            FormHostActivateMdiTab(this);
        } catch (...) {
        }
    }
}

// --- rights

void TFFBaseForm::InitRightsLevel()
{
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
            } catch (const EAbort&) {
            } catch (const std::exception& e) {
                // An error escaping a handler reaches the user here, as the
                // program's exception hook would show it.
                ShowMessage(e.what(), MessageKind::Error);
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
        const QList<QObject*> all = findChildren<QObject*>();
        for (QObject* o : all) {
            const QVariant dsv = o->property("pvDataSet");
            QObject* dataSet = nullptr;
            if (dsv.isValid())
                dataSet = dsv.value<QObject*>();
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
        // The help documents of the forms are not part of this program.
        Key = 0;
    }
}

bool TFFBaseForm::HandleKeyPress(int Key, Qt::KeyboardModifiers Shift)
{
    int k = Key;
    FormKeyDown(k, Shift);
    return k == 0;
}

bool TFFBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QDialog::eventFilter(watched, event);
    auto* w = static_cast<QWidget*>(watched);
    if (w != this && w->window() != this)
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
    } catch (const EAbort&) {
        return true;
    } catch (const std::exception& e) {
        ShowMessage(e.what(), MessageKind::Error);
        return true;
    }
    return false;
}

// --- data controls

void TFFBaseForm::HookDataControls() {}

void TFFBaseForm::ReplaceDateEdits()
{
    // The date edits of this program show a calendar themselves.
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
        || w->property("pvContainer").toBool() || QByteArray(w->metaObject()->className()) == "QWidget"
        || QByteArray(w->metaObject()->className()) == "QFrame";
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

void TFFBaseForm::setLeafEditable(QWidget* Control, bool Editable)
{
    if (auto* b = qobject_cast<QAbstractButton*>(Control)) {
        if (b->objectName().contains(QStringLiteral("_RO_")))
            b->setEnabled(Editable);
    }
    const QMetaObject* mo = Control->metaObject();
    const int ro = mo->indexOfProperty("readOnly");
    if (ro >= 0 && mo->property(ro).isWritable()) {
        Control->setProperty("readOnly", !Editable);
        Control->setFocusPolicy(Editable ? Qt::StrongFocus : Qt::NoFocus);
    }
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

void TFFBaseForm::HookGrids() {}

void TFFBaseForm::SearchGridColumn(QWidget*, int) {}

void TFFBaseForm::ExportGridToExcel(QWidget*) {}

void TFFBaseForm::Export1Click()
{
    ExportGridToExcel(qobject_cast<QWidget*>(m_popExcel->property("pvComponent").value<QObject*>()));
}

void TFFBaseForm::SetSaveFileQuestion(FileQuestion question)
{
    fileQuestion() = std::move(question);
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
    QDesktopServices::openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

} // namespace pv
