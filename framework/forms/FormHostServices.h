#pragma once
// What the forms need of the main window, reached without including the
// shell: the tabs of the MDI children and the list of open forms. The main
// window registers its functions when it is created; until then (and in
// tests that do not register any) every call does nothing.
//
// The owner of the shared business objects is the global data module; it
// may register itself as `sharedOwner`. Without one, the shared objects are
// kept by a process-wide holder and freed with it at exit.

#include <QObject>
#include <exception>
#include <functional>

class QWidget;

namespace pv {

struct FormHostServices {
    std::function<void(QWidget* form)> addMdiTab;
    std::function<void(QWidget* form)> removeMdiTab;
    // The form's tab shows the form's current caption.
    std::function<void(QWidget* form)> renameMdiTab;
    std::function<void(QWidget* form)> registerOpenForm;
    std::function<void(QWidget* form)> unregisterOpenForm;
    // The main window's MDI tab strip selects the tab of this form.
    std::function<void(QWidget* form)> activateMdiTab;
    // The program's exception hook: an error that a form's command raised
    // (its actions, its save and close questions, its editors) is handed
    // here like any error escaping an event handler.
    std::function<void(std::exception_ptr error)> handleError;
    // Owner of the shared business objects.
    QObject* sharedOwner = nullptr;
};

void RegisterFormHostServices(const void* owner, FormHostServices services);
void UnregisterFormHostServices(const void* owner);

void FormHostAddMdiTab(QWidget* form);
void FormHostRemoveMdiTab(QWidget* form);
// A form whose caption changed asks for it on its tab (the tab keeps the
// caption the form had when it opened until then).
void FormHostRenameMdiTab(QWidget* form);
void FormHostRegisterOpenForm(QWidget* form);
void FormHostUnregisterOpenForm(QWidget* form);
void FormHostActivateMdiTab(QWidget* form);
QObject* FormHostSharedOwner();
// Hands an error of a form's command to the program's exception hook. A
// silent abort is dropped. Without a registered hook (no main window) the
// error's text is shown in the standard error box.
void FormHostHandleError(std::exception_ptr error);

} // namespace pv
