#pragma once
// The ancestor of the program's forms (all but the main window and a few
// stand-alone dialogs).
//
// A form made from this class gets, without code of its own:
// - a rights level and a head-office flag from whoever created it (an
//   action of the main window, another form, a business object), and one
//   rule that makes its data-aware controls editable or read-only
//   (SetEditable);
// - translated captions and a tab order computed from the positions of its
//   controls;
// - every action with a handler executed under an hourglass, disabled while
//   it runs, and written to the event log; a hidden or disabled action does
//   nothing, so a shortcut key cannot run what the rights have hidden;
// - its position, grid column layouts and splitter positions kept per user
//   and screen size (TFBSaveForm);
// - grids that sort on a title click, search with Shift and a title click,
//   show their dataset with Ctrl+D and export on a right click;
// - as an MDI child, a tab on the main window and an entry in the list of
//   open forms (FormHostServices).
//
// Forms are made in two phases, like business objects: the constructor
// builds the widgets and actions (the form's "resource"), then Construct()
// runs the creation handler FormCreate, in which the virtual operations of
// the most derived class apply. CreateForm<T>, CreateFormKeepStyle<T> and
// CreateFormStyled<T> do both; so does the class registry (ClassRegistry.h)
// for forms created by class name.
//
// Action handlers: an action owned by the form (a QAction child, found
// recursively) gets its handler either from SetActionHandler or, by name, from
// an invokable method of the form called <action name>Execute() (the way the
// resources bind handlers). Descendants do not connect triggered() themselves.
//
// The owner is a QObject that need not be a widget (a QAction, a business
// object). A widget owner becomes the Qt parent (the form stays a window of
// its own); the form is freed with its owner in every case.

#include <QAbstractItemView>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <memory>

#include "framework/forms/FormHelp.h"

class QAction;
class QKeyEvent;
class QMenu;
class QTimer;

namespace pv::ds {
class DataSet;
}

namespace pv {

class TFBO;
class TFBSaveForm;

enum class TFormStyle { fsNormal, fsMDIChild };
enum class TCloseAction { caNone, caHide, caFree };

// Whether the next form loads its saved position (see LoadFormPosition).
extern bool LoadLayoutFlag;

class TFFBaseForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int RightsLevel READ rightsLevelValue)
    Q_PROPERTY(bool HeadOffice READ headOfficeValue)
    // For the form resources: the caption, and whether the design is an MDI
    // child (DesignFormStyle).
    Q_PROPERTY(QString Caption READ windowTitle WRITE setWindowTitle)
    Q_PROPERTY(bool MDIChild READ designMdiChild WRITE setDesignMdiChild)

