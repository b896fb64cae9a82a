/*
 * Manages provision documents for overdue client invoices: the document, its lines, the list of
 * candidate invoices and the summary. An invoice goes from the Facturi candidates through
 * appendLine into the detail, where its open amount is split by a deductible percentage;
 * afterAddition then saves and reads the lists again. CalculValori keeps the document's value
 * equal to the sum of its lines. Saving a confirmed document also posts it, while unconfirming and
 * deleting are done by database procedures on the stored document. The document date must be set
 * before candidates can be read, because it fixes both the due-date limit and the days overdue.
 */
#include "ledger/provisions/BOConstituireProvizioane.h"

#include "framework/data/BOMaster.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/database/Rounding.h"
#include "ledger/provisions/FConstituireProvizioaneIntroducere.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {

// The provision documents' transaction type and category.
constexpr int TipProvizionClient = -11000132;
constexpr int CategProvizion = -350;

ds::Field* pf(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// A missing field or a null counts as not set, so callers need no checks of their own.
bool provisionFlag(ds::DataSet* d, const char* name)
{
    ds::Field* f = d->findField(QLatin1String(name));
    return f && !f->isNull() && f->asInteger() == 1;
}

} // namespace

TFBOConstituireProvizioane::~TFBOConstituireProvizioane() = default;

TQivClientDataSet* TFBOConstituireProvizioane::Facturi() const { return Component<TQivClientDataSet>(QStringLiteral("Facturi")); }
TQivClientDataSet* TFBOConstituireProvizioane::Sumar() const { return Component<TQivClientDataSet>(QStringLiteral("Sumar")); }
TQivClientDataSet* TFBOConstituireProvizioane::LiniiFactura() const
{
    return Component<TQivClientDataSet>(QStringLiteral("LiniiFactura"));
}
TFilterClientDataset* TFBOConstituireProvizioane::FilterFacturi() const
{
    return Component<TFilterClientDataset>(QStringLiteral("FilterFacturi"));
}

// Both raw values carry the factor Scale, so their product carries it twice; dividing by 100 x
// Scale removes one of them together with the percentage. For 200 at 30 percent: 200 x 30 / 100 =
// 60. The product is formed in 128 bits to leave room for that double scale.
Money TFBOConstituireProvizioane::DeductibleOf(Money rest, Money percent)
{
    // rest x percent / 100 in the fixed point, rounded once: a half to the
    // even neighbour.
    return ledger::QuotientHalfEven(__int128(rest.raw()) * percent.raw(), __int128(100) * Money::Scale);
}

// ------------------------------------------------------------------ the document

void TFBOConstituireProvizioane::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    pf(m, "IdDocument")->setValue(GetNextId(QStringLiteral("Document")));
    pf(m, "IdCategTran")->setValue(CategProvizion);
    pf(m, "IdTipTran")->setValue(TipProvizionClient);
    TFBODictionary* dict = FBODictionary();
    // Without a dictionary object the location falls back to 1.
    pf(m, "IdSpatiu")->setValue(dict ? dict->GetHostLocation() : 1);
    pf(m, "IsAnulat")->setValue(0);
    pf(m, "IsConfirmat")->setValue(0);
    pf(m, "IdOperator")->setValue(DictionaryUserId());
    pf(m, "Descriere")->setValue(QStringLiteral("Provizion client"));
    const QDate today = GetServerDate();
    pf(m, "DataIntroducere")->setValue(today.startOfDay());
    // Set before the lines exist: the date's own check lets it through.
    pf(m, "DataDocument")->setValue(today.startOfDay());
    pf(m, "ValDocument")->setAsMoney(Money());
}

void TFBOConstituireProvizioane::MasterDataDocumentValidate(ds::Field*)
{
    // The lines hold days overdue counted up to the document's date, and the candidates were
    // limited by it, so the date is frozen as soon as a line exists.
    ds::DataSet* d = Detail();
    if (d->isActive() && !d->isEmpty())
        throw EQivException(Translate(QStringLiteral("Nu puteti modifica data deoarece aveti facturi in detaliu!")));
}

