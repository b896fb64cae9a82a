/*
 * Takes a posting run from its definition, through posting by a database procedure, to the views
 * of its results. AddDocuments opens the candidates and shows the chooser, which hands the
 * selected rows to AddCandidate to become detail lines. Conteaza saves those lines and calls the
 * procedure with the run's key; Deconteaza calls the opposite one. Both then set
 * RefreshOnlyCurrent, which MasterBeforeOpen turns into a query parameter, and call RefreshRun.
 * The views of the log, notes and documents reopen their data for the current run, and single
 * notes are shown in one kept viewer.
 */
#include "ledger/postingruns/BOContareDocumentePrimare.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>

#include "framework/forms/BusyWindow.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FBaseForm.h"
#include "ledger/database/PostingRuns.h"
#include "ledger/notes/NoteViewerSlot.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

namespace {

// Compared literally with the Result field: a new run gets this text, and lines can be added or
// deleted only while it stands.
const QString Definire = QStringLiteral("Definire");
const QString Contat = QStringLiteral("Contat");

// A filter value as a date: the dialog gives a date, a filter file the
// text yyyymmdd.
QVariant filterDate(const QVariant& v)
{
    // A date with a time loses its time part here.
    if (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime)
        return v.toDate();
    // Only the first eight characters are parsed, so a time after yyyymmdd does no harm. Text in
    // the form dd/MM/yyyy has slashes among them, fails here and is tried next with its first ten
    // characters.
    const QString text = v.toString().trimmed();
    QDate d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
    // The last resort is the variant's own conversion; if that fails as well, the result holds an
    // invalid date.
    if (!d.isValid())
        d = v.toDate();
    return d;
}

} // namespace

TFBOContare::~TFBOContare()
{
    // The hook's lambda captures this object, so it is detached before anything else is torn down.
    m_candidatesHook.detach();
    // The chooser and the viewer are windows of their own (the object is no
    // widget).
    delete m_chooser.data();
    // Both pointers are QPointers: a window already destroyed elsewhere reads as null, and
    // deleting null does nothing.
    delete m_noteViewer.data();
}

void TFBOContare::DataModuleCreate()
{
    // The base step comes first, because the lines below need the master dataset and its
    // parameters.
    TFBOMasterDetail::DataModuleCreate();
    if (Master()->params().isEmpty())
        Master()->fetchParams();
    // Starts with no particular run chosen; RefreshRun later puts the key of a real run here.
    Master()->params().set(QStringLiteral("IdContare"), 0);
    // After the filter's own step (its dialog and its warning), so the
    // conditions it chose are those passed on.
    if (ds::DataSet* c = DocumenteNecontate())
        m_candidatesHook.attach(c, [this](ds::DataSet& d) { CandidatesBeforeOpen(d); });
}

ds::DataSet* TFBOContare::DocumenteNecontate() const
{
    return Component<ds::DataSet>(QStringLiteral("DocumenteNecontate"));
}
TFilterClientDataset* TFBOContare::FilterNecontate() const
{
    return Component<TFilterClientDataset>(QStringLiteral("FilterNecontate"));
}
ds::DataSet* TFBOContare::Log() const { return Component<ds::DataSet>(QStringLiteral("Log")); }
ds::DataSet* TFBOContare::NoteContabile() const
{
    return Component<ds::DataSet>(QStringLiteral("NoteContabile"));
}
ds::DataSet* TFBOContare::GetNota() const { return Component<ds::DataSet>(QStringLiteral("GetNota")); }
ds::DataSet* TFBOContare::DocumenteContate() const
{
    return Component<ds::DataSet>(QStringLiteral("DocumenteContate"));
}

QString TFBOContare::RunState() const
{
    ds::DataSet* m = Master();
    // An empty dataset in insert state still counts as having a run: the first run being typed in
    // already has its Result, and lines can be added to it before it is posted to the dataset.
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert))
        return QString();
    return m->fieldByName(QStringLiteral("Result"))->asString();
}

void TFBOContare::MasterBeforeOpen(ds::DataSet* DataSet)
{
    // Turns the flag round for the query: RefreshOnlyCurrent 0 gives IsAll 1, the whole list, and
    // 1 gives IsAll 0, the run named by IdContare alone.
    DataSet->params().set(QStringLiteral("IsAll"), 1 - RefreshOnlyCurrent);
    // A null key is replaced by 0, while a key set by RefreshRun is kept.
    if (DataSet->params().find(QStringLiteral("IdContare"))->value.isNull())
        DataSet->params().set(QStringLiteral("IdContare"), 0);
}

