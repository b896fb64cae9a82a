/*
 * Divides the unallocated value of one payment note among invoices of its partner. A new header
 * copies the note from qDocumenteFin, and each added line copies the current invoice of
 * DocumenteDoc. RecalcAvailable keeps the header's ValDisponibila in step with the lines, and the
 * Add methods finish in saveAddedLines, which saves or takes the new lines out again. Saving a
 * confirmed header posts it through a stored procedure, except while the Rereading flag is set;
 * Deconfirm undoes the posting.
 */
#include "ledger/allocation/BOAlocareNoteContabile.h"

#include <QDialog>
#include <QWidget>

#include "framework/data/BOMaster.h"
#include "framework/data/ClassRegistry.h"

#include "framework/data/DataModuleServices.h"
#include "ledger/allocation/AllocationRows.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FMasterDetail.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"

namespace pv {

using namespace pv::allocation;

namespace {

// The kind of the allocation's financial document.
constexpr int KindAlocare = -400040;

// Sets a flag for the length of a scope and puts the former value back on the way out, also when
// an exception leaves the scope. Restoring the former value rather than false lets uses nest.
struct RereadFlag {
    bool& flag;
    bool previous;
    RereadFlag(bool& f, bool during) : flag(f), previous(f) { flag = during; }
    ~RereadFlag() { flag = previous; }
};

// Opens the header for editing from Browse only; a header already in Edit or Insert keeps its
// state and its pending values.
void editHeader(ds::DataSet* d)
{
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
}

Money moneyField(ds::DataSet* d, const char* name) { return F(d, name)->asMoney(); }

} // namespace

TQivClientDataSet* TFBOAlocareNoteContabile::qDocumenteFin() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qDocumenteFin"));
}

TQivClientDataSet* TFBOAlocareNoteContabile::DocumenteDoc() const
{
    return Component<TQivClientDataSet>(QStringLiteral("DocumenteDoc"));
}

void TFBOAlocareNoteContabile::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    // Cancelled allocations are listed in super mode only.
    const bool all = FBODictionary() && FBODictionary()->SuperMode;
    // The parameter list has to be there before paramByName can find IsAll, so it is fetched when
    // still empty.
    if (Master()->params().isEmpty())
        Master()->fetchParams();
    Master()->paramByName(QStringLiteral("IsAll")).value = all ? 1 : 0;
}

// Turns the list's SQL into a query for one payment note: the where line is replaced and the
// select and order by parts stay. The two %d places take the location first and the note second,
// to be filled by the caller.
QString TFBOAlocareNoteContabile::GetMasterSQL()
{
    QString sql = pv::masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    // The allocations of one payment note that are not cancelled.
    const int where = sql.indexOf(QLatin1String("where (coalesce(M.IsAnulat, 0) = 0 or :IsAll = 1)"));
    const int order = sql.indexOf(QLatin1String("order by"), where);
    // The search is for the exact text, so rewording the where line in the list's SQL makes this
    // method return an empty string.
    if (where < 0 || order < 0)
        return QString();
    return sql.left(where)
           + QStringLiteral("where (coalesce(M.IsAnulat, 0) = 0) and NP.IdSpatiu = %d and NP.IdAccountingNote = %d\n")
           + sql.mid(order);
}

// ------------------------------------------------------------------ new header and lines

void TFBOAlocareNoteContabile::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    F(m, "IdOperator")->setValue(DictionaryUserId());
    // The key is taken before the header is saved, because the lines copy it as their link to the
    // header.
    F(m, "IdDocumentFinanciar")->setValue(GetNextId(QStringLiteral("DocumentFinanciar")));
    F(m, "IdTipDocument")->setValue(KindAlocare);
    for (const char* flag : {"IsConfirmat", "IsAnulat", "IsStornat", "IsAlocat", "IsAvans"})
        F(m, flag)->setValue(0);
    // The day comes from the server, not from the workstation's clock, and the time part is
    // midnight.
    F(m, "MomentOperare")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    F(m, "Data")->setValue(QDateTime(GetServerDate(), QTime(0, 0)));
    if (hasRow(qDocumenteFin()))
        newHeaderFromPaymentNote();
}

