/*
 * Keeps the pharmacy takings documents: it fills in new documents and lines, works out the VAT and
 * totals of a line, and posts or removes the accounting notes. A document's state lives in two
 * fields, IsFinalizat and the editable IsFinalizat1, and the second is copied over the first at
 * each post of the master. Line totals take a similar path, from the calculated Total1 into the
 * stored Total. The notes themselves are made and removed by stored procedures that work on the
 * saved rows, so the order of saving, calling and refreshing matters.
 */
#include "ledger/pharmacy/BODocumentFarmacie.h"

#include <QDialog>

#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "ledger/database/LedgerControls.h"
#include "ledger/notes/NoteViewerSlot.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

ds::Field* farmField(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

struct FarmState {
    int value;
    const char* text;
};
// Read in both directions, from value to text by StateText and from text to value by
// MasterIsFinalizatSetText, so both the values and the texts must stay unique.
constexpr FarmState FarmStates[] = {{0, "In Lucru"}, {1, "Finalizat"}, {-1, "Anulat"}};

} // namespace

QString TFBODocumentFarmacie::StateText(const QVariant& value)
{
    // Null and any number outside the table both give an empty text, so an unknown state shows as
    // blank.
    if (value.isNull())
        return QString();
    for (const FarmState& s : FarmStates)
        if (s.value == value.toInt())
            return QString::fromLatin1(s.text);
    return QString();
}

void TFBODocumentFarmacie::MasterIsFinalizatGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = StateText(Sender->value());
}

void TFBODocumentFarmacie::MasterIsFinalizatSetText(ds::Field* Sender, const QString& Text)
{
    // The text must match an entry exactly, case included. Any other text leaves the field as it
    // was.
    for (const FarmState& s : FarmStates)
        if (Text == QLatin1String(s.text)) {
            Sender->setValue(s.value);
            return;
        }
}

// ------------------------------------------------------------------ a new document and line

void TFBODocumentFarmacie::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    farmField(m, "IdDocFarm")->setValue(GetNextId(QStringLiteral("DocFarm")));
    // The period starts the day after the last finalised one ended.
    const QVariant last = RequireProgramConnection().scalar(
        QStringLiteral("select max(DataSfarsit) from _C_DocIncasareFarmacii where IsFinalizat = 1"));
    // With no finalised document yet, the first period starts on 2 September 2010. Otherwise a
    // last end date of 31 March gives a start of 1 April, so periods neither overlap nor leave a
    // gap.
    const QDate start = last.isNull() ? QDate(2010, 9, 1).addDays(1) : last.toDate().addDays(1);
    farmField(m, "DataStart")->setValue(start.startOfDay());
    const QDate today = GetServerDate();
    farmField(m, "DataSfarsit")->setValue(today.startOfDay());
    farmField(m, "DataOperare")->setValue(today.startOfDay());
    farmField(m, "IsFinalizat")->setValue(0);
    // Both state fields start alike, because the post copies this one over IsFinalizat.
    farmField(m, "IsFinalizat1")->setValue(0);
    farmField(m, "IdPersoana")->setValue(0);
    farmField(m, "Comentariu")->setValue(QString());
}

void TFBODocumentFarmacie::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    // The line takes its document number from the master row, so the master must have its
    // IdDocFarm before a line is added.
    farmField(d, "IdDocFarm")->setValue(farmField(Master(), "IdDocFarm")->value());
    farmField(d, "IdElemDocFarm")->setValue(GetNextId(QStringLiteral("ElemDocFarm")));
    for (const char* name : {"ValPeCard", "Valoare9", "Valoare24", "Valoare20"})
        farmField(d, name)->setAsMoney(Money());
}

void TFBODocumentFarmacie::BOManagerInitializeDictionary()
{
    if (auto* list = Component<ds::DataSet>(QStringLiteral("Farmacii"))) {
        // Closing and opening again makes the list of pharmacies read afresh.
        list->close();
        list->open();
    }
}

void TFBODocumentFarmacie::MasterBeforePostFarmacie(ds::DataSet* DataSet)
{
    MasterBeforePost(DataSet);
    // IsFinalizat1 wins at every post. Code that changes the state must therefore set both fields,
    // or its change to IsFinalizat is overwritten here.
    farmField(DataSet, "IsFinalizat")->setValue(farmField(DataSet, "IsFinalizat1")->value());
}

void TFBODocumentFarmacie::DetailBeforePostFarmacie(ds::DataSet* DataSet)
{
    DetailBeforePost(DataSet);
    // DeleteDocument sets m_noRecalc while the rows are being removed, and the stored Total is
    // then left alone.
    if (!m_noRecalc)
        farmField(DataSet, "Total")->setValue(farmField(DataSet, "Total1")->value());
}

