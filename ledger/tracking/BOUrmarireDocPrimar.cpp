/*
 * Runs the procedure behind each batch command and reads the ticked rows out of the master list.
 * PostDocument, DeleteNote and DeleteDocument hand a procedure name and its parameters to runStep,
 * which gives the call its own transaction and turns an exception into false. The tick state for a
 * whole reading is kept in m_selectat: SelectAll sets it and reopens the master, and
 * MasterBeforeOpen passes it to the query. SelectedRows returns copies, so a batch does not depend
 * on the list's cursor while it works.
 */
#include "ledger/tracking/BOUrmarireDocPrimar.h"

#include <cmath>

#include "framework/data/DataModuleServices.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {

// A whole number, a half to the even neighbour.
int trackingRound(double v) { return int(std::nearbyint(v)); }

QString trackingErrorText(const std::exception& e)
{
    if (const auto* q = dynamic_cast<const EQivException*>(&e))
        return q->message();
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// For n = 3 the step is 33 and per stays 1. For n = 250, 100 / 250 rounds to 0, so the step
// becomes 1 and per is 2.5 rounded to the even 2: one point for two documents. An n of 0 or less
// keeps the defaults and avoids the division.
BatchProgress::BatchProgress(int n)
{
    if (n <= 0)
        return;
    step = trackingRound(100.0 / n);
    if (step == 0) {
        step = 1;
        per = qMax(1, trackingRound(n / 100.0));
    }
}

// With n = 3 the bar shows 0, 33 and 66 for k = 0, 1 and 2. With n = 250, k = 100 gives 100 * 1 /
// 2 = 50, and k = 249 gives 124, cut to 99.
int BatchProgress::after(int k) const
{
    const int bar = trackingRound(double(k) * step / per);
    return bar >= 100 ? 99 : bar;
}

bool TFBOUrmarireDocPrimar::runStep(const QString& procedure, const QList<QPair<QString, QVariant>>& values, bool silent)
{
    db::Connection& con = RequireProgramConnection();
    db::TransactionScope tran(con);
    try {
        db::Params p;
        for (const auto& v : values)
            p.set(v.first, v.second);
        con.callProcedure(procedure, p);
        // The commit stands inside the try, so a failing commit is rolled back and reported like a
        // failing procedure.
        tran.commit();
        return true;
    } catch (const std::exception& e) {
        // Before the message: no transaction stays open behind a dialog.
        tran.rollbackAfterError();
        if (!silent)
            TranslatedMessageDlg(trackingErrorText(e), MessageKind::Error);
        return false;
    }
}

bool TFBOUrmarireDocPrimar::PostDocument(int IdSpatiu, int IdDocument, const QString& Tip, bool silent)
{
    return runStep(QStringLiteral("_C_ContareDocInTran"),
                   {{QStringLiteral("@IdSpatiu"), IdSpatiu},
                    {QStringLiteral("@IdDocument"), IdDocument},
                    {QStringLiteral("@Tip"), Tip},
                    {QStringLiteral("@External"), 0},
                    {QStringLiteral("@Flag"), QVariant()}},
                   silent);
}

// The kind code is accepted but not used. The batch passes the location of the note here, which is
// held apart from the document's location.
bool TFBOUrmarireDocPrimar::DeleteNote(int IdSpatiu, int IdAccountingNote, const QString&, bool silent)
{
    return runStep(QStringLiteral("_C_Delete_AccountingNote"),
                   {{QStringLiteral("@IdSpatiu"), IdSpatiu}, {QStringLiteral("@IdAccountingNote"), IdAccountingNote}}, silent);
}

bool TFBOUrmarireDocPrimar::DeleteDocument(int IdSpatiu, int IdDocument, const QString& Tip, bool silent)
{
    return runStep(QStringLiteral("_DeleteDocumentGeneral"),
                   {{QStringLiteral("@IdSpatiu"), IdSpatiu}, {QStringLiteral("@IdDocument"), IdDocument}, {QStringLiteral("@Tip"), Tip}},
                   silent);
}

void TFBOUrmarireDocPrimar::MasterBeforeOpen(ds::DataSet* DataSet)
{
    DataSet->params().set(QStringLiteral("Selectat"), m_selectat);
}

void TFBOUrmarireDocPrimar::BOManagerInitializeDictionary()
{
    // Closing before opening makes each list read its rows again; a list that is not among the
    // components is skipped.
    for (const char* name : {"DaNu", "LocatiiFiltru"})
        if (auto* list = Component<ds::DataSet>(QLatin1String(name))) {
            list->close();
            list->open();
        }
}

void TFBOUrmarireDocPrimar::SelectAll(bool flag)
{
    ds::DataSet* m = Master();
    // A row still being edited is cancelled, not posted, before the list is closed.
    if (m->state() == ds::DataSetState::Edit || m->state() == ds::DataSetState::Insert)
        m->cancel();
    m->close();
    // Must be set before open(), because MasterBeforeOpen reads it there. The value stays for
    // later openings until the next SelectAll.
    m_selectat = flag ? 1 : 0;
    TFilterClientDataset* filter = Filter();
    const bool active = filter && filter->Active();
    if (filter)
        filter->SetActive(false);
    try {
        m->open();
    } catch (...) {
        // The filter gets its earlier state back on failure too, before the error goes on to the
        // caller.
        if (filter)
            filter->SetActive(active);
        throw;
    }
    if (filter)
        filter->SetActive(active);
}

QList<TFBOUrmarireDocPrimar::Row> TFBOUrmarireDocPrimar::SelectedRows()
{
    QList<Row> rows;
    ds::DataSet* m = Master();
    if (!m->isActive())
        return rows;
    m->checkBrowseMode();
    // The walk below moves the list's own cursor, so the user's row is remembered and restored if
    // the bookmark is still valid.
    const ds::Bookmark mark = m->bookmark();
    for (m->first(); !m->eof(); m->next()) {
        if (m->fieldByName(QStringLiteral("Selectat"))->asInteger() != 1)
            continue;
        Row r;
        r.idSpatiu = m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger();
        r.idDocument = m->fieldByName(QStringLiteral("IdDocument"))->asInteger();
        // The note's keys stay variants so that null, meaning no note, is not mistaken for the
        // number 0; the batch tests for it.
        r.idAccountingNote = m->fieldByName(QStringLiteral("IdAccountingNote"))->value();
        r.idSpatiuNota = m->fieldByName(QStringLiteral("IdSpatiuNota"))->value();
        r.tip = m->fieldByName(QStringLiteral("TipDoc"))->asString().trimmed();
        rows << r;
    }
    if (m->bookmarkValid(mark))
        m->gotoBookmark(mark);
    return rows;
}

void TFBOUrmarireDocPrimar::OpenPrimaryDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    if (TFBODictionary* d = FBODictionary())
        d->OpenDocumentForm(m->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(),
                            m->fieldByName(QStringLiteral("IdDocument"))->asInteger(),
                            m->fieldByName(QStringLiteral("TipDoc"))->asString().trimmed());
}

void TFBOUrmarireDocPrimar::ShowNote()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty() || m->fieldByName(QStringLiteral("IdAccountingNote"))->isNull())
        return;
    if (TFBODictionary* d = FBODictionary())
        d->ShowAccountingNote(m->fieldByName(QStringLiteral("IdAccountingNote"))->asInteger(),
                              m->fieldByName(QStringLiteral("IdSpatiuNota"))->asInteger());
}

} // namespace pv

#include "moc_BOUrmarireDocPrimar.cpp"