void TFBOAlocareNoteContabile::newHeaderFromPaymentNote()
{
    ds::DataSet* m = Master();
    ds::DataSet* p = qDocumenteFin();
    // The allocation lives at the payment note's location: its invoices are
    // notes of that location.
    F(m, "IdSpatiu")->setValue(F(p, "IdSpatiu")->value());
    F(m, "IdAccountingNoteFin")->setValue(F(p, "IdAccountingNote")->value());
    F(m, "IdPartener")->setValue(F(p, "IdPartener")->value());
    F(m, "Partener")->setValue(F(p, "Partener")->value());
    F(m, "Sens")->setValue(F(p, "Sens")->value());
    F(m, "ValDocument")->setValue(F(p, "Valoare")->value());
    // Both amounts start equal. For a note of 1000 with 300 already allocated they are 700; lines
    // then lower ValDisponibila, while ValoareNealocata stays the base of the sum.
    F(m, "ValDisponibila")->setValue(F(p, "ValoareNealocata")->value());
    F(m, "ValoareNealocata")->setValue(F(p, "ValoareNealocata")->value());
    F(m, "DocumentDate")->setValue(F(p, "DocumentDate")->value());
    F(m, "DocumentNumber")->setValue(F(p, "DocumentNumber")->value());
    F(m, "TipDocument")->setValue(F(p, "TipDocument")->value());
}

void TFBOAlocareNoteContabile::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    F(d, "IdSpatiu")->setValue(F(m, "IdSpatiu")->value());
    F(d, "IdDocumentFinanciar")->setValue(F(m, "IdDocumentFinanciar")->value());
    // The line's own key, which appendLine returns and saveAddedLines uses to find the line again.
    F(d, "IdAlocare")->setValue(GetNextId(QStringLiteral("AlocareNote")));
}

void TFBOAlocareNoteContabile::BOManager_MD_OnAddMaster()
{
    TQivClientDataSet* notes = qDocumenteFin();
    notes->close();
    if (notes->params().isEmpty())
        notes->fetchParams();
    // IsAll is 1 for a list to choose from; AddForNote passes 0 together with the keys of one
    // note.
    notes->paramByName(QStringLiteral("IsAll")).value = 1;
    notes->open();
    // The chosen row stays current in qDocumenteFin, and the new header is filled from it. Abort
    // comes before the base call, so a cancelled choice adds no header.
    if (ShowLookupForm(this, notes, QStringLiteral("Documente financiare"), QStringLiteral("DocumentNumber"))
            != QDialog::Accepted
        || notes->isEmpty())
        Abort();
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
}

// Creates an allocation for a known note without the lookup form. The note is read first, and an
// empty result raises an error before a header is added.
void TFBOAlocareNoteContabile::AddForNote(int IdSpatiu, int IdAccountingNote)
{
    TQivClientDataSet* notes = qDocumenteFin();
    notes->close();
    if (notes->params().isEmpty())
        notes->fetchParams();
    notes->paramByName(QStringLiteral("IsAll")).value = 0;
    notes->paramByName(QStringLiteral("IdSpatiu")).value = IdSpatiu;
    notes->paramByName(QStringLiteral("IdAccountingNote")).value = IdAccountingNote;
    notes->open();
    if (notes->isEmpty())
        RaiseError(QStringLiteral("Nota contabila nu este un document financiar de alocat!"));
    RereadFlag adding(AddingForNote, true);
    NoteToAllocate = IdAccountingNote;
    // The base version is called by name, since this class's own override would open the lookup
    // form and replace the note just read.
    TFBOMasterDetail::BOManager_MD_OnAddMaster();
    // The header is posted and saved before lines are added; the invoices come last because they
    // are selected by the header's partner, location and Sens.
    Master()->post();
    SyncMasterDetail();
    Save();
    ReloadInvoices();
}

bool TFBOAlocareNoteContabile::editableLines()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return false;
    // Where the installation may not change allocations the form keeps the
    // page read-only (the head-office rule of its TBOControl).
    if (RightsLevel() < 1)
        return false;
    // A header not yet in the database counts as open whatever its flags say, as posting follows
    // the save. A stored one is open while it is neither confirmed nor cancelled.
    const bool fresh = m->state() == ds::DataSetState::Insert || m->updateStatus() == ds::UpdateStatus::Inserted;
    return fresh || (F(m, "IsConfirmat")->asInteger() != 1 && F(m, "IsAnulat")->asInteger() != 1);
}

