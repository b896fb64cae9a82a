/*
 * Leads from the current note to the documents behind it and to its allocation window.
 * ShowPrimaryDocument looks for linked documents first and falls back to the imported ones when
 * there are none. OpenAllocation depends on CanOpenAllocation, which reads the note's lines to
 * decide. Forms and pickers are reached through the dictionary and its host, and without a host
 * nothing is picked or allocated.
 */
#include "ledger/notes/NoteLinks.h"

#include "framework/data/DictionaryHost.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Resource.h"
#include "framework/data/Translation.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/notes/BONotaContabila.h"
#include "platform/db/Connection.h"

namespace pv {

void NoteLinks::ShowPrimaryDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // The coalesce and the case test the columns in the same order, so the id and the type come
    // from the same column. When both IdDocument and IdDocumentMF are filled, IdDocument is taken
    // with type D.
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select X.IdSpatiu, coalesce(X.IdDocument, X.IdDocumentFinanciar, X.IdDocumentMF, "
                       "X.IdDocumentC) as IdDocument, case when X.IdDocument is not null then 'D' "
                       "when X.IdDocumentFinanciar is not null then 'DF' when X.IdDocumentMF is not null then 'MF' "
                       "else 'C' end as TipDocument "
                       "from _C_AccountingNote N inner join _C_DocXDocument X on X.IdDoc = N.IdDoc "
                       "where N.IdSpatiu = :IdSpatiu and N.IdAccountingNote = :IdAccountingNote "
                       "order by X.IdDocXDoc"),
        db::params({{QStringLiteral("IdSpatiu"), F(m, "IdSpatiu")->value()},
                    {QStringLiteral("IdAccountingNote"), F(m, "IdAccountingNote")->value()}}));
    if (rs.isEmpty()) {
        ShowImportedDocuments();
        return;
    }
    int row = 0;
    // A single document opens without asking. Several are copied into a temporary dataset for the
    // user to choose from, and cancelling opens nothing.
    if (rs.rowCount() > 1) {
        ds::DataSet choices;
        choices.addFieldDef(QStringLiteral("IdSpatiu"), db::FieldType::Integer);
        choices.addFieldDef(QStringLiteral("IdDocument"), db::FieldType::Integer);
        choices.addFieldDef(QStringLiteral("TipDocument"), db::FieldType::String, 20);
        choices.createDataSet();
        for (const auto& r : rs.rows)
            choices.appendRecord(QVariantList(r.begin(), r.end()));
        choices.first();
        DictionaryHost* host = dictionaryHost();
        if (!host || !host->pickRow(&choices, &m_note, Translate(QStringLiteral("Alegeti documentul primar pentru vizualizare!"))))
            return;
        // The choices were appended in the order of the result rows and recNo counts from 1, so
        // the third choice is row 2.
        row = choices.recNo() - 1;
    }
    dictionary().OpenDocumentForm(rs.rows[row][0].toInt(), rs.rows[row][1].toInt(), rs.rows[row][2].toString());
}

void NoteLinks::ShowImportedDocuments()
{
    ds::DataSet* m = Master();
    // qGetDocumentImport: made once, reopened for each note. The columns
    // keep their names' case on both engines (the view titles them).
    auto* q = m_note.Component<TQivQuery>(QStringLiteral("qGetDocumentImport"));
    if (!q) {
        q = new TQivQuery(&m_note);
        // Component finds the query by this name on the next call; without it a new query would be
        // made each time.
        q->setObjectName(QStringLiteral("qGetDocumentImport"));
        q->Query()->setConnection(&RequireProgramConnection());
        q->SetSQL({QStringLiteral(
            "select T.Descriere as \"Descriere\", T.NrDocument as \"NrDocument\", T.DataDocument as \"DataDocument\", "
            "T.DataContabila as \"DataContabila\", T.Partener as \"Partener\", T.ValDocument as \"ValDocument\", "
            "T.ValBazaImp as \"ValBazaImp\", T.ValCost as \"ValCost\", T.DataExport as \"DataExport\" "
            "from _XTransferLog L "
            "inner join _XTransferDoc T on T.IdSpatiuS = L.IdSpatiuS and T.IdDocumentS = L.IdDocumentS "
            "and T.IdTransfer = L.IdTransfer "
            "inner join _C_AccountingNote N on N.IdDoc = L.IdDocumentD "
            "where N.IdSpatiu = :IdSpatiu and N.IdAccountingNote = :IdAccountingNote "
            "order by T.DataDocument, T.NrDocument")});
    }
    // Closed before the parameters change, so that open runs the select again for the current
    // note.
    q->close();
    q->params().set(QStringLiteral("IdSpatiu"), F(m, "IdSpatiu")->value());
    q->params().set(QStringLiteral("IdAccountingNote"), F(m, "IdAccountingNote")->value());
    q->open();
    if (q->isEmpty())
        return;
    if (ds::Field* kind = q->findField(QStringLiteral("Descriere")))
        kind->setDisplayLabel(Translate(QStringLiteral("Tip document")));
    ShowDataSet(q, nullptr, Translate(QStringLiteral("Documente importate")));
}

// Allows allocation when some line debits an account starting with 409, or when the debit values
// on accounts starting with 401 add up to less than zero. A note in state -1 is refused, and one
// without lines gives false.
bool NoteLinks::CanOpenAllocation()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!m->isActive() || m->isEmpty() || F(m, "State")->asInteger() == -1 || !d->isActive())
        return false;
    // The loop moves the cursor through the lines, so the user's place is kept here and restored
    // at the end.
    const ds::Bookmark mark = d->bookmark();
    qint64 total = 0; // whole lei
    bool advance = false;
    for (d->first(); !d->eof(); d->next()) {
        const QString debit = F(d, "ContD")->asString();
        // One such line is enough, whatever the total is so far.
        if (debit.startsWith(QStringLiteral("409"))) {
            advance = true;
            break;
        }
        if (debit.startsWith(QStringLiteral("401"))) {
            // The running total keeps whole numbers: each addition is
            // rounded to the nearest, halves to even.
            const qint64 raw = Money::fromInt(total).raw() + moneyOf(F(d, "DebitValue")).raw();
            // Division truncates towards zero, so a negative sum is first brought to the whole
            // number below it, with a positive rest. For -2.5 that is -3 and one half; as -3 is
            // odd it goes up to -2. A single -0.4 becomes -1 and 0.6, which rounds to 0 and so
            // does not count as negative.
            qint64 units = raw / Money::Scale;
            qint64 rest = raw % Money::Scale;
            if (rest < 0) {
                rest += Money::Scale;
                --units;
            }
            if (rest * 2 > Money::Scale || (rest * 2 == Money::Scale && units % 2 != 0))
                ++units;
            total = units;
        }
    }
    if (d->bookmarkValid(mark))
        d->gotoBookmark(mark);
    return advance || total < 0;
}

// Checks the condition again itself, so a caller need not have asked CanOpenAllocation first. The
// window is opened by class name and receives the note's IdSpatiu and IdAccountingNote.
void NoteLinks::OpenAllocation()
{
    if (!CanOpenAllocation())
        return;
    if (DictionaryHost* host = dictionaryHost())
        host->openModalByClass(QStringLiteral("TFFAlocareNoteContabile"), &m_note, F(Master(), "IdSpatiu")->asInteger(),
                               F(Master(), "IdAccountingNote")->asInteger());
}

} // namespace pv
