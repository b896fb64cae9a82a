#pragma once
// What the ledger's tree pickers (accounts, cost centres) share: a modal,
// borderless dialog over a caller's dataset shown as a tree, two search
// boxes that call the caller's locate routines, "Renunta" (Esc) and
// "Adauga" (the default button). The arrow keys typed in a search box move
// in the tree; a double click in the tree chooses when "Adauga" is enabled;
// closing hides the dialog, so the caller creates it once and reuses it.

#include <QString>
#include <functional>

#include "framework/forms/FBaseForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pv::ds {
class DataSet;
}
namespace pv::wdg {
class DataSource;
class TDTClientTree;
} // namespace pv::wdg

namespace pv {

class TFFTreePicker : public TFFBaseForm {
    Q_OBJECT
public:
    // A caller's search: the whole text of the box and the picker's dataset.
    using TLocateEvent = std::function<void(const QString& Text, ds::DataSet* DataSet)>;

    explicit TFFTreePicker(QObject* owner = nullptr);

    wdg::DataSource* DataSource1 = nullptr;
    wdg::TDTClientTree* DTClientTree1 = nullptr;
    QLabel* lbLocalizare = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* btnRenunta = nullptr;
    QPushButton* btnAdauga = nullptr;

    // The dataset the tree shows (nullptr: none).
    ds::DataSet* DataSet() const;
    // Whether the current record may be chosen; every record in the base.
    virtual bool CanChoose() const;
    // Enables "Adauga" by CanChoose.
    void UpdateAddEnabled();
    // Chooses the current record (closes with OK) when "Adauga" is enabled.
    void Choose();
    // A double click in the tree.
    void TreeDoubleClicked();

    void FormShow() override;
    void FormClose(TCloseAction& Action) override;
    void done(int r) override;

protected:
    // The routine a box calls when its text changes (empty: nothing).
    virtual void Edit1Changed(const QString& Text) = 0;
    virtual void Edit2Changed(const QString& Text) = 0;
    // A key pressed in a search box, after the arrow keys; true when used.
    virtual bool SearchBoxKey(QLineEdit* Box, int Key, Qt::KeyboardModifiers Modifiers);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
};

} // namespace pv