bool TFBOAlocareNoteContabile::CanInsertDetail() { return editableLines(); }

bool TFBOAlocareNoteContabile::CanDeleteDetail() { return editableLines() && hasRow(Detail()); }

bool TFBOAlocareNoteContabile::hasLineFor(int IdAccountingNoteDoc)
{
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return false;
    // Reads the values by row number, so the cursor of the lines does not move during the check.
    for (int row = 0; row < d->recordCount(); ++row)
        if (d->value(row, F(d, "IdAccountingNoteDoc")).toInt() == IdAccountingNoteDoc)
            return true;
    return false;
}

// Sets ValDisponibila to ValoareNealocata less the sum of the lines: 700 with lines of 200 and 150
// gives 350. ValoareNealocata must therefore not already have this document's own lines taken off.
void TFBOAlocareNoteContabile::RecalcAvailable()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!hasRow(m))
        return;
    Money allocated;
    if (d->isActive())
        for (int row = 0; row < d->recordCount(); ++row)
            allocated += moneyOf(d->value(row, F(d, "ValoareAlocata")));
    const Money available = moneyField(m, "ValoareNealocata") - allocated;
    // The header is written only when the figure is null or differs, so a recalculation without
    // effect does not mark it as changed.
    if (F(m, "ValDisponibila")->isNull() || moneyField(m, "ValDisponibila") != available) {
        editHeader(m);
        F(m, "ValDisponibila")->setAsMoney(available);
        m->post();
    }
}

// Adds a line for the current invoice and returns its key. It makes no checks itself: the callers
// first make sure that there is an invoice, that it has no line yet and that the value is above
// zero.
int TFBOAlocareNoteContabile::appendLine(Money Value)
{
    ds::DataSet* d = Detail();
    ds::DataSet* inv = DocumenteDoc();
    if (!d->isActive())
        SyncMasterDetail();
    d->append();
    F(d, "IdAccountingNoteDoc")->setValue(F(inv, "IdAccountingNote")->value());
    F(d, "ValoareAlocata")->setAsMoney(Value);
    F(d, "DocumentDate")->setValue(F(inv, "DocumentDate")->value());
    F(d, "DocumentNumber")->setValue(F(inv, "DocumentNumber")->value());
    F(d, "Valoare")->setValue(F(inv, "Valoare")->value());
    F(d, "TipDocument")->setValue(F(inv, "TipDocument")->value());
    F(d, "DataScadenta")->setValue(F(inv, "DataScadenta")->value());
    // Read while the new row is still current, so that a failed save can find this line by key.
    const int key = F(d, "IdAlocare")->asInteger();
    d->post();
    return key;
}

// Takes the keys of lines already posted in the client. After the save the lines are synchronised
// with the header and the invoices are read again, so the amounts left to pay are fresh.
void TFBOAlocareNoteContabile::saveAddedLines(const QList<int>& added)
{
    try {
        Save();
        SyncDetailWithMaster(RecordRef(Master()), *Detail(), true, false);
        ReloadInvoices();
    } catch (...) {
        // The save rolled back: the lines it could not keep leave the client
        // too, so nothing stays pending.
        ds::DataSet* d = Detail();
        // Each line is looked up by key because the cursor may stand elsewhere by now; a key that
        // is not found is skipped.
        for (int key : added)
            if (d->locate(QStringLiteral("IdAlocare"), key))
                d->deleteRecord();
        RecalcAvailable();
        // The error goes on to the caller once the client's lines and available amount agree
        // again.
        throw;
    }
    RecalcAvailable();
}

