/*
 * Opens a screen through the main window's command and moves its list to a given record. The
 * command is triggered as if the user had chosen it, the resulting form is found among the
 * application's widgets by its owner, and the list is opened if need be and positioned.
 */
#include "ledger/LedgerForms.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

#include <QAction>
#include <QApplication>

#include "framework/data/BOMaster.h"
#include "framework/data/BOMasterDetail.h"
#include "framework/data/DictionaryHost.h"
#include "framework/forms/FBusinessForm.h"
#include "framework/forms/FormHelp.h"
#include "platform/dataset/DataSet.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DataSource.h"

namespace pv::ledger {

TFFBusinessForm* OpenScreenOn(const QString& action, const QString& keyField, const QVariant& key)
{
    DictionaryHost* host = dictionaryHost();
    QAction* command = host ? host->findCommand(action) : nullptr;
    if (!command)
        return nullptr;
    command->trigger();
    // The screen a command opens is owned by the command.
    TFFBusinessForm* screen = nullptr;
    // A screen already being destroyed is passed over, since it may still be listed while its
    // replacement opens. If several match, the last one found is used.
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<TFFBusinessForm*>(w); f && f->Owner() == command && !f->DestructionStarted())
            screen = f;
    // Without a key or a business object there is nothing to position, but the screen is still the
    // answer.
    if (!screen || key.isNull() || !screen->BO)
        return screen;
    ds::DataSet* list = nullptr;
    if (auto* md = qobject_cast<TFBOMasterDetail*>(screen->BO)) {
        list = md->Master();
        if (!list->isActive())
            list->open();
        // The list may be moved although the screen shows a document.
        const bool allowed = md->ScrollAllowed;
        md->ScrollAllowed = true;
        try {
            list->locate(keyField, key);
        } catch (...) {
            // The flag is put back on failure too, or the list would stay free to move after the
            // error.
            md->ScrollAllowed = allowed;
            throw;
        }
        md->ScrollAllowed = allowed;
        // Brings the details in line with the row the list now stands on.
        md->SyncMasterDetail();
    } else if (auto* m = qobject_cast<TFBOMaster*>(screen->BO)) {
        list = m->Master();
        if (!list->isActive())
            list->open();
        // The result of locate is not looked at, so a returned screen does not prove that the
        // record was found.
        list->locate(keyField, key);
    }
    return screen;
}

} // namespace pv::ledger