void TFBOContare::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // The key is taken from the counter as soon as the run is created, so that its lines can refer
    // to it before the run is saved.
    m->fieldByName(QStringLiteral("IdContare"))->setValue(GetNextId(QString::fromLatin1(ledger::PostingRunCounter)));
    m->fieldByName(QStringLiteral("IdOperator"))->setValue(DictionaryUserId());
    m->fieldByName(QStringLiteral("Result"))->setValue(Definire);
}

void TFBOContare::BOManager_MD_OnPutDetailId()
{
    // Ties the new line to its run; the note lookup later reads the key from the line itself.
    Detail()->fieldByName(QStringLiteral("IdContare"))
        ->setValue(Master()->fieldByName(QStringLiteral("IdContare"))->value());
}

// RunState is empty when there is no run, so insertion and deletion are refused then as well as in
// any state other than Definire. Modification is allowed in every state.
bool TFBOContare::BOManager_MD_OnCanInsertDetail() { return RunState() == Definire; }
bool TFBOContare::BOManager_MD_OnCanDeleteDetail() { return RunState() == Definire; }
bool TFBOContare::BOManager_MD_OnCanModifyDetail() { return true; }

void TFBOContare::BOManagerInitializeDictionary()
{
    // Closing before opening makes the lists be read afresh; a list that the resource does not
    // have is passed over.
    for (const char* name : {"TipDocument", "Depozit"})
        if (auto* list = Component<ds::DataSet>(QLatin1String(name))) {
            list->close();
            list->open();
        }
}

// ------------------------------------------------------------ candidates

QStringList TFBOContare::CandidateFields() const
{
    // AddCandidate copies these by name, so each must exist both in the candidates and in the
    // lines. The key column IdDocXDoc has to be among them, or the search for duplicates would not
    // find the lines added earlier.
    return {QStringLiteral("TipDocument"), QStringLiteral("Data"), QStringLiteral("Numar"), QStringLiteral("IdDocXDoc")};
}

void TFBOContare::CandidatesBeforeOpen(ds::DataSet& Candidates)
{
    // Starts empty and is assigned even when there are no conditions, so that those of an earlier
    // opening do not stay in the parameter.
    QString text;
    if (TFilterClientDataset* f = FilterNecontate())
        for (const TFilterFieldResult& c : f->Conditions()) {
            // Only date columns go through filterDate; values of other types are passed on as the
            // filter holds them.
            const bool isDate = c.Field->FilterType() == db::FieldType::DateTime
                                || c.Field->FilterType() == db::FieldType::Date;
            const QString op = c.Operand.trimmed();
            // This operator compares with nothing, so a value left over in the condition is
            // dropped.
            const QVariant value = op == QLatin1String("is null") ? QVariant()
                                   : isDate                       ? filterDate(c.Value)
                                                                  : c.Value;
            // Each condition ends with a line feed: two conditions give two lines, in the order
            // the filter lists them.
            text += ledger::RunConditionText(c.Field->FilterExpression(), op, value) + QLatin1Char('\n');
        }
    Candidates.params().set(QStringLiteral("Conditii"), text);
}

bool TFBOContare::AddCandidate(ds::DataSet* Candidates)
{
    if (!Candidates || !Candidates->isActive() || Candidates->isEmpty())
        return false;
    ds::DataSet* d = Detail();
    // The key columns come from a virtual method, so the same search serves one key column for
    // primary documents and three for transferred ones.
    const QStringList keys = LineKeyFields();
    QList<ds::Field*> lineKeys;
    QVariantList values;
    for (const QString& k : keys) {
        lineKeys << d->fieldByName(k);
        values << Candidates->fieldByName(k)->value();
    }
    // A document already in the run is skipped: choosing it twice gives
    // one line.
    if (d->findRow(lineKeys, values) >= 0)
        return false;
    d->append();
    for (const QString& name : CandidateFields())
        d->fieldByName(name)->setValue(Candidates->fieldByName(name)->value());
    // Posted at once, so that the next candidate's duplicate search already sees this line.
    d->post();
    return true;
}