void TFBOAlocareNoteContabile::AddValue(Money Value)
{
    RecalcAvailable();
    ds::DataSet* inv = DocumenteDoc();
    if (!hasRow(inv))
        RaiseError(QStringLiteral("Alegeti o factura!"));
    // More than the invoice's rest is refused, while more than the available amount is cut down.
    // With a rest of 500 and 300 available, 600 raises an error and 400 becomes a line of 300.
    if (Value > moneyField(inv, "ValoareNealocata"))
        RaiseError(QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!"));
    if (hasLineFor(F(inv, "IdAccountingNote")->asInteger()))
        RaiseError(QStringLiteral("Acest document a a mai fost alocat in documentul curent!"));
    const Money available = moneyField(Master(), "ValDisponibila");
    const Money value = Value < available ? Value : available;
    // Nothing left to give would store an empty line.
    if (value <= Money())
        RaiseError(QStringLiteral("Nu mai exista valoare disponibila de alocat!"));
    const int key = appendLine(value);
    // Brings ValDisponibila down before the save, so the header is stored together with the figure
    // that matches its lines.
    RecalcAvailable();
    saveAddedLines({key});
}

// Gives the current invoice as much as possible: the smaller of its rest and the available amount.
// Unlike AddValue it returns silently when that is not above zero, and it does so before looking
// for an existing line.
void TFBOAlocareNoteContabile::AddAll()
{
    RecalcAvailable();
    ds::DataSet* inv = DocumenteDoc();
    if (!hasRow(inv))
        RaiseError(QStringLiteral("Alegeti o factura!"));
    const Money rest = moneyField(inv, "ValoareNealocata");
    const Money available = moneyField(Master(), "ValDisponibila");
    const Money value = rest < available ? rest : available;
    if (value <= Money())
        return;
    if (hasLineFor(F(inv, "IdAccountingNote")->asInteger()))
        RaiseError(QStringLiteral("Acest document a a mai fost alocat in documentul curent!"));
    const int key = appendLine(value);
    RecalcAvailable();
    saveAddedLines({key});
}

// Walks the invoices in the order of the dataset until the money runs out. With 700 available and
// rests of 300, 0 and 500 it adds 300, skips the second and adds 400.
void TFBOAlocareNoteContabile::AddFifo()
{
    RecalcAvailable();
    ds::DataSet* inv = DocumenteDoc();
    if (!hasRow(inv))
        return;
    QList<int> added;
    QString stoppedAt;
    inv->first();
    while (moneyField(Master(), "ValDisponibila") > Money() && !inv->eof()) {
        const Money rest = moneyField(inv, "ValoareNealocata");
        if (rest <= Money()) {
            // The cursor must move before continue, or the loop would test the same invoice
            // forever.
            inv->next();
            continue;
        }
        if (hasLineFor(F(inv, "IdAccountingNote")->asInteger())) {
            stoppedAt = F(inv, "DocumentNumber")->asString();
            break;
        }
        const Money available = moneyField(Master(), "ValDisponibila");
        added << appendLine(rest < available ? rest : available);
        // The loop's condition reads ValDisponibila, so it has to be lowered after each line.
        RecalcAvailable();
        inv->next();
    }
    RecalcAvailable();
    // The lines are saved together, so a failed save takes out the whole batch. An invoice met
    // twice does not prevent this save; it is reported afterwards.
    if (!added.isEmpty())
        saveAddedLines(added);
    if (stoppedAt.isEmpty())
        return;
    // The invoice that already has a line stops the walk; the user learns
    // what was kept of it.
    if (added.isEmpty())
        RaiseError(QStringLiteral("Documentul %1 a mai fost alocat in documentul curent! "
                                  "Alocarea FIFO nu a salvat nicio linie.")
                       .arg(stoppedAt));
    // This error comes after a successful save, so the lines counted in the message are kept
    // although the method ends by raising.
    RaiseError(QStringLiteral("Documentul %1 a mai fost alocat in documentul curent! "
                              "Alocarea FIFO a salvat cele %2 linii de dinaintea lui.")
                   .arg(stoppedAt)
                   .arg(added.size()));
}

// The base removes the line first, so the recalculation gives its amount back to ValDisponibila
// before both changes are saved.
void TFBOAlocareNoteContabile::BOManager_MD_OnDeleteDetail()
{
    TFBOMasterDetail::BOManager_MD_OnDeleteDetail();
    RecalcAvailable();
    try {
        Save();
    } catch (...) {
        // The line stays where the database keeps it.
        Detail()->cancelUpdates();
        // With the deleted line restored, the available amount has to be reduced again to match.
        RecalcAvailable();
        throw;
    }
    SyncDetailWithMaster(RecordRef(Master()), *Detail(), true, false);
    ReloadInvoices();
}

// Closes and reopens the invoices for the header's partner, location and Sens. Without a header
// they stay closed, and AddValue and AddAll then ask for an invoice.
void TFBOAlocareNoteContabile::ReloadInvoices()
{
    TQivClientDataSet* inv = DocumenteDoc();
    ds::DataSet* m = Master();
    const int remembered = inv->isActive() ? inv->recNo() : 0;
    inv->close();
    if (!hasRow(m))
        return;
    if (inv->params().isEmpty())
        inv->fetchParams();
    inv->paramByName(QStringLiteral("IdPartener")).value = F(m, "IdPartener")->value();
    inv->paramByName(QStringLiteral("IdSpatiu")).value = F(m, "IdSpatiu")->value();
    inv->paramByName(QStringLiteral("Sens")).value = F(m, "Sens")->asString();
    inv->open();
    if (inv->isEmpty())
        return;
    // The position is kept by row number, not by key. If the invoice at row 3 has left the list,
    // the cursor lands on the one that followed it; if row 5 of 5 is gone, it goes to the last of
    // the four.
    if (remembered > 0 && remembered <= inv->recordCount())
        inv->setRecNo(remembered);
    else if (remembered > inv->recordCount())
        inv->last();
}

// ------------------------------------------------------------------ entering, posting, un-confirming

void TFBOAlocareNoteContabile::GoToDetail()
{
    TFBOMasterDetail::GoToDetail();
    ds::DataSet* m = Master();
    if (!hasRow(m) || m->state() == ds::DataSetState::Insert
        || m->updateStatus() == ds::UpdateStatus::Inserted)
        return;
    // What the other allocations of the payment note took may have changed
    // since the list was read.
    RereadFlag rereading(Rereading, true);
    TQivClientDataSet* one = Component<TQivClientDataSet>(QStringLiteral("qMasterOne"));
    one->close();
    if (one->params().isEmpty())
        one->fetchParams();
    one->paramByName(QStringLiteral("IdSpatiu")).value = F(m, "IdSpatiu")->value();
    one->paramByName(QStringLiteral("IdDocumentFinanciar")).value = F(m, "IdDocumentFinanciar")->value();
    one->open();
    // If the header says 700 and another allocation has since taken 200, the fresh row says 500.
    // The header takes that over, and RecalcAvailable then subtracts this document's lines from
    // it.
    if (!one->isEmpty() && F(one, "ValoareNealocata")->asMoney() != moneyField(m, "ValoareNealocata")) {
        editHeader(m);
        F(m, "ValoareNealocata")->setValue(F(one, "ValoareNealocata")->value());
        m->post();
    }
    one->close();
    RecalcAvailable();
    // Rereading is still true here, so BOManager__AfterUpdatesTran returns early and opening a
    // confirmed allocation does not post it again.
    Save();
    ReloadInvoices();
}

void TFBOAlocareNoteContabile::BOManager__AfterUpdatesTran()
{
    ds::DataSet* m = Master();
    if (Rereading || !hasRow(m))
        return;
    // Posting is for confirmed allocations that are not cancelled. The procedure receives just the
    // document's two keys, so it depends on the header and lines already being written to the
    // database.
    if (F(m, "IsConfirmat")->asInteger() != 1 || F(m, "IsAnulat")->asInteger() == 1)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocumentFinanciar"), F(m, "IdDocumentFinanciar")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_AccountingNote_Alocare_Contare"), p);
}

