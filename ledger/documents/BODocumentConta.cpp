/*
 * Keeps the user-defined documents, their field values and their multi-value lines, and has the
 * notes remade on save. Lines edited before a document is stored wait in m_pendingLines, and
 * BOManager__AfterUpdatesTran writes them before GenerateNote calls _C_DoNotaFrom. Lines of a
 * stored document are written by EditLines in a transaction of their own. Confirmed or cancelled
 * documents accept no changes to values or lines.
 */
#include "ledger/documents/BODocumentConta.h"

#include "framework/data/DataModuleServices.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {

// Null stands for a closed or empty dataset as well as for a null field. Callers using toInt()
// therefore read a missing row as 0, that is, neither confirmed nor cancelled.
QVariant current(ds::DataSet* d, const char* field)
{
    return d->isActive() && !d->isEmpty() ? d->fieldByName(QLatin1String(field))->value() : QVariant();
}

} // namespace

void TFBODocumentConta::BOManagerInitializeDictionary()
{
    for (const char* name : {"TipDocument", "Definitie"}) {
        ds::DataSet* list = Component<ds::DataSet>(QLatin1String(name));
        list->close();
        list->open();
    }
}

void TFBODocumentConta::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    m->fieldByName(QStringLiteral("IdDocumentC"))->setValue(GetNextId(QStringLiteral("DocumentC")));
    m->fieldByName(QStringLiteral("IsConfirmat"))->setValue(0);
    m->fieldByName(QStringLiteral("IsAnulat"))->setValue(0);
}

void TFBODocumentConta::MasterIdDocumentContChange(ds::Field* Sender)
{
    // The document keeps the fields' version its definition has when it is
    // made; the values are stored under it.
    ds::DataSet* defs = Component<ds::DataSet>(QStringLiteral("Definitie"));
    // Stays null when the definition is cleared or not found in the list, which also clears a
    // version taken from an earlier choice.
    QVariant version;
    if (!Sender->isNull() && defs->isActive() && defs->locate(QStringLiteral("IdDocumentCont"), Sender->value()))
        version = defs->fieldByName(QStringLiteral("IdDocumentDefVersion"))->value();
    Master()->fieldByName(QStringLiteral("IdDocumentDefVersion"))->setValue(version);
}

void TFBODocumentConta::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (m->fieldByName(QStringLiteral("Numar"))->isNull())
        RaiseError(QStringLiteral("Introduceti numarul documentului!"));
    if (m->fieldByName(QStringLiteral("Data"))->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
    if (m->fieldByName(QStringLiteral("IdDocumentCont"))->isNull())
        RaiseError(QStringLiteral("Alegeti definitia documentului!"));
    // Either flag may be set alone, or neither; only the pair 1 and 1 is refused.
    if (m->fieldByName(QStringLiteral("IsConfirmat"))->asInteger() == 1
        && m->fieldByName(QStringLiteral("IsAnulat"))->asInteger() == 1)
        RaiseError(QStringLiteral("Documentul nu poate fi si confirmat si anulat!"));
}

void TFBODocumentConta::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    const QVariant id = current(m, "IdDocumentC");
    // The null test matters because two null ids would compare equal. The id must also match, so
    // lines kept for document 12 are not written when document 15 is the current one.
    if (!m_pendingLinesOf.isNull() && m_pendingLinesOf == id) {
        ledger::WriteDocumentLines(RequireProgramConnection(), id.toInt(),
                                   m->fieldByName(QStringLiteral("IdDocumentDefVersion"))->asInteger(), m_pendingLines);
        m_pendingLinesOf = QVariant();
        m_pendingLines.clear();
    }
    // Runs after the lines are stored, because the amounts posted come from the document's fields.
    GenerateNote();
}

void TFBODocumentConta::BOManager__AfterUpdates()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    // Value rows are re-read only in the detail view, for a row at rest in Browse that has a
    // definition version and shows no values yet. A detail that already has rows is left as it is.
    if (!InDetail || !m->isActive() || m->isEmpty() || m->state() != ds::DataSetState::Browse
        || m->fieldByName(QStringLiteral("IdDocumentDefVersion"))->isNull() || (d->isActive() && !d->isEmpty()))
        return;
    d->close();
    SyncMasterDetail();
}

