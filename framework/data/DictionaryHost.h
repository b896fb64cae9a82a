#pragma once
// What the global dictionary needs of the windows around it, reached
// without including the shell: the main window (caption, status panels, the
// work on its commands and menus, its child windows), the connection's
// reopening and the login and location windows. The main window implements
// DictionaryHost (through the shell's DictionaryMenuHost);
// the login, password and location windows register their functions in
// LoginPrompt. Tests give their own of both.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QObject;
class QWidget;

namespace pv::ds {
class DataSet;
}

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
    virtual bool hasChildWindows() const { return false; }
    // Opens the screen of a user-defined document kind.
    virtual void openCustomDocument(int idTipDocumentCustom) { (void)idTipDocumentCustom; }
    // The accounting-note command asked for the note (notes marked not to
    // be shown are shown then).
    virtual bool accountingNoteRequested() const { return false; }

    // --- windows the document services open
    // Opens the registered form class `className` modally for a document
    // and returns its modal result. Without a main window nothing opens (0).
    virtual int openModalByClass(const QString& className, QObject* owner, int idSpatiu, int idDocument)
    {
        (void)className;
        (void)owner;
        (void)idSpatiu;
        (void)idDocument;
        return 0;
    }
    // The user's level on the windows of a form class (see
    // ClassRightLevel): nothing when no right governs it.
    virtual std::optional<int> classRightLevel(const QString& className) const
    {
        (void)className;
        return std::nullopt;
    }
    // The picker over `rows` (OK and Cancel); true when the user chose its
    // current row. Without a window there is nobody to choose: false.
    virtual bool pickRow(ds::DataSet* rows, QObject* owner, const QString& caption)
    {
        (void)rows;
        (void)owner;
        (void)caption;
        return false;
    }
    // Shows `rows` in the modal grid viewer.
    virtual void showRows(ds::DataSet* rows, const QString& caption) { (void)rows; (void)caption; }
    // Opens the toolbar rows of the user (the global data module's ToolBar)
    // on its last row. Without the data module there are none.
    virtual void openUserToolBar(int idPersoana) { (void)idPersoana; }

    // --- the main window's commands and menus
    // The dictionary decides from the rights, the settings and the menu
    // tables what shows and what is remembered; the shell's host
    // (DictionaryMenuHost) does it on the window's actions and menus. A host
    // without a main window has no commands: these do nothing.
    //
    // A command (action) of the main window by name; nullptr when none.
    virtual QAction* findCommand(const QString& name) const { (void)name; return nullptr; }
    // A command or another named item of the main window (a tool bar).
    virtual QObject* findMenuItem(const QString& name) const { (void)name; return nullptr; }
    // Shows or hides the command `name`, if there is one.
    virtual void setCommandVisible(const QString& name, bool visible) { (void)name; (void)visible; }
    // Shows or hides the item `name` (a command or a widget), if there is one.
    virtual void setMenuItemVisible(const QString& name, bool visible) { (void)name; (void)visible; }
    // Hides and disables every command: nobody is logged in.
    virtual void lockDownCommands() {}
    // The commands that rights govern (those of the window with a tag other
    // than -1 and a category other than File, Window and Help) are shown or
    // hidden as `visibility` answers for their tag; no answer leaves one as
    // it is.
    virtual void applyCommandRights(const std::function<std::optional<bool>(int tag)>& visibility) { (void)visibility; }
    // Hides every menu that shows nothing but separators.
    virtual void hideEmptyMenus() {}
    // Hides every command and menu of the window for which `hidden` answers
    // true, given its caption as written and its tag.
    virtual void hideMenuItems(const std::function<bool(const QString& caption, int tag)>& hidden) { (void)hidden; }
    // The captions of the commands a user can reach (visible, enabled, not a
    // menu or a separator).
    virtual QStringList commandCaptions() const { return {}; }
    // Adds to the File menu, in order, an item for each command named (the
    // commands used last, as remembered; captions translated).
    virtual void addRecentCommands(const QStringList& names) { (void)names; }
    // Adds to the File menu an item for a command just used, unless it has one.
    virtual void addRecentCommand(QAction* command) { (void)command; }
    // Calls `used` whenever a command of the window runs (not menus,
    // separators, unnamed commands, the File menu's own recent items or
    // those named in `excluded`), for as long as `context` lives.
    virtual void watchCommandUse(QObject* context, const QStringList& excluded, std::function<void(QAction*)> used)
    {
        (void)context;
        (void)excluded;
        (void)used;
    }
    // A command for a user-defined document kind; it opens the kind's screen
    // (openCustomDocument) and no right governs it. A kind that has its
    // command already keeps it, under the caption given.
    virtual void addCustomDocumentCommand(int idTipDocumentCustom, const QString& caption)
    {
        (void)idTipDocumentCustom;
        (void)caption;
    }
    // The kind's command goes with the kind (nothing when it has none).
    virtual void removeCustomDocumentCommand(int idTipDocumentCustom) { (void)idTipDocumentCustom; }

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