// Un-confirming needs level 2, while editing the lines needs level 1.
bool TFBOAlocareNoteContabile::CanDeconfirm() const { return RightsLevel() >= 2; }

void TFBOAlocareNoteContabile::Deconfirm()
{
    ds::DataSet* m = Master();
    if (!hasRow(m) || F(m, "IsConfirmat")->asInteger() != 1)
        return;
    // Un-confirming un-posts the allocation: it takes the same right as
    // confirming it.
    if (!CanDeconfirm())
        RaiseError(QStringLiteral("Nu aveti dreptul sa deconfirmati alocarea!"));
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa deconfirmati alocarile!"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    {
        // The procedure runs in its own transaction. If it fails, commit is not reached and the
        // header's fields below are left as they were.
        DataModuleTransactionScope tran;
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
        p.set(QStringLiteral("@IdDocumentFinanciar"), F(m, "IdDocumentFinanciar")->value());
        RequireProgramConnection().callProcedure(QStringLiteral("_C_AccountingNote_Alocare_Deconfirmare"), p);
        tran.commit();
    }
    editHeader(m);
    // IsConfirmat must be 0 before the save that follows, since saving a header still marked as
    // confirmed would call the posting procedure again.
    F(m, "IsConfirmat")->setValue(0);
    F(m, "IsAlocat")->setValue(0);
    F(m, "DataConfirmare")->setValue(QVariant());
    m->post();
    Save();
}

