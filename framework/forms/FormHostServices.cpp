/*
 * Keeps a process-wide list of callback sets, one per owner, through which forms reach the main
 * window. Lookups run from the newest registration back and test the wanted member each time, so a
 * newer set that leaves it empty does not hide an older set that has it. When no set has it, the
 * tab and open-form calls do nothing, while the shared owner and the error hook fall back to a
 * holder object and a message box.
 */
#include "framework/forms/FormHostServices.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QPointer>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"

namespace pv {

namespace {
QList<QPair<const void*, FormHostServices>>& services()
{
    static QList<QPair<const void*, FormHostServices>> list;
    return list;
}

// The most recent registration that has the function.
template <class F>
void callLast(F FormHostServices::*member, QWidget* form)
{
    const auto& list = services();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->second.*member) {
            (it->second.*member)(form);
            return;
        }
}
} // namespace

void RegisterFormHostServices(const void* owner, FormHostServices s)
{
    // Dropping the owner's earlier entry first keeps one entry per owner and moves a repeated
    // registration to the end, where lookups start.
    UnregisterFormHostServices(owner);
    services().append({owner, std::move(s)});
}

void UnregisterFormHostServices(const void* owner)
{
    auto& list = services();
    // Runs backwards so that a removal does not shift the indexes still to be visited.
    for (int i = list.size() - 1; i >= 0; --i)
        if (list[i].first == owner)
            list.removeAt(i);
}

void FormHostAddMdiTab(QWidget* form) { callLast(&FormHostServices::addMdiTab, form); }
void FormHostRemoveMdiTab(QWidget* form) { callLast(&FormHostServices::removeMdiTab, form); }
void FormHostRenameMdiTab(QWidget* form) { callLast(&FormHostServices::renameMdiTab, form); }
void FormHostRegisterOpenForm(QWidget* form) { callLast(&FormHostServices::registerOpenForm, form); }
void FormHostUnregisterOpenForm(QWidget* form) { callLast(&FormHostServices::unregisterOpenForm, form); }
void FormHostActivateMdiTab(QWidget* form) { callLast(&FormHostServices::activateMdiTab, form); }

QObject* FormHostSharedOwner()
{
    const auto& list = services();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->second.sharedOwner)
            return it->second.sharedOwner;
    // Freed with the application object.
    static QPointer<QObject> holder;
    // The QPointer turns null once the application object has deleted the holder, so a later call
    // makes a new one.
    if (!holder) {
        holder = new QObject(QCoreApplication::instance());
        holder->setObjectName(QStringLiteral("SharedBusinessObjects"));
    }
    return holder;
}

void FormHostHandleError(std::exception_ptr error)
{
    if (!error)
        return;
    // This rethrow only sorts out EAbort. Other errors fall through with the pointer intact, so
    // the hook can still rethrow them with their own type.
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    const auto& list = services();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->second.handleError) {
            it->second.handleError(error);
            return;
        }
    try {
        std::rethrow_exception(error);
    } catch (const EQivException& e) {
        ShowMessage(e.message(), MessageKind::Error);
    } catch (const std::exception& e) {
        ShowMessage(QString::fromUtf8(e.what()), MessageKind::Error);
    } catch (...) {
        ShowMessage(QStringLiteral("Unknown error"), MessageKind::Error);
    }
}

} // namespace pv