void TFBODocumentFarmacie::DetailCalcFieldsFarmacie(ds::DataSet* DataSet)
{
    Money total, vat;
    // Each tuple names the gross amount, the field for its VAT and the rate in percent. A new rate
    // needs an entry here and both fields in the dataset.
    for (const auto& [value, tax, rate] : {std::tuple{"Valoare9", "TVA9", 9}, std::tuple{"Valoare20", "TVA20", 20},
                                           std::tuple{"Valoare24", "TVA24", 24}, std::tuple{"Valoare19", "TVA19", 19}}) {
        const Money gross = farmField(DataSet, value)->asMoney();
        const Money contained = ledger::VatInGross(gross, rate);
        farmField(DataSet, tax)->setAsMoney(contained);
        // The amounts already contain their VAT, so the tax is never added to the total: 109 at 9%
        // and 119 at 19% give a Total1 of 228. TVATotal adds up the VAT found for each rate
        // separately.
        total += gross;
        vat += contained;
    }
    farmField(DataSet, "TVATotal")->setAsMoney(vat);
    farmField(DataSet, "Total1")->setAsMoney(total);
}

QString TFBODocumentFarmacie::GetMasterSQL()
{
    QString text = pv::masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    // Turns the list query into one for a single document, leaving two number slots to be filled,
    // first a switch and then the document. With 1 and 57 it selects document 57; with 0 as the
    // first number it selects nothing. The replacement relies on the list text containing exactly
    // "where 1 = 1".
    text.replace(QStringLiteral("where 1 = 1"), QStringLiteral("where %d <> 0 and D.IdDocFarm = %d"));
    return text;
}

// ------------------------------------------------------------------ lines

bool TFBODocumentFarmacie::IsFinalised()
{
    ds::DataSet* m = Master();
    // Only state 1 counts as finalised; 0 and -1 do not.
    return m->isActive() && !m->isEmpty() && farmField(m, "IsFinalizat")->asInteger() == 1;
}

bool TFBODocumentFarmacie::linesEditable(bool needsLines)
{
    ds::DataSet* m = Master();
    // Lines can change only with rights of level 1 or higher and while the document is not
    // finalised.
    if (!m->isActive() || RightsLevel() < 1 || IsFinalised())
        return false;
    if (needsLines && (!Detail()->isActive() || Detail()->isEmpty()))
        return false;
    // A master row still being inserted accepts lines even if the dataset counts as empty.
    return m->state() == ds::DataSetState::Insert || !m->isEmpty();
}

bool TFBODocumentFarmacie::CanInsertDetail() { return linesEditable(false); }
bool TFBODocumentFarmacie::CanModifyDetail() { return linesEditable(true); }
bool TFBODocumentFarmacie::CanDeleteDetail() { return linesEditable(true); }

void TFBODocumentFarmacie::AddDetail()
{
    ds::DataSet* d = Detail();
    // The lines may not have been opened yet for this document, so they are synced with the master
    // before anything is appended.
    if (!d->isActive())
        SyncDetailWithMaster(RecordRef(Master()), *d, true, false);
    d->checkBrowseMode();
    d->append();
}

QVariant TFBODocumentFarmacie::currentLineNote()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return QVariant();
    // Asks the database and not the line on screen, since the stored procedures write the note
    // number there. A line without a note comes back as 1, while a null result from the check
    // above means there is no current line.
    return RequireProgramConnection().scalar(
        QStringLiteral("select coalesce(IdAccountingNote, 1) from _C_ElemDocIncasareFarmacii where IdDocFarm = :d "
                       "and IdElemDocFarm = :l"),
        db::params({{QStringLiteral("d"), farmField(d, "IdDocFarm")->value()},
                    {QStringLiteral("l"), farmField(d, "IdElemDocFarm")->value()}}));
}

void TFBODocumentFarmacie::RefreshLines()
{
    ds::DataSet* m = Master();
    // Saves only while the master is in browse state; a master being edited or inserted keeps its
    // pending changes, and only the lines are synced again.
    if (m->state() == ds::DataSetState::Browse)
        Save();
    SyncDetailWithMaster(RecordRef(m), *Detail(), true, false);
}

