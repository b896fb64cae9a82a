#include "shell/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/data/AllocationPreset.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/EventLog.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/forms/AboutBox.h"
#include "framework/forms/FBaseForm.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FMasterDetail.h"
#include "framework/forms/FormHostServices.h"
#include "platform/db/Query.h"
#include "shell/ActionCatalogue.h"
#include "shell/FBCommon.h"
#include "shell/FFChangePassword.h"
#include "shell/FFEroare.h"

namespace pv {

// NewDocumentRequest lives with the master-detail form base, which reads it.
int NewDocumentPartnerId = 0;
bool OnlinePaymentMode = false;
bool AccountingNoteRequested = false;

namespace {
TMainForm*& mainFormRef()
{
    static TMainForm* f = nullptr;
    return f;
}

ModalRunner& modalRunnerRef()
{
    static ModalRunner r;
    return r;
}

// Whether the object is what the registered name makes: of that kind, or of
// that class (or a derived one) made without a kind; for a name nobody
// registered, of a class of that name.
bool isOfClass(const QObject* object, const QString& name)
{
    if (!object)
        return false;
    if (const auto entry = FindClass(name))
        return IsInstanceOf(object, *entry);
    return InheritsClassNamed(object, name);
}

const int StatusWidths[6] = {150, 200, 120, 150, 150, 400};
// The toolbar layout lives beside the program, whatever the current folder.
QString toolBarLayoutFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Menu.ini"));
}
} // namespace

TMainForm* MainForm() { return mainFormRef(); }

ModalRunner SetModalRunner(ModalRunner runner)
{
    ModalRunner old = std::move(modalRunnerRef());
    modalRunnerRef() = std::move(runner);
    return old;
}

int RunModal(QDialog* dialog)
{
    if (modalRunnerRef())
        return modalRunnerRef()(dialog);
    return dialog->exec();
}

// ---------------------------------------------------------------- creation

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    mainFormRef() = this;
    NewDocumentRequest = false;
    OnlinePaymentMode = false;
    AccountingNoteRequested = false;

    // The exception hook first: every later error goes through it.
    m_previousHandler = SetApplicationExceptionHandler([this](const ApplicationError& e) { ApplicationException(e); });

    setWindowTitle(QStringLiteral("."));
    // The one about box, with the program's version; the connection writes
    // its session number into it.
    m_aboutBox = new TAboutBox(this);
    AboutBox = m_aboutBox;
    const QStringList v = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    if (v.size() >= 2 && !v[0].isEmpty()) {
        const int n[4] = {v.value(0).toInt(), v.value(1).toInt(), v.value(2).toInt(), v.value(3).toInt()};
        setWindowTitle(windowTitle() + QStringLiteral("  -  ") + TAboutBox::VersionText(n[0], n[1], n[2], n[3]));
        VersionText = QStringLiteral("%1.%2.%3.%4").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]);
        m_aboutBox->lbVersion->setText(TAboutBox::VersionText(n[0], n[1], n[2], n[3]));
    }

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(central);
    m_tabs->setObjectName(QStringLiteral("mdiChildrenTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setDocumentMode(true);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    layout->addWidget(m_tabs);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index < 0 || ControlTag(m_tabs) == -1)
            return;
        auto* form = reinterpret_cast<QWidget*>(m_tabs->tabData(index).value<quintptr>());
        for (QWidget* w : ChildWindows())
            if (w == form) {
                activateForm(w);
                return;
            }
    });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* s) {
        UpdateDocumentActions();
        // Switching to another child window selects its tab and runs its
        // activation; the area's own re-activations of the same window (the
        // main window coming back from another program) do not.
        QWidget* form = s ? s->widget() : nullptr;
        if (!form || form == m_lastActivated)
            return;
        m_lastActivated = form;
        if (auto* f = qobject_cast<TFFBaseForm*>(form); f && f->IsConstructed() && !f->DestructionStarted())
            f->ActivateForm();
        else
            selectTabOf(form);
    });

    buildStatusBar();
    buildActions();
    // Documents run the window's actions by name (with the allocation
    // preset set for a partner).
    SetMainActionRunner([this](const QString& name) {
        QAction* a = CatalogueAction(name);
        if (!a)
            return false;
        a->trigger();
        return true;
    });
    buildToolBar();

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    m_timer1->setInterval(10000);
    connect(m_timer1, &QTimer::timeout, this, [this] { setStatusPanel(5, QString()); });

    // The document commands follow the active child window while idle.
    m_idle = new QTimer(this);
    m_idle->setInterval(300);
    connect(m_idle, &QTimer::timeout, this, &TMainForm::UpdateDocumentActions);
    m_idle->start();

    FormHostServices services;
    services.addMdiTab = [this](QWidget* f) { AddMdiTab(f); };
    services.removeMdiTab = [this](QWidget* f) { RemoveMdiTab(f); };
    services.renameMdiTab = [this](QWidget* f) { RenameMdiTab(f); };
    services.registerOpenForm = [this](QWidget* f) { RegisterOpenForm(f); };
    services.unregisterOpenForm = [this](QWidget* f) { UnregisterOpenForm(f); };
    services.activateMdiTab = [this](QWidget* f) { selectTabOf(f); };
    // A form's command that fails reaches the same hook as any other error.
    services.handleError = [](std::exception_ptr error) { HandleException(std::move(error)); };
    RegisterFormHostServices(this, std::move(services));
    setDictionaryHost(this);
    setMainWindowHost(this);
    UpdateDocumentActions();
}