void TFBOConstituireProvizioane::BOManager_MD_OnSyncMasterDetail()
{
    SyncDetailWithMaster(RecordRef(Master()), *Detail(), true, false);
    ReloadSummary();
}

void TFBOConstituireProvizioane::MasterAfterScroll(ds::DataSet*)
{
    // Moving through the list of documents does not query the summary; it is read only while the
    // detail is open.
    if (InDetail)
        ReloadSummary();
}

void TFBOConstituireProvizioane::ReloadSummary()
{
    TQivClientDataSet* s = Sumar();
    ds::DataSet* m = Master();
    if (!s || !ProgramConnection())
        return;
    // Closed before the checks on the master, so that with no current document the summary is left
    // closed and does not keep showing the previous one.
    s->close();
    if (!m->isActive() || m->isEmpty())
        return;
    s->params().set(QStringLiteral("IdSpatiu"), pf(m, "IdSpatiu")->value());
    s->params().set(QStringLiteral("IdDocument"), pf(m, "IdDocument")->value());
    s->open();
}

void TFBOConstituireProvizioane::BOManagerInitializeDictionary() {}

QString TFBOConstituireProvizioane::GetMasterSQL()
{
    // The replacement depends on the exact wording of the condition in the list's SQL; if that
    // text changes, the statement comes back without the key. The two %d places stand for IdSpatiu
    // and IdDocument, in that order.
    QString text = pv::masterlist::ListSQL(qMaster()).join(QLatin1Char('\n'));
    text.replace(QStringLiteral("where D.IdTipTran = -11000132"),
                 QStringLiteral("where D.IdTipTran = -11000132 and D.IdSpatiu = %d and D.IdDocument = %d"));
    return text;
}

void TFBOConstituireProvizioane::AfterCancelUpdates()
{
    TFBOMasterDetail::AfterCancelUpdates();
    ReloadSummary();
}

// Inside the save's transaction: the document among the primary documents,
// and a confirmed one posted (a cancelled one loses its note).
void TFBOConstituireProvizioane::AfterUpdatesTran()
{
    TFBOMasterDetail::AfterUpdatesTran();
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || pf(m, "IdDocument")->isNull())
        return;
    db::Connection& con = RequireProgramConnection();
    const db::Params key = db::params({{QStringLiteral("s"), pf(m, "IdSpatiu")->value()}, {QStringLiteral("d"), pf(m, "IdDocument")->value()}});
    // A save that leaves no stored row for this key, such as one that removes the document, has
    // nothing to register or post.
    if (con.scalar(QStringLiteral("select count(*) from _Document where IdSpatiu = :s and IdDocument = :d"), key).toInt() == 0)
        return;
    // The count keeps later saves from adding a second row for the same document. The location is
    // written from the same :s value as IdSpatiu.
    if (con.scalar(QStringLiteral("select count(*) from _C_DocXDocument where IdSpatiu = :s and IdDocument = :d"), key).toInt() == 0) {
        db::Params p = key;
        p.set(QStringLiteral("x"), GetNextId(QStringLiteral("_C_DocXDocument")));
        con.execute(QStringLiteral("insert into _C_DocXDocument (IdDocXDoc, IdSpatiu, IdDocument, IdLocatie) values (:x, :s, :d, :s)"), p);
    }
    if (!provisionFlag(m, "IsConfirmat"))
        return;
    // Reached on every save of a confirmed document, not just the one that confirms it. No
    // transaction is opened here, as the save already has one.
    db::Params post;
    post.set(QStringLiteral("@IdSpatiu"), pf(m, "IdSpatiu")->value());
    post.set(QStringLiteral("@IdDocument"), pf(m, "IdDocument")->value());
    post.set(QStringLiteral("@Tip"), QStringLiteral("D"));
    con.callProcedure(QStringLiteral("_C_ContareDocInTran"), post);
}

