#pragma once
// The program's main window: the multiple-document frame with the main
// menu and the action catalogue, a tab strip with one tab per open child
// window, the status bar and the window-opening operations the forms call
// (OpenChild, ShowExisting, OpenModalByClass). Its creation installs the
// application's exception hook.
//
// It is the DictionaryHost of the global dictionary (its menu work through
// DictionaryMenuHost) and the MainWindowHost of the global data module, and
// it registers the FormHostServices through which the base forms get their
// tabs and their entry in the open-form list.

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>

#include "shell/DictionaryMenuHost.h"
#include "shell/ExceptionHook.h"
#include "shell/FFEroare.h"
#include "shell/MainWindowHost.h"

class QAction;
class QDialog;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QTimer;
class QToolBar;

namespace pv {

struct ActionDef;
class TAboutBox;
class TFFBaseForm;
class TFFEroare;

// Values the cash and bank forms set before they execute a document action
// of the main window (the main window's creation clears the flags).
// NewDocumentRequest is declared with the master-detail form base.
extern bool NewDocumentRequest;
extern int NewDocumentPartnerId;
extern bool OnlinePaymentMode;
extern bool AccountingNoteRequested;

// Shows a dialog modally and answers its result. Tests install their own
// runner so that no test waits on a window; an empty runner restores exec().
using ModalRunner = std::function<int(QDialog* dialog)>;
ModalRunner SetModalRunner(ModalRunner runner);
int RunModal(QDialog* dialog);

class TMainForm : public QMainWindow, public DictionaryMenuHost, public MainWindowHost {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // --- window opening
    // The open child windows of the class named `className` (or of a class
    // derived from it) are looked at in creation order. With AbortIfFound the
    // first is brought to the front and the caller ends with the silent
    // abort; without, every one is brought to the front and the last is
    // returned. When none is open, a new one is made with the owner and shown.
    QWidget* OpenChild(const QString& className, QObject* Owner, bool AbortIfFound);
    // The same search without creating anything; nullptr when none is open.
    QWidget* ShowExisting(const QString& className, bool AbortIfFound);
    // A business form positioned on one document, shown modally; answers the
    // modal result.
    int OpenModalByClass(const QString& className, QObject* Owner, int IdSpatiu, int IdDocument);
    // A form of the class named `className` made with its owner (not shown).
    TFFBaseForm* CreateFormByName(const QString& className, QObject* Owner);

    // --- the tab strip and the open-form list
    void AddMdiTab(QWidget* form);
    void RemoveMdiTab(QWidget* form);
    void RenameMdiTab(QWidget* form);
    void RegisterOpenForm(QWidget* form);
    void UnregisterOpenForm(QWidget* form);
    QList<QPointer<QWidget>> OpenForms() const { return m_openForms; }
    QTabBar* mdiChildrenTabs() const { return m_tabs; }
    QMdiArea* mdiArea() const { return m_mdi; }
    // The child windows in creation order.
    QList<QWidget*> ChildWindows() const;
    QWidget* ActiveChild() const;

    // --- actions
    QList<QAction*> CatalogueActions() const { return m_actions; }
    QAction* CatalogueAction(const QString& name) const;
    // What executing a catalogue action does (errors propagate; the QAction
    // hands them to the exception hook).
    void ExecuteCatalogueAction(const ActionDef& def, QAction* action);
    // Enables the commands on the active child window (run when idle).
    void UpdateDocumentActions();

    // --- errors
    void ApplicationException(const ApplicationError& error);
    void SendErrorReport(const QString& text);
    int LoggedErrorId = 0;
    TFFEroare* ErrorDialog() const { return m_errorDialog; }

    // --- the status message
    QTimer* Timer1() const { return m_timer1; }
    QString VersionText;

    // --- DictionaryHost and MainWindowHost
    QString caption() const override;
    void setCaption(const QString& caption) override;
    QString applicationTitle() const override;
    void setApplicationTitle(const QString& title) override;
    QString statusPanel(int index) const override;
    void setStatusPanel(int index, const QString& text) override;
    void startStatusClearTimer() override;
    QString versionText() const override { return VersionText; }
    QWidget* window() const override { return const_cast<TMainForm*>(this); }
    bool hasChildWindows() const override;
    void openCustomDocument(int idTipDocumentCustom) override;
    bool accountingNoteRequested() const override { return AccountingNoteRequested; }
    int openModalByClass(const QString& className, QObject* owner, int idSpatiu, int idDocument) override
    {
        return OpenModalByClass(className, owner, idSpatiu, idDocument);
    }
    std::optional<int> classRightLevel(const QString& className) const override;
    void reopenConnection() override;
    void sessionRegistered(qint64 spid, int idConnection) override;
    void closeSplash() override;
    void terminateApplication() override;

    // The splash window the dictionary closes at the end of the login.
    void setSplash(QWidget* splash) { m_splash = splash; }
    // Set by the start-up once it has succeeded: only then does the window
    // keep its toolbar layout in Menu.ini when it goes.
    void setStartCompleted(bool completed) { m_startCompleted = completed; }

    // The password-change window of the File menu.
    void ChangePassword();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildStatusBar();
    void buildToolBar();
    void buildActions();
    void connectMenuItems();
    void openReportChooser(QAction* action);
    void runOnActiveBusinessForm(const std::function<void(QObject*)>& step);
    QMdiSubWindow* subWindowOf(QWidget* form) const;
    void activateForm(QWidget* form);
    // Selects the form's tab without the strip's change handler.
    void selectTabOf(QWidget* form);

    QMdiArea* m_mdi = nullptr;
    QTabBar* m_tabs = nullptr;
    QList<QLabel*> m_panels;
    QTimer* m_timer1 = nullptr;
    QTimer* m_idle = nullptr;
    TAboutBox* m_aboutBox = nullptr;
    QToolBar* m_toolBar = nullptr;
    QList<QAction*> m_actions;
    QList<QPointer<QWidget>> m_openForms;
    // The child window last activated.
    QPointer<QWidget> m_lastActivated;
    QPointer<TFFEroare> m_errorDialog;
    QPointer<QWidget> m_splash;
    bool m_startCompleted = false;
    QString m_applicationTitle = QStringLiteral("Porvento");
    ApplicationExceptionHandler m_previousHandler;
};

// The one main window (nullptr before it is made).
TMainForm* MainForm();

} // namespace pv
