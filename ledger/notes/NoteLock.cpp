#include "ledger/notes/NoteLock.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

const QString NoteChangedElsewhere = QStringLiteral("Nota contabila a fost modificata! Recititi datele!");

// The version of a note as the database holds it; null when it is gone.
QVariant storedNoteVersion(int IdSpatiu, int IdAccountingNote)
{
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select Versiune from _C_AccountingNote_All where IdSpatiu = :S and IdAccountingNote = :N"),
        db::params({{QStringLiteral("S"), IdSpatiu}, {QStringLiteral("N"), IdAccountingNote}}));
    return rs.isEmpty() ? QVariant() : QVariant(rs.rows[0][0].toInt());
}

QString noteLockUserName()
{
    TFBODictionary* d = FBODictionary();
    return d ? d->UserValue(QStringLiteral("NumeUtilizator")).toString() : QString();
}

} // namespace

void NoteLock::Lock()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || m->state() == ds::DataSetState::Insert
        || F(m, "IdAccountingNote")->isNull())
        return;
    const int spatiu = F(m, "IdSpatiu")->asInteger();
    const int note = F(m, "IdAccountingNote")->asInteger();
    if (m_lockedNote == note && m_lockedSpatiu == spatiu)
        return;
    m_note.UnlockDocument();
    // A note not saved yet has nothing another session could hold.
    const QVariant stored = storedNoteVersion(spatiu, note);
    if (stored.isNull())
        return;
    TFBOMasterDetail::LockDocumentOnServer(spatiu, note, TFBONotaContabila::NoteLockKind, noteLockUserName());
    m_lockedSpatiu = spatiu;
    m_lockedNote = note;
    // What is shown must be what the database holds, or a save would write
    // over another user's change.
    if (m->updateStatus() != ds::UpdateStatus::Inserted && F(m, "Versiune")->asInteger() != stored.toInt()) {
        m_note.UnlockDocument();
        RaiseError(NoteChangedElsewhere);
    }
}

void NoteLock::Unlock()
{
    if (m_lockedNote == 0)
        return;
    TFBOMasterDetail::UnlockDocumentOnServer(m_lockedSpatiu, m_lockedNote, TFBONotaContabila::NoteLockKind);
    m_lockedSpatiu = 0;
    m_lockedNote = 0;
}

void NoteLock::ClaimForSave()
{
    m_savedVersion = QVariant();
    m_saveLock = false;
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || m->updateStatus() == ds::UpdateStatus::Inserted
        || m->updateStatus() == ds::UpdateStatus::Deleted)
        return;
    const QVariant spatiu = F(m, "IdSpatiu")->oldValue();
    const QVariant note = F(m, "IdAccountingNote")->oldValue();
    // A save outside the note's page (a batch validation) holds the lock
    // for its own time only: refused while another session has the note.
    if (m_lockedNote != note.toInt() || m_lockedSpatiu != spatiu.toInt()) {
        TFBOMasterDetail::LockDocumentOnServer(spatiu.toInt(), note.toInt(), TFBONotaContabila::NoteLockKind, noteLockUserName());
        m_saveLock = true;
    }
    const int read = F(m, "Versiune")->oldValue().toInt();
    const int written = RequireProgramConnection().execute(
        QStringLiteral("update _C_AccountingNote_All set Versiune = Versiune + 1 where IdSpatiu = :S and "
                       "IdAccountingNote = :N and Versiune = :V"),
        db::params({{QStringLiteral("S"), spatiu}, {QStringLiteral("N"), note}, {QStringLiteral("V"), read}}));
    if (written == 0)
        RaiseError(NoteChangedElsewhere);
    m_savedVersion = read + 1;
}

void NoteLock::AfterUpdates()
{
    // The header takes the version its save wrote, as if read again.
    ds::DataSet* m = Master();
    if (m_savedVersion.isNull() || !m->isActive() || m->isEmpty())
        return;
    const QVariant version = m_savedVersion;
    m_savedVersion = QVariant();
    if (m->changeCount() > 0)
        return;
    m->edit();
    F(m, "Versiune")->setValue(version);
    m->post();
    m->mergeChangeLog();
}

void NoteLock::ReleaseSaveLock()
{
    if (!m_saveLock)
        return;
    m_saveLock = false;
    const ds::DataSet* m = Master();
    TFBOMasterDetail::UnlockDocumentOnServer(F(m, "IdSpatiu")->oldValue().toInt(),
                                             F(m, "IdAccountingNote")->oldValue().toInt(),
                                             TFBONotaContabila::NoteLockKind);
}

void NoteLock::ForgetSave()
{
    m_saveLock = false;
    m_savedVersion = QVariant();
}

} // namespace pv