// Runs a procedure on the current document in a transaction of its own. An exception from the call
// skips the commit and goes on to the caller, whose RefreshData is then not reached.
void TFBOConstituireProvizioane::runOnDocument(const QString& procedure)
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    db::Connection& con = RequireProgramConnection();
    db::TransactionScope tran(con);
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), pf(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocument"), pf(m, "IdDocument")->value());
    con.callProcedure(procedure, p);
    tran.commit();
}

void TFBOConstituireProvizioane::Unconfirm()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    // The procedure works on the stored document and RefreshData follows, so unsaved edits have to
    // be settled by the user first.
    if (HasChanges())
        throw EQivException(Translate(QStringLiteral("Salvati sau anulati modificarile inainte de deconfirmare!")));
    if (!provisionFlag(m, "IsConfirmat"))
        throw EQivException(Translate(QStringLiteral("Documentul nu este confirmat!")));
    runOnDocument(QStringLiteral("_DeconfirmareDocument"));
    RefreshData();
}

void TFBOConstituireProvizioane::DeleteDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    if (TranslatedMessageDlg(QStringLiteral("Doriti sa stergeti definitiv documentul?"), MessageKind::Confirmation,
                             MessageButtons::YesNo)
        != MessageButton::Yes)
        return;
    // Pending edits are dropped only after the user has agreed, and before the procedure runs, so
    // none are left for a document about to disappear.
    CancelChangesWithoutQuestion();
    runOnDocument(QStringLiteral("_DeleteDocument"));
    RefreshData();
}

// ------------------------------------------------------------------ lines

bool TFBOConstituireProvizioane::linesAllowed(bool needsLines)
{
    // Common rule behind the three Can...Detail methods; needsLines is false for adding, which
    // must also work on a document without lines.
    ds::DataSet* m = Master();
    if (!m->isActive() || RightsLevel() < 1)
        return false;
    if (needsLines && (!Detail()->isActive() || Detail()->isEmpty()))
        return false;
    // A new document has no stored flags yet, so it is accepted before they are looked at.
    if (m->state() == ds::DataSetState::Insert)
        return true;
    if (m->isEmpty())
        return false;
    // A confirmed or cancelled document takes no line changes: as stored.
    const auto stored = [m](const char* name) {
        // Prefers the value before the current edit. A document with IsConfirmat stored as 0 and
        // just ticked to 1 on screen still takes line changes until it is saved; the current value
        // is used only when there is no old one.
        const QVariant old = pf(m, name)->oldValue();
        return (old.isValid() ? old : pf(m, name)->value()).toInt() == 1;
    };
    return !stored("IsConfirmat") && !stored("IsAnulat");
}

bool TFBOConstituireProvizioane::CanInsertDetail() { return linesAllowed(false); }
bool TFBOConstituireProvizioane::CanModifyDetail() { return linesAllowed(true); }
bool TFBOConstituireProvizioane::CanDeleteDetail() { return linesAllowed(true); }

void TFBOConstituireProvizioane::AddDetail() { ChooseInvoices(); }
void TFBOConstituireProvizioane::DeleteDetail() { DeleteLine(); }

// Searches the lines for an invoice by walking the dataset, then returns to the line that was
// current, so callers don't see the cursor move. A closed detail counts as not containing it.
bool TFBOConstituireProvizioane::hasInvoice(int idDocument)
{
    ds::DataSet* d = Detail();
    if (!d->isActive())
        return false;
    bool found = false;
    const ds::Bookmark mark = d->bookmark();
    for (d->first(); !d->eof() && !found; d->next())
        found = pf(d, "IdDocumentChild")->asInteger() == idDocument;
    if (d->bookmarkValid(mark))
        d->gotoBookmark(mark);
    return found;
}

void TFBOConstituireProvizioane::requireCandidate()
{
    TQivClientDataSet* c = Facturi();
    if (!c->isActive() || c->isEmpty())
        throw EQivException(Translate(QStringLiteral("Alegeti o factura!")));
}

