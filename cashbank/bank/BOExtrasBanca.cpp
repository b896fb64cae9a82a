/*
 * Keeps a bank statement whose lines are existing financial documents, its closing balance worked
 * out from the opening one and the direction of each line. Adding runs from the candidate list
 * through AddDocument, which appends, totals, saves and rereads the lines, and takes the line back
 * when the save fails. Around a save, the total is refreshed first, a stored procedure then
 * validates a finalised statement's balances, and the header last copies back what the database
 * holds. Datasets and fields are found by name, so the strings used here must match those of the
 * data module and the queries.
 */
#include "cashbank/bank/BOExtrasBanca.h"

#include "cashbank/CashBankRows.h"
#include "cashbank/cash/FCasa.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "platform/widgets/DataSource.h"

namespace pv {

using namespace pv::cashbank;

// The dialog is created with no parent, so this object has to delete it. The QPointer reads null
// when the dialog was never made or is gone already, and deleting null does nothing.
TFBOExtrasBanca::~TFBOExtrasBanca() { delete m_dialog.data(); }

TQivClientDataSet* TFBOExtrasBanca::DocAsociat() const { return Component<TQivClientDataSet>(QStringLiteral("DocAsociat")); }
TQivClientDataSet* TFBOExtrasBanca::Related() const { return Component<TQivClientDataSet>(QStringLiteral("Related")); }
TQivClientDataSet* TFBOExtrasBanca::PunctLucruPartener() const
{
    return Component<TQivClientDataSet>(QStringLiteral("qPunctLucru"));
}

void TFBOExtrasBanca::DataModuleCreate()
{
    TFBOMasterDetail::DataModuleCreate();
    db::Connection* con = ProgramConnection();
    // Without a connection the base setup stands and the balance chain is left as it is.
    if (!con)
        return;
    db::TransactionScope tran(*con);
    db::Params p;
    p.set(QStringLiteral("@Data"), QStringLiteral("20140101"));
    con->callProcedure(QStringLiteral("_C_ValideazaSolduriExtrasContFinanciarAll"), p);
    tran.commit();
}

void TFBOExtrasBanca::BOManager__OnInitializeDictionary()
{
    for (const char* name : {"PunctLucruText", "ContBancaProprie", "qClient"}) {
        TQivClientDataSet* list = Component<TQivClientDataSet>(QLatin1String(name));
        // Closing first makes a list that is already open read its rows again.
        list->close();
        list->open();
    }
}

void TFBOExtrasBanca::BOManager_MD_OnPutDetailId()
{
    // The two columns together identify the statement, the same pair GetMasterSQL filters on, so a
    // new line must take both from the header.
    F(Detail(), "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(Detail(), "IdDocumentFinanciarMaster")->setValue(F(Master(), "IdDocumentFinanciarMaster")->value());
}

void TFBOExtrasBanca::BOManager_MD_OnSyncMasterDetail()
{
    TFBOMasterDetail::BOManager_MD_OnSyncMasterDetail();
    // The tied notes follow the statement (read again only for another one).
    SyncDetailWithMaster(RecordRef(Master()), *Related(), false, false);
}

// Called on a scroll and on a change of partner, so the work points follow the current line in
// both cases. Parameter and rows change together: the list is closed, given the new partner and
// opened again.
void TFBOExtrasBanca::readWorkPoints()
{
    TQivClientDataSet* points = PunctLucruPartener();
    if (!ProgramConnection())
        return;
    ds::DataSet* d = Detail();
    // With no current line, or a line without a partner, the query gets partner 0 instead of a
    // null parameter.
    const QVariant partner = hasRow(d) && !F(d, "IdPartener")->isNull() ? F(d, "IdPartener")->value() : QVariant(0);
    points->close();
    setParam(points, "IdFirma", partner);
    points->open();
}

void TFBOExtrasBanca::DetailAfterScroll(ds::DataSet*) { readWorkPoints(); }

void TFBOExtrasBanca::DetailIdPartenerChange(ds::Field*) { readWorkPoints(); }

void TFBOExtrasBanca::BOManager__BeforeUpdates()
{
    TFBOMasterDetail::BOManager__BeforeUpdates();
    // Totals once more before the header is written, so the stored closing balance agrees with the
    // lines as they are now.
    CalculateBalance();
}

void TFBOExtrasBanca::BOManager__AfterCancelUpdates() { SyncMasterDetail(); }

QString TFBOExtrasBanca::GetMasterSQL()
{
    // The two placeholders take the location first and the document id second. The inner joins
    // drop a header that has no statement row or no known account, while a missing location still
    // gives the row, with an empty Locatie.
    return QStringLiteral(
        "select D.IdSpatiu, D.IdDocumentFinanciarMaster, D.IdOperator, D.Numar, D.Data, D.ValoareTotala, D.IsFinalizat, "
        "D.IsAnulat, D.DataIntroducere, D.Descriere, E.IdContBanca, cb.IdValuta, E.IdLocatie, E.SoldInitial, E.SoldFinal, "
        "E.DataInitial, P.Nume as Locatie from _DocumentFinanciarMaster D "
        "inner join _ExtrasContFinanciar E on E.IdSpatiu = D.IdSpatiu and E.IdDocumentFinanciarMaster = D.IdDocumentFinanciarMaster "
        "inner join _ContBanca cb on cb.IdContBanca = E.IdContBanca left join _PunctLucruPropriu P on P.IdSpatiu = E.IdLocatie "
        "where D.IdSpatiu = %d and D.IdDocumentFinanciarMaster = %d");
}

// A value other than 0 in IsFinalizat closes the lines. CanDeleteDetail, the add command and
// AddDocument all rest on this test.
bool TFBOExtrasBanca::CanInsertDetail() { return hasRow(Master()) && F(Master(), "IsFinalizat")->asInteger() == 0; }

bool TFBOExtrasBanca::CanDeleteDetail() { return CanInsertDetail() && hasRow(Detail()); }

void TFBOExtrasBanca::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    // Location 1 is used when there is no dictionary to ask.
    const int location = FBODictionary() ? FBODictionary()->GetHostLocation() : 1;
    F(m, "IdDocumentFinanciarMaster")->setValue(GetNextId(QStringLiteral("DocumentFinanciarMaster")));
    F(m, "IdSpatiu")->setValue(location);
    F(m, "IsFinalizat")->setValue(0);
    F(m, "IsAnulat")->setValue(0);
    F(m, "IdOperator")->setValue(DictionaryUserId());
    // An empty QTime next to a valid date means midnight, so the day is kept without an hour.
    F(m, "DataIntroducere")->setValue(QDateTime(GetServerDate(), QTime()));
    F(m, "IdLocatie")->setValue(location);
    F(m, "Locatie")->clear();
    // Both balances start at zero instead of null, so CalculateBalance has an amount to begin from
    // before an account and a date are chosen.
    F(m, "SoldInitial")->setAsMoney(Money());
    F(m, "SoldFinal")->setAsMoney(Money());
}

void TFBOExtrasBanca::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (F(m, "DataInitial")->isNull())
        RaiseError(QStringLiteral("Introduceti data de inceput!"));
    if (F(m, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data de sfarsit!"));
    // Only the days are compared, so a one-day statement passes: a start on 5 March at 14:00 with
    // an end on 5 March at 00:00 is accepted.
    if (F(m, "Data")->asDateTime().date() < F(m, "DataInitial")->asDateTime().date())
        RaiseError(QStringLiteral("Data de inceput trebuie sa fie mai mica sau egala cu data de sfarsit!"));
}

void TFBOExtrasBanca::MasterDataValidate(ds::Field* Sender)
{
    // An emptied date is let through here; BOManager_M_OnCheckMaster refuses the header if either
    // date is still missing.
    if (Sender->isNull())
        return;
    // The account has to come first because LoadOpeningBalance searches by it, and in SQL a
    // comparison with a null account matches no statement.
    if (F(Master(), "IdContBanca")->isNull())
        RaiseError(QStringLiteral("Alegeti intai un cont!"));
    if (FBODictionary())
        FBODictionary()->CheckPeriodOpen(Sender->asDateTime());
}

void TFBOExtrasBanca::MasterDataInitialChange(ds::Field* Sender)
{
    if (!Sender->isNull())
        LoadOpeningBalance();
}

// Takes the opening balance from the nearest earlier statement of the same account. For a start of
// 20 March, with others starting on 1 and 10 March, the descending order picks 10 March. One
// starting on 20 March itself does not count, since the comparison is strict, and cancelled
// statements and this one are left out.
void TFBOExtrasBanca::LoadOpeningBalance()
{
    ds::DataSet* m = Master();
    // The closing balance of the account's statement before this one.
    const QVariant before = RequireProgramConnection().scalar(
        QStringLiteral("select E.SoldFinal from _ExtrasContFinanciar E inner join _DocumentFinanciarMaster D "
                       "on D.IdSpatiu = E.IdSpatiu and D.IdDocumentFinanciarMaster = E.IdDocumentFinanciarMaster "
                       "where E.IdContBanca = :c and coalesce(D.IsAnulat, 0) = 0 and E.DataInitial < :d "
                       "and not (E.IdSpatiu = :s and E.IdDocumentFinanciarMaster = :m) "
                       "order by E.DataInitial desc limit 1"),
        db::params({{QStringLiteral("c"), F(m, "IdContBanca")->value()},
                    {QStringLiteral("d"), QDateTime(F(m, "DataInitial")->asDateTime().date(), QTime())},
                    {QStringLiteral("s"), F(m, "IdSpatiu")->value()},
                    {QStringLiteral("m"), F(m, "IdDocumentFinanciarMaster")->value()}}));
    F(m, "SoldInitial")->setAsMoney(moneyOf(before));
    // An older statement of the account still open, or a newer one
    // finalised already, is told: the chain of balances will move.
    const db::ResultSet around = RequireProgramConnection().select(
        QStringLiteral("select coalesce(sum(case when E.DataInitial < :d and coalesce(D.IsFinalizat, 0) = 0 then 1 else 0 end), 0), "
                       "coalesce(sum(case when E.DataInitial > :d and D.IsFinalizat = 1 then 1 else 0 end), 0) "
                       "from _ExtrasContFinanciar E inner join _DocumentFinanciarMaster D "
                       "on D.IdSpatiu = E.IdSpatiu and D.IdDocumentFinanciarMaster = E.IdDocumentFinanciarMaster "
                       "where E.IdContBanca = :c and coalesce(D.IsAnulat, 0) = 0 "
                       "and not (E.IdSpatiu = :s and E.IdDocumentFinanciarMaster = :m)"),
        db::params({{QStringLiteral("c"), F(m, "IdContBanca")->value()},
                    {QStringLiteral("d"), QDateTime(F(m, "DataInitial")->asDateTime().date(), QTime())},
                    {QStringLiteral("s"), F(m, "IdSpatiu")->value()},
                    {QStringLiteral("m"), F(m, "IdDocumentFinanciarMaster")->value()}}));
    if (around.isEmpty())
        return;
    // The sums are taken without grouping, so one row comes back even when no statement matches,
    // and coalesce turns its null sums into 0. The two counts are independent, so both messages
    // can appear one after the other.
    if (around.rows[0][0].toInt() > 0)
        ShowMessage(QStringLiteral("Exista un extras de cont mai vechi nefinalizat. \rSoldul initial al extrasului curent se va "
                                   "modifica la finalizarea extrasului anterior! "));
    if (around.rows[0][1].toInt() > 0)
        ShowMessage(QStringLiteral("Exista un extras de cont mai nou finalizat. \rLa finalizarea acestui extras cel ulterior se va "
                                   "definaliza!"));
}

void TFBOExtrasBanca::CalculateBalance()
{
    ds::DataSet* m = Master();
    if (!hasRow(m))
        return;
    // With an opening balance of 100.00, a document of 50.00 marked "I" and one of 30.00 with
    // another mark, the result is 100.00 + 50.00 - 30.00 = 120.00.
    Money sum = moneyOf(F(m, "SoldInitial")->value());
    ds::DataSet* d = Detail();
    if (d->isActive())
        for (int r = 0; r < d->recordCount(); ++r) {
            const Money v = moneyOf(d->value(r, F(d, "ValDocument")));
            // Only "I" adds; every other value of Sens, an empty one included, subtracts.
            sum += d->value(r, F(d, "Sens")).toString() == QLatin1String("I") ? v : -v;
        }
    // An unchanged total leaves the header alone, so a mere recalculation does not make it look
    // modified. A null closing balance is still written, even when the sum is zero.
    if (moneyOf(F(m, "SoldFinal")->value()) == sum && !F(m, "SoldFinal")->isNull())
        return;
    // A header already being edited or inserted keeps its state and pending values. The method
    // does not post, so that is left to the caller or the save.
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    F(m, "SoldFinal")->setAsMoney(sum);
}

void TFBOExtrasBanca::BOManager_MD_OnCheckDetail()
{
    ds::DataSet* d = Detail();
    if (moneyOf(F(d, "ValDocument")->value()) < Money())
        RaiseError(QStringLiteral("Introduceti valoarea documentului"));
    if (F(d, "Data")->isNull())
        RaiseError(QStringLiteral("Introduceti data documentului!"));
}

void TFBOExtrasBanca::BOManager_MD_OnDeleteDetail()
{
    if (!hasRow(Detail()))
        return;
    Detail()->deleteRecord();
    // Must follow the deletion and come before the save, otherwise the stored closing balance
    // would still count the removed line.
    CalculateBalance();
    Save();
    // The ties of the line gone go with it.
    SyncDetailWithMaster(RecordRef(Master()), *Related(), true, false);
}

void TFBOExtrasBanca::RefreshCandidates(bool askFilter)
{
    TQivClientDataSet* c = DocAsociat();
    // Location and account are parameters of the candidate query, so they are set from the current
    // header before each reading.
    setParam(c, "IdSpatiu", F(Master(), "IdSpatiu")->value());
    setParam(c, "IdContBanca", F(Master(), "IdContBanca")->value());
    // Unasked, the list is read with the conditions chosen last.
    TFilterClientDataset* filter = Component<TFilterClientDataset>(QStringLiteral("FilterDocAsociat"));
    // The filter's state is borrowed for one reading and put back on both ways out, also when the
    // user declines the filter and the reading ends with an exception.
    const bool was = filter->Active();
    filter->SetActive(askFilter);
    try {
        reopenKeepingRow(c);
    } catch (...) {
        filter->SetActive(was);
        throw;
    }
    filter->SetActive(was);
}

void TFBOExtrasBanca::BOManager_MD_OnAddDetail()
{
    if (!CanInsertDetail())
        return;
    ds::DataSet* m = Master();
    if (m->state() != ds::DataSetState::Browse)
        m->post();
    // Built at the first use and kept for later ones. If the dialog was destroyed in the meantime
    // the QPointer is null, and it is built and bound anew.
    if (!m_dialog) {
        m_dialog = new TFFIntroducereDecont(nullptr);
        m_candidatesSource = new wdg::DataSource(DocAsociat(), this);
        m_linesSource = new wdg::DataSource(Detail(), this);
        // The callbacks hold a bare `this`; it stays valid for them because the destructor deletes
        // the dialog along with this object.
        m_dialog->OnAdd = [this] { AddDocument(); };
        m_dialog->OnRefresh = [this](QObject*) { RefreshCandidates(true); };
        m_dialog->Bind(m_candidatesSource, m_linesSource);
    }
    // A declined filter opens nothing, silently.
    try {
        RefreshCandidates(true);
    } catch (const EAbort&) {
        return;
    }
    RunModal(*m_dialog);
}

void TFBOExtrasBanca::AddDocument()
{
    ds::DataSet* c = DocAsociat();
    // The rule is asked again here because this runs from the dialog's callback, apart from the
    // check made when the dialog was opened.
    if (!hasRow(c) || !CanInsertDetail())
        return;
    ds::DataSet* d = Detail();
    // The lines must be open before the duplicate search below, which walks through the loaded
    // records.
    if (!d->isActive())
        SyncMasterDetail();
    // Kept as a copy because the rollback further down needs it to find the line again.
    const QVariant id = F(c, "IdDocumentFinanciar")->value();
    // The search runs before anything is appended, so a refused duplicate leaves nothing to undo.
    for (int r = 0; r < d->recordCount(); ++r)
        if (d->value(r, F(d, "IdDocumentFinanciar")) == id)
            RaiseError(QStringLiteral("Aceast document a mai fost introdus!"));
    d->append();
    F(d, "IdSpatiu")->setValue(F(Master(), "IdSpatiu")->value());
    F(d, "IdDocumentFinanciarMaster")->setValue(F(Master(), "IdDocumentFinanciarMaster")->value());
    // Values are copied by name, so each of these fields has to exist both in the candidates and
    // in the lines.
    for (const char* name : {"IdDocumentFinanciar", "Data", "Numar", "TipDocument", "TipOperatie", "Sens", "ValDocument", "Partener"})
        F(d, name)->setValue(F(c, name)->value());
    // The line is posted before the total is taken, so that the loop in CalculateBalance meets it
    // as a finished record.
    d->post();
    try {
        CalculateBalance();
        Save();
    } catch (...) {
        // The line leaves again with the failed save.
        if (d->locate(QStringLiteral("IdDocumentFinanciar"), id))
            d->deleteRecord();
        // Taking the line back does not settle the error, so it is passed on and the caller learns
        // why the save failed.
        throw;
    }
    SyncMasterDetail();
    // The new line's ties come with it.
    SyncDetailWithMaster(RecordRef(Master()), *Related(), true, false);
    // Read without asking, so adding several documents in a row does not bring up the filter after
    // each one.
    RefreshCandidates();
    CalculateBalance();
}

void TFBOExtrasBanca::BOManager__AfterUpdatesTran() { ValidateBalances(); }

void TFBOExtrasBanca::ValidateBalances()
{
    ds::DataSet* m = Master();
    // An unfinalised statement does not reach the procedure, so saving a draft leaves the chain of
    // balances alone.
    if (!hasRow(m) || F(m, "IsFinalizat")->asInteger() != 1)
        return;
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), F(m, "IdSpatiu")->value());
    p.set(QStringLiteral("@IdDocumentFinanciarMaster"), F(m, "IdDocumentFinanciarMaster")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_ValideazaSolduriExtrasContFinanciar"), p);
}

void TFBOExtrasBanca::BOManager__AfterUpdates()
{
    // The chain may have moved this statement's balances: the header shows
    // what the database keeps, as stored (nothing left to save).
    ds::DataSet* m = Master();
    // A header in edit or insert state is skipped, since writing here would mix stored values into
    // what the user is typing.
    if (!hasRow(m) || m->state() != ds::DataSetState::Browse)
        return;
    const db::ResultSet rs = RequireProgramConnection().select(
        QStringLiteral("select E.SoldInitial, E.SoldFinal, M.IsFinalizat from _ExtrasContFinanciar E "
                       "inner join _DocumentFinanciarMaster M on M.IdSpatiu = E.IdSpatiu "
                       "and M.IdDocumentFinanciarMaster = E.IdDocumentFinanciarMaster "
                       "where E.IdSpatiu = :s and E.IdDocumentFinanciarMaster = :m"),
        db::params({{QStringLiteral("s"), F(m, "IdSpatiu")->value()}, {QStringLiteral("m"), F(m, "IdDocumentFinanciarMaster")->value()}}));
    if (rs.isEmpty())
        return;
    // When the three values already agree, the header is not edited and posted for nothing.
    if (moneyOf(rs.rows[0][0]) == moneyOf(F(m, "SoldInitial")->value())
        && moneyOf(rs.rows[0][1]) == moneyOf(F(m, "SoldFinal")->value())
        && rs.rows[0][2].toInt() == F(m, "IsFinalizat")->asInteger())
        return;
    m->edit();
    F(m, "SoldInitial")->setValue(rs.rows[0][0]);
    F(m, "SoldFinal")->setValue(rs.rows[0][1]);
    F(m, "IsFinalizat")->setValue(rs.rows[0][2]);
    m->post();
    // Posting records the three values as a change; merging makes them the new baseline, so they
    // do not count as unsaved work.
    m->mergeChangeLog();
}

} // namespace pv

#include "moc_BOExtrasBanca.cpp"
