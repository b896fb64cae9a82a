#pragma once
// Opening the generic viewers and pickers on a dataset, and running any of
// this folder's dialogs modally.
//
// Every modal show of these dialogs goes through RunModal. The program
// runs them with exec(); tests install a modal hook that answers a dialog
// through its objects instead of waiting on it:
//
//   pv::ScopedModalHook hook([](QDialog& d) { d.findChild<QPushButton*>("btnOK")->click();
//                                             return d.result(); });

#include <QDialog>
#include <functional>

namespace pv {

using ModalHook = std::function<int(QDialog& dialog)>;

// Installs a hook (an empty one restores exec()); returns the previous.
ModalHook SetModalHook(ModalHook hook);
// Shows the dialog modally (or hands it to the hook) and returns its result.
int RunModal(QDialog& dialog);

class ScopedModalHook {
public:
    explicit ScopedModalHook(ModalHook hook) : m_previous(SetModalHook(std::move(hook))) {}
    ~ScopedModalHook() { SetModalHook(std::move(m_previous)); }
    ScopedModalHook(const ScopedModalHook&) = delete;
    ScopedModalHook& operator=(const ScopedModalHook&) = delete;
private:
    ModalHook m_previous;
};

} // namespace pv