TMainForm::~TMainForm()
{
    // A start that failed has no layout worth keeping.
    if (m_startCompleted) {
        try {
            QSettings layout(toolBarLayoutFile(), QSettings::IniFormat);
            layout.setValue(QStringLiteral("MainForm/State"), saveState());
        } catch (...) {
        }
    }
    m_idle->stop();
    SetMainActionRunner({});
    // Child windows go first, while the services they call still exist;
    // each form's FormDestroy runs while the whole form is there.
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        if (auto* f = qobject_cast<TFFBaseForm*>(s->widget()))
            f->BeforeDestruction();
        delete s;
    }
    UnregisterFormHostServices(this);
    if (AboutBox == m_aboutBox)
        AboutBox = nullptr;
    SetApplicationExceptionHandler(std::move(m_previousHandler));
    if (dictionaryHost() == this)
        setDictionaryHost(nullptr);
    if (mainWindowHost() == this)
        setMainWindowHost(nullptr);
    if (mainFormRef() == this)
        mainFormRef() = nullptr;
}

void TMainForm::buildStatusBar()
{
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(StatusWidths[i]);
        if (i == 5) {
            // The message line: bold red text on the button face.
            QFont f = panel->font();
            f.setBold(true);
            f.setPointSize(8);
            panel->setFont(f);
            panel->setAutoFillBackground(true);
            QPalette p = panel->palette();
            p.setColor(QPalette::WindowText, Qt::red);
            p.setColor(QPalette::Window, p.color(QPalette::Button));
            panel->setPalette(p);
            panel->setContentsMargins(2, 2, 0, 0);
        }
        statusBar()->addWidget(panel, i == 5 ? 1 : 0);
        m_panels.append(panel);
    }
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
}

void TMainForm::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("DSToolBar1"));
    auto add = [this](const char* name, const QString& hint, std::function<void(TFFBaseForm*)> step) {
        auto* a = m_toolBar->addAction(hint);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, [this, step] {
            // The toolbar's commands never report an error.
            try {
                if (auto* f = qobject_cast<TFFBaseForm*>(ActiveChild()))
                    step(f);
            } catch (...) {
            }
        });
    };
    add("tbVeziObiecteSQL", QStringLiteral("Vezi obiecte SQL"), [](TFFBaseForm* f) {
        QMetaObject::invokeMethod(f, "ShowFormDescription", Q_ARG(bool, true));
    });
    add("tbModelContare", QStringLiteral("Model contare"), [](TFFBaseForm* f) {
        if (auto* b = qobject_cast<TFFBusinessForm*>(f))
            b->ShowPostingModel();
    });
    add("tbAjutorControale", QStringLiteral("Ajutor controale"), [](TFFBaseForm* f) {
        QMetaObject::invokeMethod(f, "ShowFormDescription", Q_ARG(bool, false));
    });
    addToolBar(m_toolBar);
    // Shown to the administrator only: the login makes it visible.
    m_toolBar->setVisible(false);
    try {
        QSettings layout(toolBarLayoutFile(), QSettings::IniFormat);
        restoreState(layout.value(QStringLiteral("MainForm/State")).toByteArray());
    } catch (...) {
    }
}