// Copies the current candidate into a new line. Callers must have checked that a candidate is
// current, that the percentage lies in 0 to 100 and that the invoice is not yet among the lines.
void TFBOConstituireProvizioane::appendLine(Money percent)
{
    TQivClientDataSet* c = Facturi();
    ds::DataSet* d = Detail();
    ds::DataSet* m = Master();
    // The detail may still be closed, in which case it is opened for this document before the
    // append.
    if (!d->isActive())
        SyncDetailWithMaster(RecordRef(m), *d, true, false);
    d->checkBrowseMode();
    d->append();
    const Money rest = pf(c, "RestDePlata")->asMoney();
    const Money deductible = DeductibleOf(rest, percent);
    pf(d, "IdSpatiu")->setValue(pf(m, "IdSpatiu")->value());
    pf(d, "IdDocument")->setValue(pf(m, "IdDocument")->value());
    pf(d, "IdProvizionFacturaClient")->setValue(GetNextId(QStringLiteral("_ProvizionFacturaClient")));
    pf(d, "IdSpatiuChild")->setValue(pf(c, "IdSpatiu")->value());
    pf(d, "IdDocumentChild")->setValue(pf(c, "IdDocument")->value());
    pf(d, "ValoareRestDePlata")->setAsMoney(rest);
    pf(d, "DataDocument")->setValue(pf(c, "DataDocument")->value());
    pf(d, "NumarDocument")->setValue(pf(c, "NumarDocument")->value());
    pf(d, "ValDocument")->setValue(pf(c, "ValDePlata")->value());
    pf(d, "Nume")->setValue(pf(c, "Partener")->value());
    pf(d, "ProcentDeductibil")->setAsMoney(percent);
    pf(d, "ProcentNedeductibil")->setAsMoney(Money::fromInt(100) - percent);
    pf(d, "ValoareDeductibil")->setAsMoney(deductible);
    // Taken as the remainder and not computed from its own percentage, so both parts add up to the
    // open amount exactly, whatever the rounding. 1000 at 30 percent gives 300 and 700.
    pf(d, "ValoareNedeductibil")->setAsMoney(rest - deductible);
    pf(d, "ZileIntarziere")->setValue(pf(c, "ZileIntarziere")->value());
    d->post();
}

namespace {

void requireProvisionPercent(Money percent)
{
    // Both ends are allowed: 0 makes the whole amount non-deductible, 100 makes all of it
    // deductible.
    if (percent < Money() || percent > Money::fromInt(100))
        throw EQivException(Translate(QStringLiteral("Procentul de deductibilitate trebuie sa fie intre 0 si 100!")));
}

} // namespace

// After an addition: the document saved at once, its lines and the
// candidates read again; any failure takes the line just added away.
void TFBOConstituireProvizioane::afterAddition(bool summary)
{
    try {
        Save();
        SyncDetailWithMaster(RecordRef(Master()), *Detail(), true, false);
        if (summary)
            ReloadSummary();
        // Reopening the candidates takes their open amounts from the database again, now with the
        // saved line behind them. The reset also drops the threshold of days the user had chosen.
        ReloadInvoices(0, true);
    } catch (...) {
        ds::DataSet* d = Detail();
        // A line still being entered is cancelled; one already posted to the dataset has to be
        // deleted instead.
        if (d->state() == ds::DataSetState::Insert || d->state() == ds::DataSetState::Edit)
            d->cancel();
        else if (d->isActive() && !d->isEmpty())
            d->deleteRecord();
        throw;
    }
    CalculValori();
}

// Adds the current candidate with an allocated value. A duplicate raises an error here, whereas
// AddInvoice passes over it silently.
void TFBOConstituireProvizioane::AddInvoiceWithValue(Money percent, Money allocated)
{
    requireCandidate();
    requireProvisionPercent(percent);
    TQivClientDataSet* c = Facturi();
    if (hasInvoice(pf(c, "IdDocument")->asInteger()))
        throw EQivException(Translate(QStringLiteral("Aceasta factura a mai fost alocata in acest document!")));
    appendLine(percent);
    ds::DataSet* d = Detail();
    // appendLine has already posted the line, so it is opened again for the two fields that only
    // this way of adding fills. Both must be set before afterAddition, which saves the line and
    // reopens the candidates.
    d->edit();
    pf(d, "ValoareAlocata")->setAsMoney(allocated);
    pf(d, "DataScadenta")->setValue(pf(c, "DataScadenta")->value());
    d->post();
    afterAddition(true);
}

