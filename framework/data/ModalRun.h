#pragma once
// Running a dialog modally. The program runs dialogs with exec(); tests
// install a modal hook that answers a dialog through its objects instead
// of waiting on it (the dialog is shown non-modally first):
//
//   pv::ScopedModalHook hook([](QDialog& d) {
//       d.findChild<QPushButton*>("btnOK")->click(); return d.result(); });
//
// Every layer opens its modal windows through RunModal, the dictionary's
// windows opened by class name among them.

#include <QDialog>
#include <functional>

namespace pv {

using ModalHook = std::function<int(QDialog& dialog)>;

// Installs a hook (an empty one restores exec()); returns the previous.
ModalHook SetModalHook(ModalHook hook);
// Shows the dialog modally (or shows it and hands it to the hook) and
// returns its result.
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