void TMainForm::buildActions()
{
    m_actions = CreateCatalogueActions(this, [this](const ActionDef& def, QAction* action) {
        try {
            ExecuteCatalogueAction(def, action);
        } catch (...) {
            HandleCurrentException();
        }
    });
    BuildMainMenu(menuBar(), m_actions);
    connectMenuItems();
}

void TMainForm::connectMenuItems()
{
    auto item = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    auto guard = [](std::function<void()> f) {
        return [f] {
            try {
                f();
            } catch (...) {
                HandleCurrentException();
            }
        };
    };
    if (QAction* a = item("Changepassword1"))
        connect(a, &QAction::triggered, this, guard([this] { ChangePassword(); }));
    if (QAction* a = item("SQLRun"))
        connect(a, &QAction::triggered, this, guard([this, a] {
            if (!ActionRightGranted(ActionTag(a)))
                return;
            if (IsClassRegistered(QStringLiteral("TFFSQLRun"))) {
                FormPtr<TFFBaseForm> f(CreateFormByName(QStringLiteral("TFFSQLRun"), nullptr));
                RunModal(f.get());
            } else {
                RaiseError(QStringLiteral("Nu exista forma TFFSQLRun!"));
            }
        }));
    if (QAction* a = item("Setareimprimantatext1"))
        connect(a, &QAction::triggered, this, guard([this] {
            FormPtr<TFFBaseForm> f(CreateFormByName(QStringLiteral("TFSetPrinterIndex"), nullptr));
            RunModal(f.get());
        }));
    // SQL Monitor has no window behind it.
}

// ---------------------------------------------------------------- hosts

QString TMainForm::caption() const { return windowTitle(); }
void TMainForm::setCaption(const QString& caption) { setWindowTitle(caption); }
QString TMainForm::applicationTitle() const { return m_applicationTitle; }
void TMainForm::setApplicationTitle(const QString& title) { m_applicationTitle = title; }

QString TMainForm::statusPanel(int index) const
{
    return m_panels.value(index) ? m_panels[index]->text() : QString();
}

void TMainForm::setStatusPanel(int index, const QString& text)
{
    if (QLabel* l = m_panels.value(index))
        l->setText(text);
}

void TMainForm::startStatusClearTimer()
{
    // Each message gets its full ten seconds.
    m_timer1->start();
}

bool TMainForm::hasChildWindows() const { return !m_mdi->subWindowList().isEmpty(); }

void TMainForm::openCustomDocument(int idTipDocumentCustom)
{
    if (ShowExisting(QStringLiteral("TFFDocCustom"), false))
        return;
    // The window belongs to the type's own command, whose tag gives the
    // user's rights (a lambda's call names no sender).
    QObject* owner = qobject_cast<QAction*>(sender());
    if (!owner)
        for (QAction* a : findChildren<QAction*>())
            if (a->objectName().isEmpty() && a->property("HelpContext").toInt() == idTipDocumentCustom)
                owner = a;
    if (!owner)
        owner = findChild<QAction*>(QStringLiteral("acDocumenteCustom"));
    TFFBaseForm* f = CreateFormByName(QStringLiteral("TFFDocCustom"), owner ? owner : this);
    QMetaObject::invokeMethod(f, "SetTipDocumentCustom", Q_ARG(int, idTipDocumentCustom));
    f->show();
}

void TMainForm::reopenConnection()
{
    TFBCommon* common = FBCommon();
    if (!common || !common->Con())
        RaiseError(QStringLiteral("Nu se poate conecta la baza de date"));
    common->Con()->close();
    common->Con()->open(common->chosenConnectionString());
    common->RefreshSessionInfo();
}

void TMainForm::sessionRegistered(qint64 spid, int idConnection)
{
    (void)idConnection;
    m_aboutBox->lbSPID->setText(QString::number(spid));
    if (TFBCommon* common = FBCommon())
        setStatusPanel(1, common->GetDataSource() + common->GetCatalogCaption() + QStringLiteral(" - ")
                              + QString::number(spid));
}

void TMainForm::closeSplash()
{
    if (m_splash)
        m_splash->hide();
}

void TMainForm::terminateApplication()
{
    DictionaryHost::terminateApplication();
    // Ends the message loop when it runs; the start-up checks terminated().
    QCoreApplication::exit(0);
}