QWidget* TFBOContare::Chooser()
{
    // The QPointer turns null if the window is destroyed, and the next call then makes a new one.
    // The class is created by name, so this unit does not need the chooser's header.
    if (!m_chooser)
        m_chooser = qobject_cast<QWidget*>(
            CreateByClassName(ChooserClass(), this, QStringLiteral("Nu exista fereastra %1!").arg(ChooserClass())));
    return m_chooser;
}

void TFBOContare::AddDocuments()
{
    ds::DataSet* c = DocumenteNecontate();
    // Closed first, so that opening runs the filter step and CandidatesBeforeOpen again and reads
    // the current unposted documents.
    c->close();
    try {
        c->open();
    } catch (const EAbort&) {
        return; // the filter was cancelled
    }
    if (auto* dlg = qobject_cast<QDialog*>(Chooser())) {
        // Called by name through the meta-object. The direct connection makes Bind finish before
        // the modal loop starts, so the dialog opens with its data in place.
        QMetaObject::invokeMethod(dlg, "Bind", Qt::DirectConnection, Q_ARG(QObject*, this));
        RunModal(*dlg);
    }
}

// ------------------------------------------------------------ posting

void TFBOContare::CheckRunNotEmpty()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        RaiseError(QStringLiteral("Introduceti cel putin un document de contat!"));
}