// ------------------------------------------------------------------ notes

void TFBOAlocareNoteContabile::ShowPaymentNote()
{
    // A note is identified by location and number together; the header's location is the payment
    // note's, copied when the header was made.
    if (hasRow(Master()))
        showNote(F(Master(), "IdSpatiu")->asInteger(), F(Master(), "IdAccountingNoteFin")->asInteger());
}

void TFBOAlocareNoteContabile::ShowInvoiceNote()
{
    // The invoices of an allocation are notes of its location.
    if (hasRow(Detail()))
        showNote(F(Detail(), "IdSpatiu")->asInteger(), F(Detail(), "IdAccountingNoteDoc")->asInteger());
}

void TFBOAlocareNoteContabile::showNote(int IdSpatiu, int IdAccountingNote)
{
    // The viewer stays open beside the allocation: the user compares the
    // note with the lines and may show another one in it. It belongs to the
    // dictionary, as the notes screen's own viewer does: made with the
    // allocation as owner it would take the allocation for its business
    // object.
    if (!m_noteViewer) {
        // The viewer is made on first use and reused afterwards. Creating it by class name and
        // calling its methods by name avoids a dependency on its header, but the compiler cannot
        // check those names or the argument types.
        m_noteViewer = CreateByClassName(QStringLiteral("TFFNotaContabilaModal"), FBODictionary(),
                                         QStringLiteral("Fereastra notei contabile nu este disponibila!"));
        // The notes of an allocation lead back to their documents, as a
        // posting run's do.
        QMetaObject::invokeMethod(m_noteViewer, "EnablePrimaryDocument", Qt::DirectConnection);
    }
    // A direct connection loads the note before the window is shown and raised.
    QMetaObject::invokeMethod(m_noteViewer, "LoadNoteAt", Qt::DirectConnection, Q_ARG(int, IdSpatiu),
                              Q_ARG(int, IdAccountingNote));
    if (auto* w = qobject_cast<QWidget*>(m_noteViewer.data())) {
        w->show();
        w->raise();
    }
}

// Opens the note generated from this document. It ends quietly without a dictionary, a current
// header or the lookup dataset, or when the setting is "1"; a document without a note gets a
// message.
void TFBOAlocareNoteContabile::ShowAccountingNote()
{
    TFBODictionary* dict = FBODictionary();
    if (!dict || !hasRow(Master()))
        return;
    if (dict->GetInitDef(QStringLiteral("Fara contabilitate"), QStringLiteral("0")) == QLatin1String("1"))
        return;
    auto* notes = dict->findChild<ds::DataSet*>(QStringLiteral("GetNotaFromDocument"));
    if (!notes)
        return;
    notes->close();
    if (notes->params().isEmpty())
        notes->fetchParams();
    notes->paramByName(QStringLiteral("IdDocument")).value = F(Master(), "IdDocumentFinanciar")->value();
    notes->paramByName(QStringLiteral("TipDoc")).value = QStringLiteral("DF");
    notes->open();
    if (notes->isEmpty() || F(notes, "IdAccountingNote")->isNull()) {
        TranslatedMessageDlg(QStringLiteral("Documentul nu are nota contabila"), MessageKind::Information,
                             MessageButtons::Ok);
        return;
    }
    // A single note opens at once. With two or more the user picks one, and the picked row is the
    // one read below; cancelling opens nothing.
    if (notes->recordCount() > 1
        && PickFromDataSet(notes, this, QStringLiteral("Alegeti nota contabila generata!")) != QDialog::Accepted)
        return;
    dict->ShowAccountingNote(F(notes, "IdAccountingNote")->asInteger());
}

} // namespace pv

#include "moc_BOAlocareNoteContabile.cpp"