public:
    explicit TFFBaseForm(QObject* owner = nullptr);
    ~TFFBaseForm() override;

    // Applies the resources not applied yet (those of a kind, see
    // Resource.h), then runs the creation handler (once). The creation
    // helpers call it.
    void Construct();
    bool IsConstructed() const { return m_constructed; }

    // The construction variants, to be set between the constructor and
    // Construct (the helpers below do it).
    void PrepareKeepStyle(bool KeepDesignStyle);
    void PrepareStyled(TFormStyle Style, bool SaveLayoutArg);

    // The component that created the form (an action, a form, a business
    // object), nullptr for none.
    QObject* Owner() const { return m_owner; }

    TFormStyle FormStyle() const { return m_formStyle; }
    // The style the form's own design asks for (descendants set it in their
    // constructor).
    TFormStyle DesignFormStyle = TFormStyle::fsNormal;

    // --- fields
    bool FirstShowDone = false;
    bool GridsHooked = false;
    QString UserIdText;
    QWidget* LayoutControl = nullptr;
    TFBSaveForm* LayoutModule = nullptr;
    int SearchColumn = -1;
    bool SaveLayout = true;
    bool SortOnTitleClick = true;
    bool SkipAutoTabOrder = false;
    int RightsLevel = 0;
    // Set before construction by whoever opens the form for a document's
    // key (the document map, a report, a note's links): the user's level on
    // the document's kind, which then replaces the level of the owner.
    std::optional<int> KindRightsLevel;
    bool HeadOffice = false;
    bool CreatedStyled = false;
    bool CreatedKeepStyle = false;
    // The form's design runs its creation handler inside the base
    // construction (the business forms): made by CreateFormStyled with
    // SaveLayout off, such a form does not load its saved position either;
    // every other form loads it and only skips saving it.
    bool OldCreateOrder = false;

    bool designMdiChild() const { return DesignFormStyle == TFormStyle::fsMDIChild; }
    void setDesignMdiChild(bool b) { DesignFormStyle = b ? TFormStyle::fsMDIChild : TFormStyle::fsNormal; }

    int rightsLevelValue() const { return RightsLevel; }
    bool headOfficeValue() const { return HeadOffice; }

    // --- virtual operations
    // Called first by FormKeyDown with the key code (may clear it).
    virtual void BeforeKeyDown(int& Key);
    // Focus highlighting of the data controls and captioned groups, and the
    // keys that open a lookup combo's list.
    virtual void HookDataControls();
    virtual void ReplaceDateEdits();
    virtual void LoadFormPosition();
    virtual void LoadGridLayouts();
    virtual void SaveFormPosition();
    virtual void SaveGridLayouts();
    // Applies RightsLevel and HeadOffice to the form; empty in the base.
    virtual void ApplyRights();
    // False leaves that grid out of layout loading and saving.
    virtual bool KeepGridEhLayout(QWidget* Grid);
    virtual TFormStyle GetFormStyle();
    // Makes the data-aware controls of Container editable or read-only; a
    // control whose Tag is not 0 is never changed.
    virtual void SetEditable(QWidget* Container, bool Editable);

    // --- handlers of the form's life (descendants extend them and call the
    // base)
    virtual void FormCreate();
    virtual void FormShow();
    // False keeps the form open.
    virtual bool FormCloseQuery();
    virtual void FormClose(TCloseAction& Action);
    // Runs once, before the form is destroyed, while every descendant's part
    // of it still exists (see BeforeDestruction).
    virtual void FormDestroy();
    // Runs each time the form becomes the active window: a window of its own
    // activated, or the main window's child window switched to it. Empty
    // here.
    virtual void FormActivate();
    // Key is set to 0 when a handler used the key.
    virtual void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    // Runs FormKeyDown for a key press; true when the key was used.
    bool HandleKeyPress(int Key, Qt::KeyboardModifiers Shift);
    // A key pressed in one of the form's grids, after the form's own keys
    // (the grid's key handler); true when the key was used. Empty here.
    virtual bool GridKeyDown(QWidget* Grid, int Key, Qt::KeyboardModifiers Shift);

    // The form became the active window: its tab on the main window is
    // selected and FormActivate runs (its errors shown to the user).
    void ActivateForm();

    // Asks the close question (FormCloseQuery) without closing; false when
    // the form refuses (a silent abort refuses too).
    bool CloseQuery();
    // Closes a form whose close question was already answered yes, without
    // asking it again; false when the form stays open.
    bool CloseAfterQuery();
    // Runs FormDestroy, once. Every way a form is freed calls it first: a
    // close that frees the form, a deferred delete, the end of its owner,
    // the main window ending; a form deleted directly (a modal form on the
    // stack or in a unique_ptr) runs it from its destructor, where only the
    // base part of the form is left, unless the deleter calls it
    // (FormDeleter).
    void BeforeDestruction();
    bool DestructionStarted() const { return m_destroyed; }

    // --- actions
    void SetActionHandler(QAction* Action, std::function<void()> Handler);
    // The hooked handler of an action (what ExecuteActionLogged calls).
    void ExecuteActionLogged(QAction* Action);
    // Executes an action as a key or a button would: through the hook, so
    // visibility, the enabled state and the log apply.
    static void ExecuteAction(QAction* Action);
    // The action named `name` owned by the form (recursively), or nullptr.
    QAction* FindAction(const QString& name) const;
    int HookedActionCount() const { return int(SavedActionHandlers.size()); }

    // --- rights and layout
    void InitRightsLevel();
    void EnsureLayoutTables();
    // The layout keys (see TFBSaveForm).
    QString FormLayoutKey() const;
    QString SplitterLayoutKey(QWidget* Splitter, const QString& FramePart) const;
    QString GridLayoutKey(const QString& FramePart) const;

    // --- help (FormHelp.h)
    // F1: the form's help document.
    Q_INVOKABLE void OpenHelpDocument();
    // "Vezi obiecte SQL" (true) and "Ajutor controale" (false).
    Q_INVOKABLE void ShowFormDescription(bool ShowModal);
    QList<THelpButtons> HelpButtons;

    // --- grids
    // Installs the grid hooks once (GridsHooked).
    void HookGrids();
    // The right-click export of a grid: asks for the file, writes it, opens
    // it as a document. `ProposedName` is the file name the dialog offers.
    void ExportGridToExcel(QWidget* Grid, const QString& ProposedName = QString());
    // A title click: sorts by the column (SortOnTitleClick), and with Shift
    // searches it.
    void GridTitleClick(QWidget* Grid, int Column, Qt::KeyboardModifiers Shift);
    // Ctrl+D in a grid: its dataset in the dataset viewer, which registers
    // itself here.
    static void SetShowDataSetHandler(std::function<void(ds::DataSet*)> handler);
    void ShowGridDataSet(QWidget* Grid);
    // The text export of a grid: the visible columns' titles, then one line
    // per row of their shown texts, each followed by a TAB, lines ending in
    // CR LF.
    static QString GridExportText(QWidget* Grid);
    // Shift + title click: asks a text and moves to the first row whose
    // column begins with it.
    void SearchGridColumn(QWidget* Grid, int Column);
    void Export1Click();
    QMenu* popExcel() const { return m_popExcel; }
    QAction* Export1() const { return m_export1; }
    // The file asked by the export (tests answer it without a window).
    using FileQuestion = std::function<QString(QWidget* parent, const QString& caption)>;
    static void SetSaveFileQuestion(FileQuestion question);
    // The text asked by the column search (tests answer it).
    using TextQuestion = std::function<bool(const QString& caption, const QString& prompt, QString& value)>;
    static void SetTextQuestion(TextQuestion question);
    // Opens a file with the desktop's opener for documents (never runs it as a
    // program); tests replace it.
    using DocumentOpener = std::function<void(const QString& fileName)>;
    static void SetDocumentOpener(DocumentOpener opener);
    static void OpenDocumentFile(const QString& fileName);
    // The file chosen in an open dialog that starts in `dir` (empty: none
    // chosen); tests answer it without a window.
    using OpenFileQuestion = std::function<QString(QWidget* parent, const QString& dir)>;
    static void SetOpenFileQuestion(OpenFileQuestion question);
    QString AskOpenFileName(const QString& dir, const QString& filter = QString());
    // The file chosen in a save dialog (empty: none chosen); answered by
    // the save question tests install (SetSaveFileQuestion).
    QString AskSaveFileName(const QString& caption, const QString& filter = QString());

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Escape closes through the close question instead of rejecting.
    void keyPressEvent(QKeyEvent* event) override;

    // Handlers of the actions, in hook order.
    QList<std::function<void()>> SavedActionHandlers;