// ---------------------------------------------------------------- children

QList<QWidget*> TMainForm::ChildWindows() const
{
    QList<QWidget*> list;
    for (QMdiSubWindow* s : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (s->widget())
            list << s->widget();
    return list;
}

QWidget* TMainForm::ActiveChild() const
{
    QMdiSubWindow* s = m_mdi->activeSubWindow();
    if (!s) {
        // Offscreen or without focus: the frontmost child counts.
        const auto list = m_mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
        s = list.isEmpty() ? nullptr : list.last();
    }
    return s ? s->widget() : nullptr;
}

QMdiSubWindow* TMainForm::subWindowOf(QWidget* form) const
{
    for (QMdiSubWindow* s : m_mdi->subWindowList())
        if (s->widget() == form)
            return s;
    return nullptr;
}

void TMainForm::activateForm(QWidget* form)
{
    if (QMdiSubWindow* s = subWindowOf(form)) {
        if (s->isMinimized())
            s->showNormal();
        m_mdi->setActiveSubWindow(s);
        s->raise();
    }
}

QWidget* TMainForm::ShowExisting(const QString& className, bool AbortIfFound)
{
    QWidget* last = nullptr;
    for (QWidget* w : ChildWindows()) {
        if (!isOfClass(w, className))
            continue;
        activateForm(w);
        if (AbortIfFound)
            throw EAbort();
        last = w;
    }
    return last;
}

TFFBaseForm* TMainForm::CreateFormByName(const QString& className, QObject* Owner)
{
    if (!IsClassRegistered(className))
        RaiseError(Translate(QStringLiteral("Nu exista forma ")) + className + QStringLiteral("!"));
    QObject* obj = CreateByClassName(className, Owner, QString());
    auto* form = qobject_cast<TFFBaseForm*>(obj);
    if (!form) {
        delete obj;
        RaiseError(className + QStringLiteral(" nu este o forma!"));
    }
    return form;
}

QWidget* TMainForm::OpenChild(const QString& className, QObject* Owner, bool AbortIfFound)
{
    if (QWidget* found = ShowExisting(className, AbortIfFound))
        return found;
    TFFBaseForm* f = CreateFormByName(className, Owner);
    if (QMdiSubWindow* s = subWindowOf(f))
        s->show();
    f->show();
    activateForm(f);
    return f;
}

std::optional<int> TMainForm::classRightLevel(const QString& className) const
{
    return ClassRightLevel(className);
}

int TMainForm::OpenModalByClass(const QString& className, QObject* Owner, int IdSpatiu, int IdDocument)
{
    const std::optional<ClassEntry> entry = FindClass(className);
    if (!entry)
        RaiseError(Translate(QStringLiteral("Nu exista forma ")) + className + QStringLiteral("!"));
    // Every road to a document by its key (the document map, a report's
    // "Vezi document", a note's links, the validations, the tracking of
    // primary documents, another document) opens it with the user's right
    // on its kind, not with the right of whoever asked; no right, no window.
    // A command of the catalogue opening its own window keeps its own tag.
    std::optional<int> kindLevel;
    if (!(qobject_cast<QAction*>(Owner) && FindActionDef(Owner->objectName()))) {
        kindLevel = ClassRightLevel(className);
        if (kindLevel && *kindLevel < 0)
            RaiseError(Translate(QStringLiteral("Nu aveti drept de acces la acest tip de document!")));
    }
    QObject* obj = entry->allocate(Owner);
    auto* form = qobject_cast<TFFBusinessForm*>(obj);
    if (!form) {
        delete obj;
        RaiseError(className + QStringLiteral(" nu este o forma de document!"));
    }
    FormPtr<TFFBusinessForm> guard(form);
    form->KindRightsLevel = kindLevel;
    form->PrepareStyled(TFormStyle::fsNormal, false);
    form->Construct();
    QWidget* ownerForm = nullptr;
    for (QObject* o = Owner; o && !ownerForm; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            ownerForm = w->window();
    if (!ownerForm)
        ownerForm = this;
    form->setWindowState(Qt::WindowNoState);
    form->setVisible(false);
    form->move(ownerForm->geometry().center() - form->rect().center());
    form->OpenDocument(IdSpatiu, IdDocument);
    return RunModal(form);
}

// ---------------------------------------------------------------- tabs

void TMainForm::AddMdiTab(QWidget* form)
{
    if (!form)
        return;
    if (!subWindowOf(form)) {
        QMdiSubWindow* s = m_mdi->addSubWindow(form);
        s->setAttribute(Qt::WA_DeleteOnClose);
        // A child window fills the area, so that its lists and reports show
        // what they hold; the state belongs to its frame now. A form made to
        // open maximized keeps that state; any other takes back the size
        // its user left it at, when there is one (the position's loading).
        if (!(form->windowState() & Qt::WindowMaximized))
            s->setProperty("pvMaximizedByDefault", true);
        form->setWindowState(form->windowState() & ~Qt::WindowMaximized);
        s->setWindowState(s->windowState() | Qt::WindowMaximized);
        // The window frame goes with its form.
        connect(form, &QObject::destroyed, s, [s] { s->deleteLater(); });
    }
    const int i = m_tabs->addTab(form->windowTitle());
    m_tabs->setTabData(i, QVariant::fromValue(reinterpret_cast<quintptr>(form)));
    m_tabs->setCurrentIndex(i);
    // A window that had no caption yet (a report named once it is chosen)
    // gives its tab the first caption it gets; later changes show when the
    // form asks.
    if (form->windowTitle().isEmpty()) {
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(form, &QWidget::windowTitleChanged, this, [this, form, once](const QString& title) {
            if (title.isEmpty())
                return;
            QObject::disconnect(*once);
            RenameMdiTab(form);
        });
    }
}

void TMainForm::selectTabOf(QWidget* form)
{
    // The strip's change handler does nothing while its Tag is -1: selecting
    // the tab of the window being activated must not activate it again.
    const int oldTag = ControlTag(m_tabs);
    SetControlTag(m_tabs, -1);
    try {
        for (int i = 0; i < m_tabs->count(); ++i)
            if (m_tabs->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(form))
                m_tabs->setCurrentIndex(i);
    } catch (...) {
    }
    SetControlTag(m_tabs, oldTag);
}

void TMainForm::RemoveMdiTab(QWidget* form)
{
    if (!form)
        return;
    for (int i = m_tabs->count() - 1; i >= 0; --i)
        if (m_tabs->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(form))
            m_tabs->removeTab(i);
}

void TMainForm::RenameMdiTab(QWidget* form)
{
    if (!form)
        return;
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(form))
            m_tabs->setTabText(i, form->windowTitle());
}

void TMainForm::RegisterOpenForm(QWidget* form) { m_openForms.append(form); }

void TMainForm::UnregisterOpenForm(QWidget* form)
{
    for (QPointer<QWidget>& p : m_openForms)
        if (p == form)
            p = nullptr;
}

// ---------------------------------------------------------------- actions

QAction* TMainForm::CatalogueAction(const QString& name) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void TMainForm::runOnActiveBusinessForm(const std::function<void(QObject*)>& step)
{
    if (auto* f = qobject_cast<TFFBusinessForm*>(ActiveChild()))
        step(f);
}

void TMainForm::UpdateDocumentActions()
{
    auto* f = qobject_cast<TFFBusinessForm*>(ActiveChild());
    auto set = [this](const char* name, bool on) {
        if (QAction* a = CatalogueAction(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    try {
        set("acShowCN", f && f->CanShowAccountingNote());
        const bool doc = f && f->IsDocumentForm();
        set("acNavigate", doc);
        set("acAtasamente", doc);
        set("acImportCSV", f && f->SupportsCSVImport());
    } catch (...) {
    }
}

void TMainForm::openReportChooser(QAction* action)
{
    // The category is the caption of the menu holding the clicked item.
    QString category;
    if (auto* menu = qobject_cast<QMenu*>(action ? action->associatedObjects().value(0) : nullptr))
        category = menu->title();
    if (auto* m = action ? qobject_cast<QMenu*>(QApplication::activePopupWidget()) : nullptr)
        category = m->title();
    category.remove(QLatin1Char('&'));
    for (QWidget* w : ChildWindows())
        if (isOfClass(w, QStringLiteral("TFFAlegereRaport")) && w->property("Category").toString() == category) {
            activateForm(w);
            return;
        }
    TFFBaseForm* f = CreateFormByName(QStringLiteral("TFFAlegereRaport"), action);
    f->setWindowTitle(f->windowTitle() + QStringLiteral(" - ") + category);
    f->setProperty("Category", category);
    QMetaObject::invokeMethod(f, "SetCategory", Q_ARG(QString, category));
    RenameMdiTab(f);
    f->show();
}

void TMainForm::ExecuteCatalogueAction(const ActionDef& def, QAction* action)
{
    QObject* owner = action ? static_cast<QObject*>(action) : this;
    const QString name = def.name;
    switch (def.opening) {
    case ActionOpening::Child:
        OpenChild(def.target, owner, true);
        return;
    case ActionOpening::ChildNewDocument:
        if (NewDocumentRequest) {
            OpenModalByClass(def.target, owner, -10000, 0);
            return;
        }
        OpenChild(def.target, owner, true);
        return;
    case ActionOpening::ChildNewForPartner:
        if (NewDocumentRequest) {
            OpenModalByClass(def.target, owner, NewDocumentPartnerId, 0);
            return;
        }
        OpenChild(def.target, owner, true);
        return;
    case ActionOpening::ModalSingle:
        ShowExisting(def.target, true);
        [[fallthrough]];
    case ActionOpening::Modal: {
        FormPtr<TFFBaseForm> f(CreateFormByName(def.target, owner));
        RunModal(f.get());
        return;
    }
    case ActionOpening::NewWindowEachTime: {
        TFFBaseForm* f = CreateFormByName(def.target, owner);
        f->show();
        activateForm(f);
        return;
    }
    case ActionOpening::ActiveForm:
        runOnActiveBusinessForm([&](QObject* o) {
            auto* f = static_cast<TFFBusinessForm*>(o);
            if (name == QLatin1String("acShowCN")) {
                AccountingNoteRequested = true;
                try {
                    f->ShowAccountingNote();
                } catch (...) {
                    AccountingNoteRequested = false;
                    throw;
                }
                AccountingNoteRequested = false;
            } else if (name == QLatin1String("acNavigate")) {
                f->ShowDocumentMap();
            } else if (name == QLatin1String("acAtasamente")) {
                f->ShowAttachments();
            } else if (name == QLatin1String("acImportCSV")) {
                f->ImportCSV();
            }
        });
        return;
    case ActionOpening::Special:
        break;
    case ActionOpening::Nothing:
        return;
    }

    // The commands with a handler of their own.
    if (name == QLatin1String("FileExit1")) {
        close();
    } else if (name == QLatin1String("HelpAbout1")) {
        RunModal(m_aboutBox);
    } else if (name == QLatin1String("WindowCascade1")) {
        m_mdi->cascadeSubWindows();
    } else if (name == QLatin1String("WindowTileHorizontal1") || name == QLatin1String("WindowTileVertical1")
               || name == QLatin1String("WindowArrangeAll1")) {
        m_mdi->tileSubWindows();
    } else if (name == QLatin1String("WindowMinimizeAll1")) {
        for (QMdiSubWindow* s : m_mdi->subWindowList())
            s->showMinimized();
    } else if (name == QLatin1String("acLogin")) {
        if (TFBODictionary* d = FBODictionary())
            d->Login();
    } else if (name == QLatin1String("acAlegereLocatie")) {
        if (TFBODictionary* d = FBODictionary())
            d->ChooseLocation(true);
    } else if (name == QLatin1String("acDocumenteCustom")) {
        // The list of the user-defined document types; the type clicked
        // opens its documents through its own command (made now for a type
        // added since the login).
        FormPtr<TFFBaseForm> f(CreateFormByName(def.target, owner));
        RunModal(f.get());
        const int chosen = f->property("ChosenTipDocumentCustom").toInt();
        if (chosen <= 0)
            return;
        auto typeCommand = [this, chosen]() -> QAction* {
            for (QAction* a : findChildren<QAction*>())
                if (a->objectName().isEmpty() && a->property("HelpContext").toInt() == chosen)
                    return a;
            return nullptr;
        };
        QAction* command = typeCommand();
        if (!command) {
            addCustomDocumentCommand(chosen, f->property("ChosenName").toString());
            command = typeCommand();
        }
        if (command)
            command->trigger();
        else
            openCustomDocument(chosen);
    } else if (name == QLatin1String("acRaport")) {
        openReportChooser(action);
    } else if (name == QLatin1String("acSQLManagement")) {
        // The server's management program does not exist on this platform.
        RaiseError(QStringLiteral("SQL Management Studio nu este disponibil!"));
    } else if (name == QLatin1String("acToolBarrs")) {
        // The user's toolbar editor, modal and owned by the main window; it
        // fills its own list from the main window's actions. Until its class
        // is registered the opening fails as any window that does not exist.
        std::unique_ptr<TFFBaseForm> f(CreateFormByName(QStringLiteral("TFFToolBar"), this));
        RunModal(f.get());
    } else if (name == QLatin1String("acStoc")) {
        FormPtr<TFFBaseForm> f(CreateFormByName(QStringLiteral("TFFReportForm"), owner));
        QMetaObject::invokeMethod(f.get(), "SetSource", Q_ARG(QString, QStringLiteral("_vwStoc")));
        RunModal(f.get());
    } else if (name == QLatin1String("acD112xml2csv")) {
        FormPtr<TFFBaseForm> f(CreateFormByName(QStringLiteral("TFFXMLtoCSV"), nullptr));
        RunModal(f.get());
    } else if (name == QLatin1String("acComandaConfirmare")) {
        ShowExisting(QStringLiteral("TFFComandaClient"), true);
        TFFBaseForm* f = CreateFormByName(QStringLiteral("TFFComandaClient"), owner);
        QMetaObject::invokeMethod(f, "SetConfirmationMode");
        f->show();
    } else if (!def.target.isEmpty()) {
        OpenChild(def.target, owner, true);
    }
}

void TMainForm::ChangePassword()
{
    TFFChangePassword dialog(this);
    RunModal(&dialog);
}

// ---------------------------------------------------------------- errors

void TMainForm::ApplicationException(const ApplicationError& error)
{
    const QString M = error.message;
    const QString T = TranslateDbError(M);
    const bool rewritten = T != M;
    if (error.ownError || rewritten) {
        ShowMessage(T, MessageKind::Error);
    } else if (const int at = M.indexOf(QLatin1String("Eroare:")); at >= 0) {
        ShowMessage(M.mid(at + 7, 2000), MessageKind::Error);
        return;
    } else {
        if (!m_errorDialog) {
            m_errorDialog = new TFFEroare(this);
            m_errorDialog->SendHandler = [this](const QString& text) { SendErrorReport(text); };
        }
        // A log that cannot be written (the connection is gone) must not
        // hide the error itself: the dialog shows it without a row to send.
        LoggedErrorId = 0;
        try {
            LoggedErrorId = LogEvent(QStringLiteral("Error: ") + T);
        } catch (...) {
            LoggedErrorId = 0;
        }
        m_errorDialog->setErrorText(T);
        m_errorDialog->SetSendEnabled(LoggedErrorId != 0);
        m_errorDialog->ShowDetails(false);
        RunModal(m_errorDialog);
    }
    if (M == QLatin1String("Connection failure"))
        if (TFBODictionary* d = FBODictionary())
            d->Reconnect();
}

void TMainForm::SendErrorReport(const QString& text)
{
    (void)text; // the logged row is what is sent
    TFBODictionary* d = FBODictionary();
    auto* cmd = d ? d->findChild<db::Command*>(QStringLiteral("UpdateLog")) : nullptr;
    if (!cmd)
        RaiseError(QStringLiteral("UpdateLog"));
    cmd->paramByName(QStringLiteral("Id")).setValue(LoggedErrorId);
    cmd->execute();
    ShowMessage(TranslatedFormat(QStringLiteral("Mesajul a fost trimis.Retineti Id-ul erorii: %d"), {LoggedErrorId}),
                MessageKind::Information);
}

// ---------------------------------------------------------------- closing

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Every child window is asked its close question before any closes: a
    // refusal keeps the program open with all of them.
    const QList<QWidget*> children = ChildWindows();
    for (QWidget* w : children)
        if (auto* f = qobject_cast<TFFBaseForm*>(w); f && !f->CloseQuery()) {
            event->ignore();
            return;
        }
    // Then each closes without being asked again.
    for (QWidget* w : children) {
        auto* f = qobject_cast<TFFBaseForm*>(w);
        if (!(f ? f->CloseAfterQuery() : w->close())) {
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}

} // namespace pv

#include "moc_MainForm.cpp"