void TFBODocumentFarmacie::GenerateNotes()
{
    // Saved first, because both the count and the procedure below read the document from the
    // database.
    Save();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const QVariant doc = farmField(m, "IdDocFarm")->value();
    // Every line is looked at: a document any of whose lines has its note
    // already is not posted again.
    const int posted = RequireProgramConnection()
                           .scalar(QStringLiteral("select count(*) from _C_ElemDocIncasareFarmacii where IdDocFarm = :d "
                                                  "and IdAccountingNote is not null"),
                                   db::params({{QStringLiteral("d"), doc}}))
                           .toInt();
    // One posted line out of five is enough to stop here; the procedure is given the whole
    // document, not single lines.
    if (posted > 0) {
        TranslatedMessageDlg(QStringLiteral("Exista deja NC generate pentru document(e)!"));
    } else {
        db::Params p;
        p.set(QStringLiteral("@IdDocFarm"), doc);
        RequireProgramConnection().callProcedure(QStringLiteral("_C_Conteaza_VanzariFarmacii"), p);
        // The master has to be in edit state before its fields can be set.
        m->edit();
        farmField(m, "IsFinalizat")->setValue(1);
        farmField(m, "IsFinalizat1")->setValue(1);
        TranslatedMessageDlg(QStringLiteral("S-a terminat contarea!"));
    }
    RefreshLines();
}

QDialog* TFBODocumentFarmacie::NoteViewer() { return KeptNoteViewer(this, m_noteViewer); }

void TFBODocumentFarmacie::ShowLineNote()
{
    const QVariant note = currentLineNote();
    // Null means there is no current line and 1 means the line has no note; both get the same
    // message.
    if (note.isNull() || note.toInt() == 1) {
        TranslatedMessageDlg(QStringLiteral("Nu s-au generat in prealabil notele contabile!"));
        return;
    }
    // The viewer needs the IdSpatiu as well as the note number. min reduces the note's rows to a
    // single value.
    const QVariant spatiu = RequireProgramConnection().scalar(
        QStringLiteral("select min(IdSpatiu) from _C_AccountingNote_All where IdAccountingNote = :n"),
        db::params({{QStringLiteral("n"), note}}));
    QDialog* viewer = NoteViewer();
    // The viewer is known here only as a QDialog, so LoadNoteAt is called by name. Renaming it or
    // changing its two int arguments still compiles but fails at run time. The direct connection
    // loads the note before the window is shown.
    QMetaObject::invokeMethod(viewer, "LoadNoteAt", Qt::DirectConnection, Q_ARG(int, spatiu.toInt()), Q_ARG(int, note.toInt()));
    viewer->show();
    viewer->raise();
}

void TFBODocumentFarmacie::DeleteLineNote()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Va fi stearsa nota contabila! Continuati?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        == MessageButton::Yes) {
        db::Params p;
        p.set(QStringLiteral("@IdDocFarm"), farmField(m, "IdDocFarm")->value());
        p.set(QStringLiteral("@IdElemDocFarm"), farmField(d, "IdElemDocFarm")->value());
        RequireProgramConnection().callProcedure(QStringLiteral("_C_DeConteaza_VanzFarmLinie"), p);
        // A master already being edited or inserted is left in that state, with its pending
        // changes.
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        // Removing one line's note puts the whole document back to 0, In Lucru, which opens its
        // lines for editing again.
        farmField(m, "IsFinalizat")->setValue(0);
        farmField(m, "IsFinalizat1")->setValue(0);
    }
    Save();
    RefreshLines();
}

void TFBODocumentFarmacie::DeleteDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // Only a cancelled document, state -1, can be deleted; the others get the warning and stay.
    if (farmField(m, "IsFinalizat")->asInteger() != -1) {
        TranslatedMessageDlg(QStringLiteral("Se pot sterge DOAR documente anulate!"), MessageKind::Warning);
        return;
    }
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti definitiv Documentul?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // A line's note is not left behind without its document.
    const int posted = RequireProgramConnection()
                           .scalar(QStringLiteral("select count(*) from _C_ElemDocIncasareFarmacii where IdDocFarm = :d "
                                                  "and IdAccountingNote is not null"),
                                   db::params({{QStringLiteral("d"), farmField(m, "IdDocFarm")->value()}}))
                           .toInt();
    // Thrown before either flag is touched or any row is removed, so the document stays whole.
    if (posted > 0)
        throw EQivException(Translate(QStringLiteral("Stergeti intai notele contabile ale documentului!")));
    // The page stands on the document: its row may go (and the list move)
    // only here.
    const bool before = m_noRecalc, scroll = ScrollAllowed;
    m_noRecalc = true;
    ScrollAllowed = true;
    try {
        m->deleteRecord();
        Save();
    } catch (...) {
        // Without this, a failed delete would leave totals no longer stored and scrolling still
        // allowed. The error then goes on to the caller.
        m_noRecalc = before;
        ScrollAllowed = scroll;
        throw;
    }
    m_noRecalc = before;
    ScrollAllowed = scroll;
}

} // namespace pv

#include "moc_BODocumentFarmacie.cpp"