private:
    void hookActions();
    void doSetEditable(QWidget* Container, bool Editable, bool isRoot);
    void setLeafEditable(QWidget* Control, bool Editable);
    void updateFocusHighlight(QWidget* focused);
    bool lookupComboKey(QWidget* combo, QKeyEvent* key);

    QPointer<QObject> m_owner;
    TFormStyle m_formStyle = TFormStyle::fsNormal;
    TFormStyle m_preparedStyle = TFormStyle::fsNormal;
    bool m_constructed = false;
    bool m_keepDesignStyle = false;
    bool m_destroyed = false;
    // FormCreate ran to its end.
    bool m_created = false;
    // The close question was answered already (CloseAfterQuery).
    bool m_closeAgreed = false;
    // The saved position waits for the form's frame in the main window.
    bool m_positionPending = false;
    QHash<QAction*, std::function<void()>> m_explicitHandlers;
    QMenu* m_popExcel = nullptr;
    QAction* m_export1 = nullptr;
    QTimer* m_timerVisual = nullptr;
    QList<QPointer<QAbstractItemView>> m_hookedGrids;
    QList<QPointer<QWidget>> m_highlighted;
    QList<QPointer<QWidget>> m_lookupCombos;
    QMetaObject::Connection m_focusLink;
    // Key preview: the last key event seen and the widget it went to.
    const QEvent* m_lastKeyEvent = nullptr;
    QPointer<QObject> m_lastKeyTarget;
};

// Frees a form the way its owner would: FormDestroy first, then the
// object. For unique_ptr<Form, FormDeleter>.
struct FormDeleter {
    void operator()(TFFBaseForm* form) const
    {
        if (!form)
            return;
        form->BeforeDestruction();
        delete form;
    }
};
template <class T>
using FormPtr = std::unique_ptr<T, FormDeleter>;

// Makes a form of class T, runs `prepare` on it, then its creation
// handler; the form is freed when either fails.
template <class T, class Prepare>
T* CreateFormPrepared(QObject* owner, Prepare prepare)
{
    auto* f = new T(owner);
    try {
        prepare(*f);
        f->Construct();
    } catch (...) {
        delete f;
        throw;
    }
    return f;
}

// Makes a form of class T with its creation handler run.
template <class T>
T* CreateForm(QObject* owner = nullptr)
{
    return CreateFormPrepared<T>(owner, [](T&) {});
}

template <class T>
T* CreateFormKeepStyle(QObject* owner, bool KeepDesignStyle)
{
    return CreateFormPrepared<T>(owner, [&](T& f) { f.PrepareKeepStyle(KeepDesignStyle); });
}

template <class T>
T* CreateFormStyled(QObject* owner, TFormStyle Style, bool SaveLayout)
{
    return CreateFormPrepared<T>(owner, [&](T& f) { f.PrepareStyled(Style, SaveLayout); });
}

// The Tag of a control (its "Tag" property; 0 when it has none).
int ControlTag(const QObject* control);
void SetControlTag(QObject* control, int tag);

// Runs one step of a form's own command: a silent abort, or an error (which
// goes to the program's exception hook, FormHostHandleError), answers false;
// success answers true.
bool RunShowingErrors(const std::function<void()>& step);

} // namespace pv