void TFBOConstituireProvizioane::AddInvoice(Money percent)
{
    requireCandidate();
    requireProvisionPercent(percent);
    if (hasInvoice(pf(Facturi(), "IdDocument")->asInteger()))
        return;
    appendLine(percent);
    afterAddition(false);
}

void TFBOConstituireProvizioane::AddAllInvoices(Money percent)
{
    requireProvisionPercent(percent);
    CalculValori();
    TQivClientDataSet* c = Facturi();
    if (!c->isActive())
        return;
    // Saving and reloading wait until the loop has ended: afterAddition reopens Facturi, which
    // would disturb the walk over it. Invoices already in the document are skipped, so the command
    // can be repeated.
    for (c->first(); !c->eof(); c->next()) {
        if (hasInvoice(pf(c, "IdDocument")->asInteger()))
            continue;
        appendLine(percent);
    }
    afterAddition(true);
}

void TFBOConstituireProvizioane::DeleteLine()
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty() || !CanDeleteDetail())
        return;
    d->deleteRecord();
    // The total is corrected before the save, so the deletion and the new document value are
    // stored together. Summary and candidates come last because they read the saved state.
    CalculValori();
    Save();
    ReloadSummary();
    ReloadInvoices(0, true);
}

// Sums ValoareRestDePlata over the lines into ValDocument; lines of 100 and 250 give 350. The
// allocated value and the deductible split play no part in it.
void TFBOConstituireProvizioane::CalculValori()
{
    ds::DataSet* m = Master();
    ds::DataSet* d = Detail();
    if (!m->isActive() || m->isEmpty() || !d->isActive())
        return;
    // A confirmed or cancelled document without pending changes is left alone, so merely looking
    // at it does not turn it into a changed one.
    if ((provisionFlag(m, "IsConfirmat") || provisionFlag(m, "IsAnulat")) && !HasChanges())
        return;
    Money total;
    const int at = d->recNo();
    d->disableControls();
    for (d->first(); !d->eof(); d->next())
        total += pf(d, "ValoareRestDePlata")->asMoney();
    // Returns to the earlier position by number, limited to the lines there are; at is 0 or less
    // when there was no current line.
    if (at > 0 && !d->isEmpty())
        d->setRecNo(qMin(at, d->recordCount()));
    d->enableControls();
    // The master is touched only when the total differs, so an unchanged sum creates nothing to
    // save. A master already in insert or edit is used as it stands, then posted.
    if (pf(m, "ValDocument")->asMoney() != total) {
        if (m->state() == ds::DataSetState::Browse)
            m->edit();
        pf(m, "ValDocument")->setAsMoney(total);
        m->post();
    }
}

// ------------------------------------------------------------------ candidates

void TFBOConstituireProvizioane::ReloadInvoices(int threshold, bool reset)
{
    TQivClientDataSet* c = Facturi();
    ds::DataSet* m = Master();
    // The position is read before closing so that the list can return near the same row, or to the
    // last one if it has become shorter.
    const int at = c->isActive() ? c->recNo() : 0;
    c->close();
    // A reset ignores the argument and goes back to 0 days; otherwise the sign is dropped, so -30
    // means 30. The value is kept for FilterInvoices, which reloads with the same threshold.
    m_threshold = reset ? 0 : qAbs(threshold);
    // A master in insert may count as empty and is still accepted. By this point the candidates
    // are closed, and they stay closed when the error is raised.
    if (!m->isActive() || (m->isEmpty() && m->state() != ds::DataSetState::Insert) || pf(m, "DataDocument")->isNull())
        throw EQivException(Translate(QStringLiteral("Alegeti data documentului!")));
    // Due at least the threshold's days before the document's date.
    const QDate day = pf(m, "DataDocument")->asDateTime().date();
    // With the document dated 31 March and a threshold of 30, the limit is 1 March.
    c->params().set(QStringLiteral("DataLimita"), day.addDays(-m_threshold).startOfDay());
    c->open();
    if (at > 0 && !c->isEmpty())
        c->setRecNo(qMin(at, c->recordCount()));
}

