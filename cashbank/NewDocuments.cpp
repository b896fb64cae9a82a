/*
 * Opens a form modally, by its class when the action is empty and through the main action
 * otherwise, while a local context holds the preset values, then hands back the documents that
 * context recorded.
 */
#include "cashbank/NewDocuments.h"

#include "framework/data/AllocationPreset.h"
#include "framework/data/DictionaryHost.h"
#include "framework/data/QivError.h"

namespace pv::cashbank {

QList<int> OpenNewDocuments(QObject* owner, const QString& formClass, const QString& action,
                            const payments::NewDocumentValues& values)
{
    payments::NewDocumentContext ctx;
    ctx.values = values;
    if (action.isEmpty()) {
        if (DictionaryHost* host = dictionaryHost())
            host->openModalByClass(formClass, owner, -10000, 0);
    } else if (!RunMainAction(action)) {
        RaiseError(QStringLiteral("Nu exista initializata forma!"));
    }
    return ctx.SavedDocuments();
}

} // namespace pv::cashbank
