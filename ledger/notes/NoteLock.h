#pragma once
// One note, two sessions: the server lock of the note whose page is open
// (_LockDocument, kind TFBONotaContabila::NoteLockKind), the lock a save
// outside the page takes for its own time, and the note's version
// (_C_AccountingNote_All.Versiune) counted up by every save from the version
// it read. It owns the lock held and the version the current save wrote;
// TFBONotaContabila's LockDocument, UnlockDocument, save handlers and
// AfterUpdates forward here.

#include <QVariant>

#include "ledger/notes/NoteSection.h"

namespace pv {

class NoteLock : public NoteSection {
public:
    explicit NoteLock(TFBONotaContabila& note) : NoteSection(note) {}

    // After the base class's own: takes the lock of the note shown; refuses
    // a note saved by another session since it was read.
    void Lock();
    // After the base class's own: gives the note's lock back.
    void Unlock();
    bool Holds() const { return m_lockedNote != 0; }
    // Inside the save's transaction: refuses a note another session holds
    // or has saved since it was read, and counts the note's version up.
    void ClaimForSave();
    // At the end of the save's transaction: the lock the save took for
    // itself goes with it.
    void ReleaseSaveLock();
    // A save rolled back: nothing of it is kept.
    void ForgetSave();
    // After the save: the header takes the version the save wrote.
    void AfterUpdates();

private:
    // The note whose lock is held (0: none), and whether the current save
    // took the lock for itself only.
    int m_lockedSpatiu = 0;
    int m_lockedNote = 0;
    bool m_saveLock = false;
    // The version the current save wrote (the header takes it afterwards).
    QVariant m_savedVersion;
};

} // namespace pv