void TFBOConstituireProvizioane::FilterInvoices()
{
    TFilterClientDataset* f = FilterFacturi();
    if (!f)
        return;
    // Active for this one open: the open asks the dialog and applies it.
    f->SetActive(true);
    try {
        ReloadInvoices(m_threshold, false);
    } catch (const EAbort&) {
        // An abort reloads with the filter off, since the failed open left no candidates to show.
        // Other errors go on to the caller, but the filter is switched off first in that case too.
        f->SetActive(false);
        ReloadInvoices(m_threshold, false);
        return;
    } catch (...) {
        f->SetActive(false);
        throw;
    }
    // Switched off after success as well, so that the reload after an added invoice does not ask
    // for the filter again.
    f->SetActive(false);
}

void TFBOConstituireProvizioane::FacturiCalcFields(ds::DataSet* DataSet)
{
    // The open amount is rounded to two decimals before the existing provisions are taken off:
    // 150.456 with 50 provisioned leaves 100.46.
    const Money open = pf(DataSet, "Deschis")->asMoney().rounded(2);
    const Money provisioned = pf(DataSet, "Provizionat")->asMoney();
    pf(DataSet, "RestDePlata")->setAsMoney(provisioned.isZero() ? open : open - provisioned);
    ds::DataSet* m = Master();
    const QVariant due = pf(DataSet, "DataScadenta")->value();
    // Days run from the due date to the document's date: due on 1 March and dated 11 March gives
    // 10, and a later due date gives a negative number. Without a due date or a document the field
    // is not set.
    if (m->isActive() && !m->isEmpty() && !due.isNull())
        pf(DataSet, "ZileIntarziere")->setValue(int(due.toDate().daysTo(pf(m, "DataDocument")->asDateTime().date())));
}

void TFBOConstituireProvizioane::ChooseInvoices()
{
    TFFConstituireProvizioaneIntroducere* picker = Picker();
    if (TFilterClientDataset* f = FilterFacturi()) {
        // Turned off first, so the reload below lists the candidates without asking for a filter.
        f->SetActive(false);
        // The candidates come most overdue first (then by number) until the
        // user chooses other orders in the filter.
        if (!m_ordered) {
            f->AddOrder(QStringLiteral("Zile scadenta"));
            f->AddOrder(QStringLiteral("Numar document"));
            f->Apply();
            m_ordered = true;
        }
    }
    // Raises an error when the document has no date, and then the picker does not open.
    ReloadInvoices(0, true);
    RunModal(*picker);
}

TFFConstituireProvizioaneIntroducere* TFBOConstituireProvizioane::Picker()
{
    // Created on first use and reused by later calls, so the picker is not rebuilt for each
    // choice.
    if (!m_picker)
        m_picker = new TFFConstituireProvizioaneIntroducere(this);
    return m_picker;
}

void TFBOConstituireProvizioane::ShowInvoiceLines()
{
    TQivClientDataSet* c = Facturi();
    if (!c->isActive() || c->isEmpty())
        return;
    TQivClientDataSet* l = LiniiFactura();
    // Closed before the parameters change, so that the open below reads the lines of the current
    // candidate and not those of the invoice viewed before.
    l->close();
    l->params().set(QStringLiteral("IdSpatiu"), pf(c, "IdSpatiu")->value());
    l->params().set(QStringLiteral("IdDocument"), pf(c, "IdDocument")->value());
    l->open();
    ShowDataSet(l);
}

} // namespace pv

#include "moc_BOConstituireProvizioane.cpp"