void TFBOContare::Conteaza()
{
    // Checked before the question, so the user is not asked to confirm an empty run.
    CheckRunNotEmpty();
    if (ShowMessage(QStringLiteral("Doriti sa contati documentele alese!"), MessageKind::Confirmation,
                    MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // The procedure is given only the run's key, so the lines must be stored before it is called.
    Save();
    db::Params p;
    p.set(QStringLiteral("@IdContare"), Master()->fieldByName(QStringLiteral("IdContare"))->value());
    {
        // The run posts its documents one by one: a window counts them.
        BusyWindow busy(QStringLiteral("Contare"), QStringLiteral("Se conteaza documentele"));
        // The enclosing block ends the busy window before the result message appears, and also
        // when the call throws.
        RequireProgramConnection().callProcedure(PostProcedure(), p);
    }
    // The procedure answers how many documents failed; then nothing was
    // posted and the lines and the run log say why.
    const int failed = p.find(QStringLiteral("@RETURN_VALUE"))->value.toInt();
    if (failed > 0)
        ShowMessage(QStringLiteral("Contarea nu s-a efectuat: %1 documente au erori. Nici un document nu a fost "
                                   "contat; vedeti mesajele documentelor si Log contare.")
                        .arg(failed),
                    MessageKind::Error);
    else
        ShowMessage(QStringLiteral("S-a terminat contarea!"), MessageKind::Information);
    // Makes MasterBeforeOpen ask for this run alone. The flag must return to 0 on both paths, or
    // the next opening of the list would show a single run.
    RefreshOnlyCurrent = 1;
    try {
        RefreshRun();
    } catch (...) {
        RefreshOnlyCurrent = 0;
        throw;
    }
    RefreshOnlyCurrent = 0;
}

int TFBOContare::Deconteaza()
{
    // Declining returns 0, the same value as a successful un-posting, so a caller cannot tell the
    // two apart by the result.
    if (ShowMessage(QStringLiteral("Doriti sa decontati contarea curenta?!"), MessageKind::Confirmation,
                    MessageButtons::YesNo)
        != MessageButton::Yes)
        return 0;
    db::Params p;
    p.set(QStringLiteral("@IdContare"), Master()->fieldByName(QStringLiteral("IdContare"))->value());
    // Supplied empty so that the procedure's text can be read back from the same parameter after
    // the call.
    p.set(QStringLiteral("@Mesaj"), QString());
    RequireProgramConnection().callProcedure(UnpostProcedure(), p);
    const int result = p.find(QStringLiteral("@RETURN_VALUE"))->value.toInt();
    // Any result other than 0 is reported with the procedure's own message, and the success
    // message and refresh are not reached.
    if (result != 0)
        RaiseError(p.find(QStringLiteral("@Mesaj"))->value.toString());
    ShowMessage(QStringLiteral("S-a terminat DeContarea!"), MessageKind::Information);
    RefreshOnlyCurrent = 1;
    try {
        RefreshRun();
    } catch (...) {
        RefreshOnlyCurrent = 0;
        throw;
    }
    RefreshOnlyCurrent = 0;
    return result;
}

void TFBOContare::RefreshRun()
{
    ds::DataSet* m = Master();
    // Read before the close, while the current row is still there.
    const QVariant run = m->fieldByName(QStringLiteral("IdContare"))->value();
    m->params().set(QStringLiteral("IdContare"), run);
    m->close();
    TFilterClientDataset* f = Component<TFilterClientDataset>(QStringLiteral("Filter"));
    // The filter's settings are kept and then switched off, so that reopening neither warns nor
    // filters out the run just processed. They are put back whether the opening succeeds or
    // throws; NoRecords stays false.
    const bool warn = f && f->WarnIfNotFiltered();
    const bool active = f && f->Active();
    if (f) {
        f->SetWarnIfNotFiltered(false);
        f->SetActive(false);
        f->SetNoRecords(false);
    }
    try {
        m->open();
    } catch (...) {
        if (f) {
            f->SetWarnIfNotFiltered(warn);
            f->SetActive(active);
        }
        throw;
    }
    if (f) {
        f->SetWarnIfNotFiltered(warn);
        f->SetActive(active);
    }
    // The master was closed and reopened, so the detail is brought to the run's row again, with
    // the lines as the procedure left them.
    SyncDetailWithMaster(RecordRef(m), *Detail(), true, false);
}

// ------------------------------------------------------------ views

void TFBOContare::ReopenForRun(ds::DataSet* DataSet)
{
    // The parameter takes effect at the next opening, so the dataset is closed, given the current
    // run's key and opened again, in that order.
    DataSet->close();
    DataSet->params().set(QStringLiteral("IdContare"), Master()->fieldByName(QStringLiteral("IdContare"))->value());
    DataSet->open();
}

void TFBOContare::ShowRunLog()
{
    ReopenForRun(Log());
    ShowDataSet(Log(), nullptr, QStringLiteral("Log contare"));
}

void TFBOContare::ShowRunNotes()
{
    ReopenForRun(NoteContabile());
    // The callback ignores its argument: OpenListedNote works on the current row of NoteContabile,
    // the dataset shown in the grid.
    ShowDataSet(NoteContabile(), nullptr, QStringLiteral("Note contabile"), [this](QObject*) { OpenListedNote(); });
}

void TFBOContare::ShowPostedDocuments()
{
    ReopenForRun(DocumenteContate());
    ShowDataSet(DocumenteContate(), nullptr, QStringLiteral("Documente contate"));
}

void TFBOContare::ShowUnpostedDocuments()
{
    // The same dataset and filter as in AddDocuments, here only for viewing; cancelling the filter
    // ends the command quietly.
    ds::DataSet* c = DocumenteNecontate();
    c->close();
    try {
        c->open();
    } catch (const EAbort&) {
        return;
    }
    ShowDataSet(c, nullptr, QStringLiteral("Documente necontate"));
}

void TFBOContare::OpenListedNote()
{
    ds::DataSet* n = NoteContabile();
    if (!n->isActive() || n->isEmpty())
        return;
    // Asks for a viewer beside the screen, but ShowNote makes it modal while the grid is itself a
    // modal window.
    ShowNote(n->fieldByName(QStringLiteral("IdSpatiu"))->value(), n->fieldByName(QStringLiteral("IdAccountingNote"))->value(),
             false);
}

void TFBOContare::SetLineNoteParams(ds::DataSet* Nota)
{
    // Run and document together name the note, so these parameters must match those of the GetNota
    // query.
    Nota->params().set(QStringLiteral("IdContare"), Detail()->fieldByName(QStringLiteral("IdContare"))->value());
    Nota->params().set(QStringLiteral("IdDocXDoc"), Detail()->fieldByName(QStringLiteral("IdDocXDoc"))->value());
}

QVariant TFBOContare::LineNoteId()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return QVariant();
    // GetNota is left open on its first row, because ShowLineNote reads the note's IdSpatiu from
    // it afterwards.
    ds::DataSet* n = GetNota();
    n->close();
    SetLineNoteParams(n);
    n->open();
    if (n->isEmpty())
        return QVariant();
    n->first();
    return n->fieldByName(QStringLiteral("IdAccountingNote"))->value();
}

void TFBOContare::ShowLineNote()
{
    // Must come before the read of IdSpatiu below, since this call opens GetNota for the current
    // line. A line without a note shows nothing.
    const QVariant id = LineNoteId();
    if (!id.isNull())
        ShowNote(GetNota()->fieldByName(QStringLiteral("IdSpatiu"))->value(), id, LineNoteModal());
}

QDialog* TFBOContare::NoteViewer() { return KeptNoteViewer(this, m_noteViewer); }

void TFBOContare::ShowNote(const QVariant& IdSpatiu, const QVariant& IdAccountingNote, bool Modal)
{
    // The run's own viewer, made on first use and kept for the notes shown
    // later: modal for the note of a line of a primary run, beside the
    // screen otherwise.
    QDialog* viewer = NoteViewer();
    // Looked up at the note's own location: a run writes its notes at the
    // location of their document.
    QMetaObject::invokeMethod(viewer, "LoadNoteAt", Qt::DirectConnection, Q_ARG(int, IdSpatiu.toInt()),
                              Q_ARG(int, IdAccountingNote.toInt()));
    // Over a modal window (the grid view of the run's notes) a window beside
    // it could not be used: there the viewer is modal too.
    if (Modal || QApplication::activeModalWidget()) {
        RunModal(*viewer);
        return;
    }
    // The kept viewer may already be open behind other windows; show alone would not bring it
    // forward.
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

// ------------------------------------------------------------ transferred documents

QStringList TFBOContareAutomata::CandidateFields() const
{
    // Includes the three key columns of LineKeyFields, which the duplicate search needs in the
    // lines; the others are copied for display with the line.
    return {QStringLiteral("Descriere"),     QStringLiteral("NrDocument"), QStringLiteral("DataDocument"),
            QStringLiteral("Partener"),      QStringLiteral("DataContabila"), QStringLiteral("IdSpatiuS"),
            QStringLiteral("IdDocumentS"),   QStringLiteral("IdTransfer"), QStringLiteral("ValDocument")};
}

void TFBOContareAutomata::SetLineNoteParams(ds::DataSet* Nota)
{
    // The note is looked up by run, IdSpatiuS and IdDocumentS; IdTransfer, although part of the
    // line key, is not passed.
    Nota->params().set(QStringLiteral("IdContare"), Detail()->fieldByName(QStringLiteral("IdContare"))->value());
    Nota->params().set(QStringLiteral("IdSpatiuS"), Detail()->fieldByName(QStringLiteral("IdSpatiuS"))->value());
    Nota->params().set(QStringLiteral("IdDocumentS"), Detail()->fieldByName(QStringLiteral("IdDocumentS"))->value());
}

void TFBOContareAutomata::RefreshRun()
{
    // All runs again, on the posted one; only when the list's filter hides
    // it, the run alone.
    ds::DataSet* m = Master();
    // The key is needed after the reopening, both to locate the run and for the fallback.
    const QVariant run = m->fieldByName(QStringLiteral("IdContare"))->value();
    TFilterClientDataset* f = Component<TFilterClientDataset>(QStringLiteral("Filter"));
    const bool warn = f && f->WarnIfNotFiltered();
    const bool active = f && f->Active();
    if (f) {
        f->SetActive(false);
        f->SetWarnIfNotFiltered(false);
        f->SetNoRecords(false);
    }
    // The list may scroll to the run while its page is shown.
    const bool scroll = ScrollAllowed;
    ScrollAllowed = true;
    // Shared by the failure and the success path, so the filter and the scroll permission return
    // to their earlier values either way.
    auto restore = [&] {
        ScrollAllowed = scroll;
        if (f) {
            f->SetWarnIfNotFiltered(warn);
            f->SetActive(active);
        }
    };
    try {
        // Overrides the 1 set by Conteaza or Deconteaza, so MasterBeforeOpen sends IsAll 1 and the
        // whole list is read.
        RefreshOnlyCurrent = 0;
        m->close();
        m->open();
        if (!m->locate(QStringLiteral("IdContare"), run)) {
            // The fallback sends IsAll 0 with the run's key. Conteaza and Deconteaza set the flag
            // back to 0 when this method returns or throws.
            RefreshOnlyCurrent = 1;
            m->params().set(QStringLiteral("IdContare"), run);
            m->close();
            m->open();
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
    SyncDetailWithMaster(RecordRef(m), *Detail(), true, false);
}

} // namespace pv

#include "moc_BOContareDocumentePrimare.cpp"