void TFBODocumentConta::EditLines()
{
    ds::DataSet* m = Master();
    const QVariant id = current(m, "IdDocumentC");
    if (id.isNull() || current(m, "IsConfirmat").toInt() == 1 || current(m, "IsAnulat").toInt() == 1)
        return;
    // A null version also converts to 0, so a document without a definition stops here.
    const int version = current(m, "IdDocumentDefVersion").toInt();
    if (version == 0)
        RaiseError(QStringLiteral("Alegeti definitia documentului!"));
    db::Connection& con = RequireProgramConnection();
    QList<ledger::ModelField> lineFields;
    // Only the fields marked multiplu belong to the lines; the others are header values and are
    // edited as detail rows.
    for (const ledger::ModelField& f : ledger::ModelVersionFields(con, version))
        if (f.multiplu)
            lineFields << f;
    if (lineFields.isEmpty() || !OnEditLines)
        return;
    // Lines still waiting for the save win over the stored ones, so opening the editor a second
    // time on an unsaved document shows what was entered the first time.
    QList<QHash<QString, QVariant>> lines =
        m_pendingLinesOf == id ? m_pendingLines : ledger::ReadModelDocument(con, id.toInt()).lines;
    if (!OnEditLines(lineFields, lines))
        return;
    // The state alone does not tell: a new row can already be posted in the dataset without being
    // in _C_Document. The lines are written at once only if the row is found there; otherwise they
    // wait for the save.
    const bool saved = m->state() != ds::DataSetState::Insert
        && !con.scalar(QStringLiteral("select 1 from _C_Document where IdDocumentC = :d"),
                       db::params({{QStringLiteral("d"), id}}))
                .isNull();
    if (!saved) {
        m_pendingLinesOf = id;
        m_pendingLines = lines;
        return;
    }
    // No save is running at this point, so the lines get their own transaction. The notes are not
    // touched, since only an unconfirmed document gets this far.
    db::TransactionScope tran(con);
    ledger::WriteDocumentLines(con, id.toInt(), version, lines);
    tran.commit();
}

void TFBODocumentConta::GenerateNote()
{
    ds::DataSet* m = Master();
    const QVariant id = current(m, "IdDocumentC");
    if (id.isNull())
        return;
    // Every save runs the procedure: it makes the notes of a confirmed
    // document and removes those of one that is no longer confirmed.
    db::Params p;
    p.set(QStringLiteral("@IdDocumentC"), id);
    p.set(QStringLiteral("@DataDocument"), m->fieldByName(QStringLiteral("Data"))->value());
    p.set(QStringLiteral("@NrDocument"), m->fieldByName(QStringLiteral("Numar"))->value().toString());
    p.set(QStringLiteral("@IdSpatiu"), GetIdLocatie());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_DoNotaFrom"), p);
}

// Goes by the IsConfirmat flag and does not look for notes; GeneratedNotes reads the actual links.
bool TFBODocumentConta::HasGeneratedNotes() { return current(Master(), "IsConfirmat").toInt() == 1; }

QList<int> TFBODocumentConta::GeneratedNotes()
{
    QList<int> out;
    const QVariant id = current(Master(), "IdDocumentC");
    if (id.isNull())
        return out;
    const auto rs = RequireProgramConnection().select(
        QStringLiteral("select IdAccountingNote from _C_DocumentXAccountingNote where IdDocumentC = :d "
                       "order by IdAccountingNote"),
        db::params({{QStringLiteral("d"), id}}));
    for (const auto& r : rs.rows)
        out << r[0].toInt();
    return out;
}

bool TFBODocumentConta::CanModifyDetail()
{
    ds::DataSet* m = Master();
    if (current(m, "IsConfirmat").toInt() == 1 || current(m, "IsAnulat").toInt() == 1)
        return false;
    // A saved document keeps its values editable (the base allows changes
    // only to a document not saved yet).
    ds::DataSet* d = Detail();
    // There must be a current value row to modify, and the user needs a rights level of at least
    // 1.
    if (!m->isActive() || m->isEmpty() || !d->isActive() || d->isEmpty())
        return false;
    return RightsLevel() >= 1;
}

} // namespace pv

#include "moc_BODocumentConta.cpp"
