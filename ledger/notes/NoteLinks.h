#pragma once
// Where a note leads: its allocation to documents (when it may be
// allocated) and the primary document it was posted from.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "ledger/notes/NoteSection.h"

namespace pv {

class NoteLinks : public NoteSection {
public:
    explicit NoteLinks(TFBONotaContabila& note) : NoteSection(note) {}

    bool CanOpenAllocation();
    void OpenAllocation();
    void ShowPrimaryDocument();

private:
    // A note posted from transferred documents has no primary document of
    // its own: the documents behind it, in the data view.
    void ShowImportedDocuments();
};

} // namespace pv
