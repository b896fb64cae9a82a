#pragma once
// Removing and copying notes and validating several: "Sterge nota
// curenta", "Sterge selectate" (only cancelled notes, of an operator not
// above the user), "Creaza nota similara" and "Valideaza selectate", each
// note through its own save.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>

#include "ledger/notes/NoteSection.h"

namespace pv {

class NoteRemoval : public NoteSection {
public:
    explicit NoteRemoval(TFBONotaContabila& note) : NoteSection(note) {}

    void DeleteCurrentNote();
    int DeleteNotes(const QList<int>& IdAccountingNotes);
    int CloneNote(const QDate& Date);
    QList<int> ValidateNotes(const QList<int>& IdAccountingNotes, bool AllocationAnswer, bool SkipAnswer);

private:
    void deleteCurrentHeader();
};

} // namespace pv
