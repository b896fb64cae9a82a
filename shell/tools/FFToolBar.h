#pragma once
// The editor of the user's own toolbar ("Proprietati bara de meniuri"): "Toate meniurile"
// lists the captions of the main window's visible commands, "Meniurile mele" the
// user's toolbar rows (the global data module's ToolBar, _CustomMenu).
// ">>" (or a double click, or Enter, on a command) adds the chosen command,
// "<<" (or Delete in the user's list) removes the current row; the box
// above all commands keeps those whose caption holds what is typed; OK
// writes the rows and reopens them (the main window's toolbar shows them),
// Cancel drops the changes.
//
// ShowUserToolBar puts the rows on the main window as buttons, each
// running its command by name.

#include "framework/forms/FBaseForm.h"

class QLineEdit;
class QListWidget;
class QMainWindow;
class QPushButton;

namespace pv {

class TQivClientDataSet;

class TFFToolBar : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFToolBar(QObject* owner = nullptr);

    QLineEdit* edtCauta = nullptr;
    QListWidget* lbAllMenus = nullptr;
    QListWidget* lbMyMenus = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The rows edited (FBCommon's ToolBar unless a caller sets another).
    TQivClientDataSet* Rows = nullptr;

    void AddClick();
    void RemoveClick();
    void OKClick();
    void CancelClick();
    void RefreshMyMenus();

    void FormCreate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the rows of the user's toolbar on the main window (a toolbar named
// "UserToolBar"); rows whose command does not exist are left out. A long
// menu shows as one drop-down button per category of the commands (the
// catalogue's categories), each listing its commands in the rows' order.
void ShowUserToolBar(QMainWindow* main, TQivClientDataSet* rows);

// Appends to the user's toolbar rows every command of the catalogue that
// opens a screen, stands on `main` and is not hidden from the user by his
// rights, in the catalogue's order (so by category); answers how many.
int FillCustomMenuFromCatalogue(TQivClientDataSet* rows, QMainWindow* main);

} // namespace pv
