#pragma once
// The base of every form that works on a business object.
//
// The form finds the business-object class named by its BOControl among the
// registered classes and either creates its own instance (owned by the form)
// or, when UseSharedBO says so, reuses the process-wide instance of that
// class (owned by the global data module, FormHostSharedOwner). It carries
// the bottom toolbar (Filtreaza, Reciteste, Salveaza, Anuleaza, Inchide,
// Reciteste dic) bound to the object's operations, asks before closing with
// unsaved changes, and offers the main window the operations it calls on the
// active business form.
//
// Descendants put their controls into ClientArea().

#include <QList>

#include "framework/data/FormControl.h"
#include "framework/forms/FBaseForm.h"

class QLabel;
class QToolBar;
class QTimer;

namespace pv::ds {
class DataSet;
}

namespace pv {

class TFBO;
struct TImportField;
using TImportFields = QList<TImportField>;

// The interface through which the main window opens one document in a form
// it has just created.
class IDocumentOpener {
public:
    virtual ~IDocumentOpener() = default;
    virtual void OpenDocumentFromHost(int IdSpatiu, int IdDocument) = 0;
};

// The shared business objects, in the order they were created.
QList<TFBO*> SharedBusinessObjects();

// A tool bar of text buttons named `name` with the actions in order; a null
// entry stands for a separator.
QToolBar* MakeToolBar(QWidget* parent, const QString& name, std::initializer_list<QAction*> actions);
// Names the tool button of an action, for the resources to find.
void NameToolButton(QToolBar* bar, QAction* action, const char* name);

// The Qt key a configured shortcut name stands for (0: none). Keys stored
// as Windows virtual-key codes (below 256) are translated.
int ShortcutKeyOf(const QString& name);
// The text of the key configured under `name`, as hints and captions show it.
QString ShortcutKeyText(const char* name);
int QtKeyFromVirtualKey(int vk);

class TFFBusinessForm : public TFFBaseForm, public IDocumentOpener {
    Q_OBJECT

public:
    explicit TFFBusinessForm(QObject* owner = nullptr);
    ~TFFBusinessForm() override;

    // --- components
    TBOControl* BOControl() const { return m_boControl; }
    QToolBar* ToolBar1() const { return m_toolBar1; }
    QWidget* ClientArea() const { return m_client; }
    QAction* acSalveaza() const { return m_acSalveaza; }
    QAction* acAnuleaza() const { return m_acAnuleaza; }
    QAction* acInchide() const { return m_acInchide; }
    QAction* acReciteste() const { return m_acReciteste; }
    QAction* acFiltreaza() const { return m_acFiltreaza; }
    QAction* acRecDic() const { return m_acRecDic; }

    // The form's business object.
    TFBO* BO = nullptr;

    // --- virtual operations
    virtual void SetShortcutHints();
    virtual bool UseSharedBO();
    virtual bool CanShowAccountingNote();
    virtual bool IsDocumentForm();
    virtual void ShowAccountingNote();
    virtual void OpenDocument(int IdSpatiu, int IdDocument);
    virtual void ShowPostingModel();
    virtual void ShowDocumentMap();
    virtual void ShowAttachments();
    virtual void ImportCSV();
    virtual TImportFields GetImportFields();
    virtual bool SupportsCSVImport();
    // The enabled state of the actions (Salveaza and Anuleaza follow the
    // object's pending changes); run on a timer while the form shows, and
    // after every action.
    virtual void ActionList1Update();
    // The list the form shows while it shows one (its object's master), for
    // the first show's reading and the empty list's hint; nullptr while a
    // document or record is shown, and on forms that are no list.
    virtual ds::DataSet* ShownList() const { return nullptr; }
    // The line under a list that is closed or empty, saying what to do.
    QLabel* ListHint() const { return m_listHint; }

    void OpenDocumentFromHost(int IdSpatiu, int IdDocument) override { OpenDocument(IdSpatiu, IdDocument); }

    // --- handlers
    void FormCreate() override;
    // The first show reads a list that is not open yet, once the window is
    // up (as "Reciteste" does); a list that cannot be read stays empty with
    // its hint.
    void FormShow() override;
    bool FormCloseQuery() override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // Runs each time the form becomes the active window; empty here.
    void FormActivate() override;

    Q_INVOKABLE virtual void acSalveazaExecute();
    Q_INVOKABLE virtual void acAnuleazaExecute();
    Q_INVOKABLE virtual void acInchideExecute();
    Q_INVOKABLE virtual void acRecitesteExecute();
    Q_INVOKABLE virtual void acFiltreazaExecute();
    Q_INVOKABLE virtual void acRecDicExecute();
    // The hint of Filtreaza: the text of the active filter.
    void acFiltreazaHint();
    // "Reciteste dic": reopens the lookup datasets of the form's controls once
    // each, then the object's own dictionaries.
    void ReloadLookups();

    // The edit rule of the business forms: a rights level above 0 and the
    // installation's head-office flag equal to the form's BOControl.
    bool RightsMatch() const;

    // Whether the toolbar is showing (it would show with the form).
    bool ToolBar1Showing() const;

protected:
    // Ends silently (the silent abort) when the action is hidden.
    static void RequireVisible(QAction* action);
    // Runs a configured key: matches `Key` against the key of `name`.
    static bool KeyIs(int Key, const char* name);

    QAction* makeAction(QObject* list, const QString& name, const QString& caption);

private:
    void ReadListOnFirstShow();
    void UpdateListHint();

    QLabel* m_listHint = nullptr;
    bool m_listRead = false;
    TBOControl* m_boControl = nullptr;
    QWidget* m_client = nullptr;
    QToolBar* m_toolBar1 = nullptr;
    QObject* m_actionList1 = nullptr;
    QAction* m_acSalveaza = nullptr;
    QAction* m_acAnuleaza = nullptr;
    QAction* m_acInchide = nullptr;
    QAction* m_acReciteste = nullptr;
    QAction* m_acFiltreaza = nullptr;
    QAction* m_acRecDic = nullptr;
    QTimer* m_updateTimer = nullptr;
};

} // namespace pv
