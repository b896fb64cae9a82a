#include "ledger/notes/NoteViewerSlot.h"

#include <QDialog>

#include "framework/data/ClassRegistry.h"
#include "framework/data/QivError.h"

namespace pv {

QDialog* KeptNoteViewer(QObject* owner, QPointer<QDialog>& kept)
{
    if (!kept) {
        kept = qobject_cast<QDialog*>(CreateByClassName(QStringLiteral("TFFNotaContabilaModal"), owner,
                                                        QStringLiteral("Nu exista fereastra TFFNotaContabilaModal!")));
        if (!kept)
            RaiseError(QStringLiteral("Nu exista fereastra TFFNotaContabilaModal!"));
        // A note of a document leads back to it, whose number and date may be
        // corrected here (as far as the note may be changed).
        QMetaObject::invokeMethod(kept, "EnablePrimaryDocument", Qt::DirectConnection);
    }
    return kept;
}

} // namespace pv
