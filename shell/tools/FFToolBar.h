#pragma once
// The editor of the user's own toolbar ("Proprietati bara de meniuri"): "Toate meniurile"
// lists the captions of the main window's visible commands, "Meniurile mele" the
// user's toolbar rows (the global data module's ToolBar, _CustomMenu).
// ">>" adds the chosen command, "<<" removes the current row; OK writes the
// rows and reopens them (the main window's toolbar shows them), Cancel drops
// the changes.
//
// ShowUserToolBar puts the rows on the main window as buttons, each
// running its command by name.

#include "framework/forms/FBaseForm.h"

class QListWidget;
class QMainWindow;
class QPushButton;

namespace pv {

class TQivClientDataSet;

class TFFToolBar : public TFFBaseForm {
    Q_OBJECT
public:
    explicit TFFToolBar(QObject* owner = nullptr);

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
};

// Shows the rows of the user's toolbar on the main window (a toolbar named
// "UserToolBar"); rows whose command does not exist are left out.
void ShowUserToolBar(QMainWindow* main, TQivClientDataSet* rows);

} // namespace pv
