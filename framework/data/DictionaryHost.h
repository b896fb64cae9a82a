#pragma once
// What the global dictionary needs of the windows around it, reached
// without including the shell: the main window (caption, status panels, its
// actions and menus, its child windows), the connection's reopening and the
// login and location windows. The main window implements DictionaryHost;
// the login, password and location windows register their functions in
// LoginPrompt. Tests give their own of both.

#include <QList>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace pv {

class TFBODictionary;

// Rights keys and categories of the main window's actions are dynamic
// properties of the QAction: "Tag" (int; -1 = never governed by rights) and
// "Category" (text; "File", "Window" and "Help" are never governed).
int ActionTag(const QAction* action);
QString ActionCategory(const QAction* action);
void SetActionTagAndCategory(QAction* action, int tag, const QString& category);

class DictionaryHost {
public:
    virtual ~DictionaryHost() = default;

    virtual QString caption() const { return m_caption; }
    virtual void setCaption(const QString& caption) { m_caption = caption; }
    virtual QString applicationTitle() const { return m_title; }
    virtual void setApplicationTitle(const QString& title) { m_title = title; }
    virtual QString statusPanel(int index) const;
    virtual void setStatusPanel(int index, const QString& text);
    // Starts the timer that clears the message panel.
    virtual void startStatusClearTimer() {}
    virtual QString versionText() const { return QString(); }

    // The main window: it owns the actions and menus (found by name).
    virtual QWidget* window() const { return nullptr; }
    // The actions the rights govern: those owned directly by the window.
    virtual QList<QAction*> actions() const;
    // The top-level menus of the main menu, in order.
    virtual QList<QMenu*> mainMenus() const;
    // The File menu ("File1"), where recent commands are added.
    virtual QMenu* fileMenu() const;
    virtual bool hasChildWindows() const { return false; }
    // Opens the screen of a user-defined document kind.
    virtual void openCustomDocument(int idTipDocumentCustom) { (void)idTipDocumentCustom; }
    // The accounting-note command asked for the note (notes marked not to
    // be shown are shown then).
    virtual bool accountingNoteRequested() const { return false; }

    // Closes and opens the program's connection (a new server session);
    // throws when it cannot.
    virtual void reopenConnection() {}
    // The program's session figures were re-read (the session query).
    virtual void sessionRegistered(qint64 spid, int idConnection) { (void)spid; (void)idConnection; }
    virtual void closeSplash() {}
    // Ends the program once the start-up returns (no message loop).
    virtual void terminateApplication() { m_terminated = true; }
    bool terminated() const { return m_terminated; }

private:
    QString m_caption, m_title;
    QString m_panels[8];
    bool m_terminated = false;
};

DictionaryHost* dictionaryHost();
void setDictionaryHost(DictionaryHost* host);

// The windows of the login. Each function is optional; a missing login
// window counts as a login window closed without OK.
struct LoginPrompt {
    // Shows the login window; false when it was closed without OK.
    std::function<bool(QString& userName, QString& password)> ask;
    // Clears the password edit after a failed attempt.
    std::function<void()> clearPassword;
    // A user without a password must choose one: the new password, or an
    // empty text when the window was cancelled.
    std::function<QString(const QString& userName)> chooseNewPassword;
    // The location chooser over the dictionary's Fake, Locatii,
    // ExercitiuFinanciar and AlegeLuna; true for OK.
    std::function<bool(TFBODictionary& dictionary)> chooseLocation;
};

void SetLoginPrompt(LoginPrompt prompt);
const LoginPrompt& loginPrompt();

// The operating-system account of the user running the program; tests
// replace it (an empty function restores the real one).
void SetOperatingSystemAccountSource(std::function<QString()> source);
QString OperatingSystemAccount();

} // namespace pv
