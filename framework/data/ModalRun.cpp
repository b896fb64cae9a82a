/*
 * Sends a modal dialog to the one installed hook, shown non-modally and with its result reset to
 * 0, or to exec() without a hook.
 */
#include "framework/data/ModalRun.h"

namespace pv {

namespace {
ModalHook& modalHook()
{
    static ModalHook hook;
    return hook;
}
} // namespace

ModalHook SetModalHook(ModalHook hook)
{
    ModalHook previous = std::move(modalHook());
    modalHook() = std::move(hook);
    return previous;
}

int RunModal(QDialog& dialog)
{
    if (const ModalHook& hook = modalHook()) {
        dialog.setResult(0);
        dialog.show();
        return hook(dialog);
    }
    return dialog.exec();
}

} // namespace pv
