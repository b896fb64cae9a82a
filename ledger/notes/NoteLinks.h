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
};

} // namespace pv
