/*
 * Runs a financial year, the master row, and its months, the detail rows, whose State is -1
 * inactive, 0 closed or 1 open. Opening or closing a month raises a flag and saves;
 * BeforeUpdatesTran and AfterUpdatesTran then call the stored procedures the flag stands for, so
 * the row and the procedures succeed or fail together. The balance view works on the statutory or
 * the IFRS datasets as m_ifrsBalances says, and m_openingEditable decides whether opening amounts
 * may be typed. Partner rows are written as soon as they are posted, apart from the year's save.
 */
#include "ledger/periods/BOExercitiuFinanciar.h"

#include <algorithm>

#include "framework/data/DataModuleServices.h"
#include "framework/data/DataSetUtils.h"
#include "framework/data/DictionaryLookups.h"
#include "framework/data/FBODictionary.h"
#include "framework/data/QivError.h"
#include "framework/data/Translation.h"
#include "framework/data/UtilCounters.h"
#include "ledger/database/PeriodProcedures.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv {

namespace {

const char* const YearMonthNames[] = {"Ianuarie", "Februarie", "Martie",     "Aprilie",   "Mai",       "Iunie",
                                  "Iulie",    "August",    "Septembrie", "Octombrie", "Noiembrie", "Decembrie"};

ds::Field* yearField(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

// A 0 / 1 column read as a number; empty counts as 0.
int yearFlag(ds::DataSet* d, const char* name)
{
    ds::Field* f = yearField(d, name);
    return f->isNull() ? 0 : f->asInteger();
}

// Opens no transaction of its own. AfterUpdatesTran and SaveBalanceRows call it after the rows are
// written and before the commit, so an error from it refuses the rows as well.
void checkYearOpeningBalances()
{
    db::Params p;
    RequireProgramConnection().callProcedure(QStringLiteral("_C_CheckSolduriInitiale"), p);
}

// The parameter is replaced while the dataset is closed, because the new value takes effect when
// the query is opened. If the open fails, the dataset stays closed.
void reopenYearData(ds::DataSet* d, const char* param, const QVariant& value)
{
    d->close();
    d->params().set(QLatin1String(param), value);
    d->open();
}

} // namespace

TFBOExercitiuFinanciar::TFBOExercitiuFinanciar(QObject* owner) : TFBOMasterDetail(owner) {}

TFBOExercitiuFinanciar::~TFBOExercitiuFinanciar() { UnlockDocument(); }

ds::DataSet* TFBOExercitiuFinanciar::CloseAction() const { return Component<ds::DataSet>(QStringLiteral("CloseAction")); }
ds::DataSet* TFBOExercitiuFinanciar::Solduri() const { return Component<ds::DataSet>(QStringLiteral("Solduri")); }
ds::DataSet* TFBOExercitiuFinanciar::SolduriIFRS() const { return Component<ds::DataSet>(QStringLiteral("SolduriIFRS")); }
ds::DataSet* TFBOExercitiuFinanciar::SolduriPartener() const
{
    return Component<ds::DataSet>(QStringLiteral("SolduriPartener"));
}
ds::DataSet* TFBOExercitiuFinanciar::SolduriIFRSPartener() const
{
    return Component<ds::DataSet>(QStringLiteral("SolduriIFRSPartener"));
}
// The balance view and its handlers ask here for the account rows, so m_ifrsBalances must be set
// before the call. BalancePartners follows the same flag, which keeps accounts and partners in one
// set of books.
ds::DataSet* TFBOExercitiuFinanciar::BalanceAccounts() const { return m_ifrsBalances ? SolduriIFRS() : Solduri(); }
ds::DataSet* TFBOExercitiuFinanciar::BalancePartners() const
{
    return m_ifrsBalances ? SolduriIFRSPartener() : SolduriPartener();
}
ds::DataSet* TFBOExercitiuFinanciar::CloseNotes() const { return Component<ds::DataSet>(QStringLiteral("CloseNotes")); }
ds::DataSet* TFBOExercitiuFinanciar::PeriodDocuments() const
{
    return Component<ds::DataSet>(QStringLiteral("PeriodDocuments"));
}

// 0 stands for no month: setFirstMonthOf and refreshBalances stop on it, and reopenMonths skips
// its locate.
int TFBOExercitiuFinanciar::CurrentAccountPeriod() const
{
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return 0;
    return yearField(d, "IdAccountPeriod")->asInteger();
}

bool TFBOExercitiuFinanciar::ask(const QString& question)
{
    return TranslatedMessageDlg(question, MessageKind::Confirmation, MessageButtons::YesNo) == MessageButton::Yes;
}

void TFBOExercitiuFinanciar::callMonthProcedure(const QString& name, int IdAccountPeriod)
{
    db::Params p;
    p.set(QStringLiteral("@IdAccountPeriod"), IdAccountPeriod);
    RequireProgramConnection().callProcedure(name, p);
}

// Re-reads the year's months (the procedures change them) and stands on
// `keepOn` again.
void TFBOExercitiuFinanciar::reopenMonths(int keepOn)
{
    ds::DataSet* d = Detail();
    d->close();
    d->open();
    if (keepOn != 0)
        d->locate(QStringLiteral("IdAccountPeriod"), keepOn);
}

void TFBOExercitiuFinanciar::reopenWithMonth(ds::DataSet* d, int IdAccountPeriod)
{
    if (d)
        reopenYearData(d, "IdAccountPeriod", IdAccountPeriod);
}

// Puts the month row into edit, sets the field and saves with the flag
// that asks the save for its procedure; the flag lives for this save only.
void TFBOExercitiuFinanciar::changeMonth(const char* field, const QVariant& value, bool* flag)
{
    // For OpenPeriod, State becomes 1 and m_opening true, Save writes the row, and
    // AfterUpdatesTran sees the flag and calls _C_OpenAccountPeriod. Callers that pass a null
    // flag, such as CloseOperational, only save the field.
    ds::DataSet* d = Detail();
    if (!d->isActive() || d->isEmpty())
        return;
    const int id = CurrentAccountPeriod();
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
    yearField(d, field)->setValue(value);
    if (flag)
        *flag = true;
    try {
        Save();
    } catch (...) {
        // Left raised, the flag would keep HasChanges true and make the next save call the
        // procedure although nobody asked for it.
        if (flag)
            *flag = false;
        // A refused change leaves the month as it was, not pending.
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        // The cancel above drops values not yet posted, while this undoes a row that was posted
        // but not written to the database. Save may fail at either point, so both are needed.
        d->revertRecord();
        throw;
    }
    if (flag)
        *flag = false;
    reopenMonths(id);
}

// ------------------------------------------------------------ month state

void TFBOExercitiuFinanciar::InactivatePeriod()
{
    if (ask(QStringLiteral("Doriti sa inactivati perioada?")))
        changeMonth("State", -1, nullptr);
}

void TFBOExercitiuFinanciar::OpenPeriod()
{
    if (ask(QStringLiteral("Doriti sa deschideti perioada?")))
        changeMonth("State", 1, &m_opening);
}

void TFBOExercitiuFinanciar::CloseOperational()
{
    if (ask(QStringLiteral("Doriti sa inchideti operational perioada?")))
        changeMonth("IsOperationalClosed", 1, nullptr);
}

void TFBOExercitiuFinanciar::OpenOperational()
{
    if (ask(QStringLiteral("Doriti sa deschideti operational perioada?")))
        changeMonth("IsOperationalClosed", 0, nullptr);
}

// Level 2 or more is needed. SetFirstMonth tests it again itself, so the refusal does not depend
// on the state of a button.
bool TFBOExercitiuFinanciar::CanSetFirstMonth() const { return DictionaryUserActionRight(FirstMonthRightTag) >= 2; }

void TFBOExercitiuFinanciar::SetFirstMonth()
{
    if (!CanSetFirstMonth())
        RaiseError(QStringLiteral("Nu aveti dreptul sa setati prima luna de lucru!"));
    setFirstMonthOf(QStringLiteral("Doriti setarea lunii curente ca fiind prima luna de lucru?"),
                    QStringLiteral("_C_DoFirstAccountPeriod"));
}

// The current month made the first of its books (statutory or IFRS) by its
// procedure, after the question and a save of what is pending.
void TFBOExercitiuFinanciar::setFirstMonthOf(const QString& question, const QString& procedure)
{
    if (!ask(question))
        return;
    const int id = CurrentAccountPeriod();
    if (id == 0)
        return;
    // Pending edits are saved first, because the procedure works on the database and reopenMonths
    // reads the rows from there again.
    Save();
    {
        db::TransactionScope tran(RequireProgramConnection());
        callMonthProcedure(procedure, id);
        tran.commit();
    }
    reopenMonths(id);
}

// ------------------------------------------------------------ closing

void TFBOExercitiuFinanciar::RefreshCloseActions()
{
    ds::DataSet* c = CloseAction();
    reopenYearData(c, "IdAccountPeriod", CurrentAccountPeriod());
    c->setIndexFieldNames(QStringLiteral("ExecuteOrder;ActionName"));
}

// No field is changed here: the row is put in edit and m_closing is raised, which makes HasChanges
// true, and the closing itself is done by AfterUpdatesTran through RunCloseActions(true).
void TFBOExercitiuFinanciar::ClosePeriod()
{
    if (!ask(QStringLiteral("Doriti sa inchideti perioada?")))
        return;
    const int id = CurrentAccountPeriod();
    ds::DataSet* c = CloseAction();
    // A tick still in edit is posted now, because RunCloseActions walks the rows of this dataset
    // to find what to run.
    if (c->isActive())
        c->checkBrowseMode();
    ds::DataSet* d = Detail();
    if (d->state() == ds::DataSetState::Browse)
        d->edit();
    m_closing = true;
    try {
        Save();
    } catch (...) {
        m_closing = false;
        if (d->state() != ds::DataSetState::Browse)
            d->cancel();
        d->revertRecord();
        // The months as the database holds them now: a month another user
        // closed meanwhile shows closed.
        try {
            // An error while re-reading is swallowed, so that the caller gets the reason the
            // closing failed and not a second error.
            reopenMonths(id);
        } catch (...) {
        }
        throw;
    }
    m_closing = false;
    reopenMonths(id);
    RefreshCloseActions();
    if (Solduri()->isActive())
        reopenWithMonth(Solduri(), id);
    TranslatedMessageDlg(QStringLiteral("S-a inchis perioada cu succes!"), MessageKind::Information, MessageButtons::Ok);
}

void TFBOExercitiuFinanciar::ExecuteSelectedCloseActions()
{
    if (!ask(QStringLiteral("Doriti sa executati operatiile alese?")))
        return;
    ds::DataSet* c = CloseAction();
    c->checkBrowseMode();
    {
        // The ticks and the procedures share one transaction, so a failing action also takes back
        // the ticks written by SaveDataSets. Passing false runs the ticked actions alone, without
        // the period check before them or the closing after them.
        db::TransactionScope tran(RequireProgramConnection());
        SaveDataSets({c});
        RunCloseActions(false);
        tran.commit();
    }
    RefreshCloseActions();
    TranslatedMessageDlg(QStringLiteral("S-au executat operatiile cu succes!"), MessageKind::Information,
                         MessageButtons::Ok);
}

// Runs the ticked actions for the current month inside the caller's transaction: the save's for
// ClosePeriod, the method's own for ExecuteSelectedCloseActions. With Close true the period check
// comes first, so an error from it stops the run before any action. The closing and its last
// actions follow only when all the ticked procedures have returned.
void TFBOExercitiuFinanciar::RunCloseActions(bool Close)
{
    const int id = CurrentAccountPeriod();
    if (Close)
        callMonthProcedure(QStringLiteral("_C_Close_ValidarePerioada"), id);
    // The rows are copied before anything runs, so that they can be sorted and the procedures
    // cannot disturb the walk.
    struct Ticked {
        int order;
        QString name;
        QString procedure;
        int idAction;
    };
    QList<Ticked> ticked;
    ds::DataSet* c = CloseAction();
    if (c->isActive()) {
        const ds::Bookmark mark = c->bookmark();
        for (c->first(); !c->eof(); c->next())
            if (yearFlag(c, "Executed") == 1)
                ticked.append({yearField(c, "ExecuteOrder")->asInteger(), yearField(c, "ActionName")->asString(),
                               yearField(c, "ActionProcedure")->asString().trimmed(), yearField(c, "IdCloseAction")->asInteger()});
        c->gotoBookmark(mark);
    }
    // Equal orders run by name, so that a run is the same every time.
    std::stable_sort(ticked.begin(), ticked.end(), [](const Ticked& a, const Ticked& b) {
        // Ticked as (2, Beta), (1, Zeta), (2, alfa), the actions run as Zeta, alfa, Beta. Rows
        // equal in both order and name keep the sequence of the list.
        if (a.order != b.order)
            return a.order < b.order;
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    for (const Ticked& t : ticked) {
        // The name comes from a table users edit: only a registered closing
        // procedure is called.
        ledger::CheckCloseActionProcedure(t.procedure);
        db::Params p;
        p.set(QStringLiteral("@IdAccountPeriod"), id);
        p.set(QStringLiteral("@IdCloseAction"), t.idAction);
        RequireProgramConnection().callProcedure(t.procedure, p);
    }
    if (Close) {
        callMonthProcedure(QStringLiteral("_C_Close_CloseAccountPeriod"), id);
        callMonthProcedure(QStringLiteral("_C_Close_LastActions"), id);
    }
}

// ------------------------------------------------------------ IFRS

void TFBOExercitiuFinanciar::SetFirstIFRSMonth()
{
    setFirstMonthOf(QStringLiteral("Doriti setarea lunii curente ca fiind prima luna IFRS?"),
                    QStringLiteral("_C_DoFirstAccountPeriodIFRS"));
}

void TFBOExercitiuFinanciar::ClosePeriodIFRS()
{
    if (!ask(QStringLiteral("Doriti sa inchideti perioada IFRS?")))
        return;
    // A refused closing leaves no pending tick behind (changeMonth).
    changeMonth("IsIFRSClosed", 1, &m_ifrsClosing);
}

void TFBOExercitiuFinanciar::OpenPeriodIFRS()
{
    if (ask(QStringLiteral("Doriti sa deschideti perioada IFRS?")))
        changeMonth("IsIFRSClosed", 0, &m_ifrsOpening);
}

// Returns one list of rows for each month transferred, the earlier month first, and an empty list
// when the user declines. Each month has its own transaction, so when the second fails the first
// stays transferred, and the error reaches the caller without the rows already collected.
QList<QList<QVariantList>> TFBOExercitiuFinanciar::TransferNotesToIFRS()
{
    QList<QList<QVariantList>> shown;
    if (!ask(QStringLiteral("Doriti sa transferati notele pentru luna curenta? Se vor transfera si notele din luna "
                            "anterioara care nu au fost transferate")))
        return shown;
    ds::DataSet* d = Detail();
    const int current = CurrentAccountPeriod();
    int previous = current;
    // The month before is found by stepping the list: on row 4, prior reads row 3 and next returns
    // to row 4. On the first row previous stays equal to current, so one month is transferred.
    if (d->recNo() > 1) {
        d->prior();
        previous = CurrentAccountPeriod();
        d->next();
    }
    QList<int> months;
    if (previous != current)
        months << previous;
    months << current;
    for (const int id : months) {
        db::TransactionScope tran(RequireProgramConnection());
        db::Params p;
        p.set(QStringLiteral("@IdAccountPeriod"), id);
        p.set(QStringLiteral("@From"), QString());
        p.set(QStringLiteral("@To"), QString());
        const db::ResultSet rows = RequireProgramConnection().callProcedure(QStringLiteral("_C_MoveAccountingNotesToIFRS"), p);
        tran.commit();
        QList<QVariantList> out;
        for (const auto& r : rows.rows)
            out.append(QVariantList(r.begin(), r.end()));
        shown.append(out);
    }
    return shown;
}

void TFBOExercitiuFinanciar::CloseProfitLossIFRS()
{
    if (!ask(QStringLiteral("Doriti sa inchideti profitul si pierderea IFRS?")))
        return;
    {
        db::TransactionScope tran(RequireProgramConnection());
        db::Params p;
        p.set(QStringLiteral("@IdAccountPeriod"), CurrentAccountPeriod());
        p.set(QStringLiteral("@IdCloseAction"), QVariant());
        RequireProgramConnection().callProcedure(QStringLiteral("_C_Close_InchidereProfitPierdere_IFRS"), p);
        tran.commit();
    }
    TranslatedMessageDlg(QStringLiteral("S-au inchis cu succes!"), MessageKind::Information, MessageButtons::Ok);
}

// ------------------------------------------------------------ views

void TFBOExercitiuFinanciar::ValidateNotes()
{
    if (!ask(QStringLiteral("Doriti sa validati notele contabile din perioada?")))
        return;
    ds::DataSet* d = Detail();
    db::Params p;
    p.set(QStringLiteral("@StartDate"), yearField(d, "StartDate")->value());
    p.set(QStringLiteral("@EndDate"), yearField(d, "EndDate")->value());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_ValideazaNotePerioada"), p);
    TranslatedMessageDlg(QStringLiteral("S-au validat notele contabile. Cele care nu s-au putut valida se vad in notele "
                                        "contabile din perioada cu starea nevalidata."),
                         MessageKind::Information, MessageButtons::Ok);
}

void TFBOExercitiuFinanciar::OpenPeriodDocuments() { reopenWithMonth(PeriodDocuments(), CurrentAccountPeriod()); }
void TFBOExercitiuFinanciar::OpenCloseNotes() { reopenWithMonth(CloseNotes(), CurrentAccountPeriod()); }

void TFBOExercitiuFinanciar::ShowBalances() { showBalancesOf(false); }
void TFBOExercitiuFinanciar::ShowBalancesIFRS() { showBalancesOf(true); }

void TFBOExercitiuFinanciar::showBalancesOf(bool ifrs)
{
    if (HasChanges())
        RaiseError(QStringLiteral("Salvati modificarile inainte de a vizualiza soldurile!"));
    const int id = CurrentAccountPeriod();
    // Set before the calls below, since refreshBalances chooses the chart by it, as do
    // BalanceAccounts and BalancePartners.
    m_ifrsBalances = ifrs;
    refreshBalances(id);
    reopenWithMonth(BalanceAccounts(), id);
    // Opening amounts are entered only in the chart's first month while it
    // is open; every other month carries them from the month before.
    ds::DataSet* d = Detail();
    // The two books have marks of their own. A month with IsFirst 1, State 1 and IsIFRSFirst 0
    // takes opening amounts in ShowBalances but not in ShowBalancesIFRS.
    m_openingEditable = ifrs ? yearFlag(d, "IsIFRSFirst") == 1 && yearFlag(d, "IsIFRSClosed") == 0
                             : yearFlag(d, "IsFirst") == 1 && yearField(d, "State")->asInteger() == 1;
    ds::DataSet* p = BalancePartners();
    const db::Param* current = p->params().find(QStringLiteral("IdAccountPeriod"));
    if (!p->isActive() || !current || current->value.toInt() != id)
        reopenWithMonth(p, id);
}

// The month's balances of the chart shown follow the notes written since
// they were computed (the database recomputes what is stale).
void TFBOExercitiuFinanciar::refreshBalances(int IdAccountPeriod)
{
    if (IdAccountPeriod == 0)
        return;
    db::Connection& con = RequireProgramConnection();
    db::TransactionScope tran(con);
    db::Params p;
    p.set(QStringLiteral("@IdAccountPeriod"), IdAccountPeriod);
    p.set(QStringLiteral("@IdAccountSystem"), m_ifrsBalances ? 1 : 0);
    con.callProcedure(QStringLiteral("_C_RefreshAccountBalances"), p);
    tran.commit();
}

// Writes the partner rows apart from the year's save, in a fixed order: post, apply, check,
// commit, merge the change log, then recompute the balances and read the accounts again. The
// account is remembered at the start because reopening the list loses its place. An error before
// the commit skips the later steps, so the rows are still pending for DiscardBalanceRows or a
// corrected post.
void TFBOExercitiuFinanciar::SaveBalanceRows()
{
    ds::DataSet* p = BalancePartners();
    ds::DataSet* s = BalanceAccounts();
    const QVariant account = s->isActive() && !s->isEmpty() ? yearField(s, "IdAccount")->value() : QVariant();
    p->checkBrowseMode();
    {
        // The rows' change log is merged only once the check has passed and
        // the transaction is committed: a refused row stays pending, as
        // posted, instead of looking saved while the database rolled it back.
        db::Connection& con = RequireProgramConnection();
        db::TransactionScope tran(con);
        BOManager()->ApplyDataSets(&con, {p});
        checkYearOpeningBalances();
        tran.commit();
    }
    BOManager()->Reconcile();
    const int id = CurrentAccountPeriod();
    refreshBalances(id);
    reopenWithMonth(s, id);
    if (!account.isNull())
        s->locate(QStringLiteral("IdAccount"), account);
}

void TFBOExercitiuFinanciar::DiscardBalanceRows()
{
    ds::DataSet* p = BalancePartners();
    if (!p->isActive())
        return;
    // The row being edited is given up first, then the changes already posted but not yet saved.
    p->cancel();
    p->cancelUpdates();
}

// Type 0 takes opening amounts on the debit side, 1 on the credit side and other values on both;
// an account with analytics takes none. In an editable month (0, 0) opens debit and locks credit,
// (2, 0) opens both, and (2, 1) locks both. The arguments are kept for ApplyCurrencySides, which
// needs them when there is no partner row.
void TFBOExercitiuFinanciar::ApplyOpeningSides(int Type, int HasAnalitics)
{
    m_balanceType = Type;
    m_balanceAnalitics = HasAnalitics;
    ds::DataSet* p = BalancePartners();
    // The marks are worked out for this month and this account every time:
    // nothing set for another month or account stays behind.
    const bool debitLocked = !m_openingEditable || Type == 1 || HasAnalitics > 0;
    const bool creditLocked = !m_openingEditable || Type == 0 || HasAnalitics > 0;
    yearField(p, "InitialDebitBalance")->setReadOnly(debitLocked);
    yearField(p, "InitialDebitBalanceValuta")->setReadOnly(debitLocked);
    yearField(p, "InitialCreditBalance")->setReadOnly(creditLocked);
    yearField(p, "InitialCreditBalanceValuta")->setReadOnly(creditLocked);
}

// Narrows what ApplyOpeningSides has opened: currency amounts can be typed only on a row with a
// currency. With Type 0, no analytics and IdValuta 5 in an editable month, the debit currency
// amount opens; with IdValuta 0 both are locked.
void TFBOExercitiuFinanciar::ApplyCurrencySides()
{
    ds::DataSet* p = BalancePartners();
    if (!p->isActive())
        return;
    const int type = p->isEmpty() ? m_balanceType : yearFlag(p, "Type");
    const int analitics = p->isEmpty() ? m_balanceAnalitics : yearFlag(p, "HasAnalitics");
    const bool currency = yearFlag(p, "IdValuta") != 0 && m_openingEditable;
    yearField(p, "InitialDebitBalanceValuta")->setReadOnly(!((type == 0 || type == 2) && currency && analitics < 1));
    yearField(p, "InitialCreditBalanceValuta")->setReadOnly(!((type == 1 || type == 2) && currency && analitics < 1));
}

// ------------------------------------------------------------ buttons

int TFBOExercitiuFinanciar::nextPeriodState(int offset)
{
    // @State goes in as null and is read back from the same parameter after the call.
    // ComputeButtons passes 1 for the following month and -1 for the one before; a null answer
    // reads as 0.
    db::Params p;
    p.set(QStringLiteral("@IdAccountPeriod"), CurrentAccountPeriod());
    p.set(QStringLiteral("@Nr"), offset);
    p.set(QStringLiteral("@State"), QVariant());
    RequireProgramConnection().callProcedure(QStringLiteral("_C_NextPeriodIsClosed"), p);
    return p.byName(QStringLiteral("@State")).value.toInt();
}

// Steps by calendar date and not by row, so it can cross the year's edge: from 1 January 2024 with
// -1 it looks up 1 December 2023. A month that does not exist counts as not closed, which lets
// ComputeButtons offer reopening for the last month there is.
int TFBOExercitiuFinanciar::calendarIFRSClosed(int months)
{
    const QDate start = yearField(Detail(), "StartDate")->asDateTime().date().addMonths(months);
    const QVariant v = RequireProgramConnection().scalar(
        QStringLiteral("select coalesce(IsIFRSClosed, 0) from _C_AccountPeriod where StartDate = :S"),
        db::params({{QStringLiteral("S"), QDateTime(start, QTime(0, 0))}}));
    return v.isNull() ? 0 : v.toInt();
}

TFBOExercitiuFinanciar::Buttons TFBOExercitiuFinanciar::ComputeButtons()
{
    Buttons b;
    ds::DataSet* d = Detail();
    // Only a browsing list is walked: stepping would post a pending edit.
    if (!d->isActive() || d->isEmpty() || d->state() != ds::DataSetState::Browse)
        return b;
    const int state = yearField(d, "State")->asInteger();
    const int isFirst = yearFlag(d, "IsFirst");
    const int opClosed = yearFlag(d, "IsOperationalClosed");
    // The year's own rows before and after (the row itself at either end).
    const int row = d->recNo();
    const bool firstRow = row <= 1;
    int nextRowState = state, prevRowState = state;
    {
        // Attached controls are held still while the cursor visits the neighbours. The bookmark
        // brings it back between the two steps, so that prior is counted from the current row.
        d->disableControls();
        const ds::Bookmark mark = d->bookmark();
        d->next();
        if (!d->eof())
            nextRowState = yearField(d, "State")->asInteger();
        d->gotoBookmark(mark);
        if (!firstRow) {
            d->prior();
            prevRowState = yearField(d, "State")->asInteger();
        }
        d->gotoBookmark(mark);
        d->enableControls();
    }
    const bool yearIsFirst = yearFlag(Master(), "IsFirst") == 1;
    const int nextMonth = nextPeriodState(1);
    const int prevMonth = nextPeriodState(-1);
    b.Inactivate = state != -1 && nextRowState != -1;
    b.Open = state != 1 && (nextMonth != 0 || (firstRow && !yearIsFirst))
        && (prevRowState == -1 || (firstRow && !yearIsFirst) || isFirst == 1);
    // An open month can be closed when the month before it is not open: state 1 with prevMonth 0
    // allows it, with prevMonth 1 does not. The first working month is not held back by the one
    // before.
    b.Close = (state != 0 && isFirst == 1) || (state == 1 && prevMonth != 1);
    b.CloseActions = state == 1;
    b.CloseOperational = opClosed == 0;
    b.OpenOperational = opClosed == 1 && state == 1;
    b.ValidateNotes = state == 1;
    // IFRS months close in calendar order from the first IFRS month (the
    // IFRS books' own first month, not the statutory one) and reopen from
    // the last one.
    const int ifrsClosed = yearFlag(d, "IsIFRSClosed");
    // With January and February IFRS-closed and March not, March can be closed and February
    // reopened, but January cannot.
    b.CloseIFRS = ifrsClosed == 0 && (yearFlag(d, "IsIFRSFirst") == 1 || calendarIFRSClosed(-1) == 1);
    b.OpenIFRS = ifrsClosed == 1 && calendarIFRSClosed(1) == 0;
    return b;
}

// ------------------------------------------------------------ overrides

bool TFBOExercitiuFinanciar::HasChanges()
{
    // The four flags count as changes, so a closing with no altered field is still something to
    // save. They have to be cleared after each save, as changeMonth and ClosePeriod do, or the
    // object would go on reporting changes.
    return TFBOMasterDetail::HasChanges() || m_closing || m_opening || m_ifrsClosing || m_ifrsOpening;
}

// Holds one lock at most. Another year's lock is released before the new one is asked for, and
// m_lockedYear is set only after the server call returns, so a lock refused with an error leaves
// it at 0 and UnlockDocument has nothing to release.
void TFBOExercitiuFinanciar::LockDocument()
{
    ds::DataSet* m = Master();
    if (!m->isActive() || m->isEmpty())
        return;
    const int year = yearField(m, "IdPeriod")->asInteger();
    if (m_lockedYear == year)
        return;
    UnlockDocument();
    LockDocumentOnServer(LockSpace, year);
    m_lockedYear = year;
}

void TFBOExercitiuFinanciar::UnlockDocument()
{
    if (m_lockedYear == 0)
        return;
    UnlockDocumentOnServer(LockSpace, m_lockedYear);
    m_lockedYear = 0;
}

void TFBOExercitiuFinanciar::BeforeUpdatesTran()
{
    TFBOMasterDetail::BeforeUpdatesTran();
    // The IFRS closing sees the month still IFRS-open.
    if (m_ifrsClosing)
        callMonthProcedure(QStringLiteral("_C_CloseAccountPeriodIFRS"), CurrentAccountPeriod());
}

// The procedures run after the base class's step and within the save's transaction. The opening
// balance check comes last so that it sees what the procedures changed, and an error from it
// refuses the whole save.
void TFBOExercitiuFinanciar::AfterUpdatesTran()
{
    TFBOMasterDetail::AfterUpdatesTran();
    const int id = CurrentAccountPeriod();
    if (m_opening)
        callMonthProcedure(QStringLiteral("_C_OpenAccountPeriod"), id);
    if (m_closing)
        RunCloseActions(true);
    if (m_ifrsOpening)
        callMonthProcedure(QStringLiteral("_C_OpenAccountPeriodIFRS"), id);
    checkYearOpeningBalances();
}

// The first open month may be another one after this save, so the dictionary is told to show it
// anew. A missing dictionary is tolerated here.
void TFBOExercitiuFinanciar::AfterUpdates()
{
    TFBOMasterDetail::AfterUpdates();
    if (TFBODictionary* d = FBODictionary())
        d->ShowFirstOpenMonth();
}

// ------------------------------------------------------------ handlers

void TFBOExercitiuFinanciar::BOManager_M_OnPutMasterId()
{
    ds::DataSet* m = Master();
    yearField(m, "IdPeriod")->setValue(GetNextId(QStringLiteral("C_Period")));
    yearField(m, "IsFirst")->setValue(0);
    yearField(m, "State")->setValue(0);
}

// A year is saved only with a name and a year that no other year has.
void TFBOExercitiuFinanciar::BOManager_M_OnCheckMaster()
{
    ds::DataSet* m = Master();
    if (yearField(m, "Name")->asString().trimmed().isEmpty())
        RaiseError(QStringLiteral("Introduceti denumirea exercitiului financiar!"));
    const int year = yearField(m, "Year")->isNull() ? 0 : yearField(m, "Year")->asInteger();
    if (year < 1900 || year > 9998)
        RaiseError(QStringLiteral("Introduceti un an fiscal valid!"));
    // The row's own key is left out, so that saving an existing year again does not count the year
    // itself.
    const int others = RequireProgramConnection()
                           .scalar(QStringLiteral("select count(*) from _C_Period where Year = :Y and IdPeriod <> :Id"),
                                   db::params({{QStringLiteral("Y"), year},
                                               {QStringLiteral("Id"), yearField(m, "IdPeriod")->asInteger()}}))
                           .toInt();
    if (others > 0)
        RaiseError(TranslatedFormat(QStringLiteral("Exista deja un exercitiu financiar pentru anul %s!"),
                                    {QString::number(year)}));
    // The months were generated for the year they carry.
    ds::DataSet* d = Detail();
    // The current month row answers for the whole year: with months made for 2024 and Year changed
    // to 2025, the save is refused. monthsOfYear is asked first, because the dataset may still
    // hold another year's months.
    if (monthsOfYear() && !d->isEmpty() && yearField(d, "StartDate")->asDateTime().date().year() != year)
        RaiseError(QStringLiteral("Perioadele generate nu apartin anului fiscal!"));
    if (yearField(m, "FirstDay")->isNull())
        yearField(m, "FirstDay")->setValue(QDateTime(QDate(year, 1, 1), QTime(0, 0)));
}

void TFBOExercitiuFinanciar::BOManager_MD_OnPutDetailId()
{
    ds::DataSet* d = Detail();
    yearField(d, "IdAccountPeriod")->setValue(GetNextId(QStringLiteral("C_AccountPeriod")));
    yearField(d, "IdPeriod")->setValue(yearField(Master(), "IdPeriod")->value());
}

// The twelve months of the year, inactive and closed for operations.
void TFBOExercitiuFinanciar::BOManager_MD_OnAddDetail()
{
    ds::DataSet* m = Master();
    const int year = yearField(m, "Year")->isNull() ? 0 : yearField(m, "Year")->asInteger();
    if (year < 1900 || year > 9998)
        RaiseError(QStringLiteral("Introduceti un an fiscal valid!"));
    ds::DataSet* d = Detail();
    // Months of another year may still be loaded, and appending to them would mix the two years.
    if (!monthsOfYear())
        reopenYearData(d, "IdPeriod", yearField(m, "IdPeriod")->value());
    for (int month = 1; month <= 12; ++month) {
        const QDate start(year, month, 1);
        d->append();
        yearField(d, "Name")->setValue(QStringLiteral("%1 %2").arg(QLatin1String(YearMonthNames[month - 1])).arg(year));
        yearField(d, "Month")->setValue(month);
        yearField(d, "StartDate")->setValue(QDateTime(start, QTime(0, 0)));
        // The last day is counted back from the next month, so month lengths and leap years come
        // out right: for February 2024, 1 March less one day is 29 February.
        yearField(d, "EndDate")->setValue(QDateTime(start.addMonths(1).addDays(-1), QTime(0, 0)));
        yearField(d, "IsOperationalClosed")->setValue(1);
        yearField(d, "IsFirst")->setValue(0);
        yearField(d, "State")->setValue(-1);
        d->post();
    }
    d->first();
}

// A year still being inserted counts even while the list is empty. Once the year's own months are
// loaded the answer is no, which prevents a second set of twelve; rows left from another year do
// not block it.
bool TFBOExercitiuFinanciar::BOManager_MD_OnCanInsertDetail()
{
    ds::DataSet* d = Detail();
    return Master()->isActive() && (!Master()->isEmpty() || Master()->state() == ds::DataSetState::Insert)
        && (!monthsOfYear() || d->isEmpty());
}

bool TFBOExercitiuFinanciar::BOManager_MD_OnCanModifyDetail()
{
    ds::DataSet* d = Detail();
    return d->isActive() && !d->isEmpty();
}

// The lists the partner rows show their names from: the dictionary's
// partner names and this object's currencies are read again; the IFRS rows
// show the dictionary's currencies, opened when nobody opened them yet.
void TFBOExercitiuFinanciar::BOManagerInitializeDictionary()
{
    QList<DataSetRef> lists{Component<ds::DataSet>(QStringLiteral("qValuta"))};
    if (auto* partners = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Partener"))))
        lists << partners;
    ReopenDataSets(lists, true);
    // Currencies already open are left alone, as the list is shared with others.
    if (auto* currencies = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Valuta"))))
        if (!currencies->isActive())
            currencies->open();
}

// Compares the parameter the months were opened with to the IdPeriod of the master row. Having
// rows is not proof enough, since the dataset can still hold the months of a year shown earlier
// until it is reopened.
bool TFBOExercitiuFinanciar::monthsOfYear() const
{
    ds::DataSet* d = Detail();
    const db::Param* p = d->params().find(QStringLiteral("IdPeriod"));
    return d->isActive() && p && p->value.toInt() == yearField(Master(), "IdPeriod")->asInteger();
}

void TFBOExercitiuFinanciar::FlagGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->isNull() ? QString() : (Sender->asInteger() == 1 ? QStringLiteral("DA") : QStringLiteral("nu"));
}

// Only the exact text DA gives 1; nu, an empty text and da in small letters all give 0.
void TFBOExercitiuFinanciar::FlagSetText(ds::Field* Sender, const QString& Text)
{
    Sender->setValue(Text == QLatin1String("DA") ? 1 : 0);
}

void TFBOExercitiuFinanciar::YearStateGetText(ds::Field* Sender, QString& Text, bool)
{
    Text = Sender->isNull() ? QString() : (Sender->asInteger() == 0 ? QStringLiteral("Inchis") : QStringLiteral("Deschis"));
}

// The fallback is the opposite of FlagSetText: any text but the exact Inchis gives 1, an open
// year.
void TFBOExercitiuFinanciar::YearStateSetText(ds::Field* Sender, const QString& Text)
{
    Sender->setValue(Text == QLatin1String("Inchis") ? 0 : 1);
}

void TFBOExercitiuFinanciar::MonthStateGetText(ds::Field* Sender, QString& Text, bool)
{
    Text.clear();
    if (Sender->isNull())
        return;
    switch (Sender->asInteger()) {
    case -1: Text = QStringLiteral("Inactiva"); break;
    case 0: Text = QStringLiteral("Inchisa"); break;
    case 1: Text = QStringLiteral("Deschisa"); break;
    default: break;
    }
}

void TFBOExercitiuFinanciar::RefuseRowChange(ds::DataSet*) { Abort(); }

// Asks only when an action that has already run is about to be ticked again, that is WasExecuted 1
// and Executed 0. Removing a tick or ticking a first run passes without a question, and answering
// no stops the edit.
void TFBOExercitiuFinanciar::CloseActionBeforeEdit(ds::DataSet* DataSet)
{
    if (yearFlag(DataSet, "WasExecuted") == 1 && yearFlag(DataSet, "Executed") == 0
        && !ask(QStringLiteral("Doriti sa executati din nou aceasta actiune?")))
        Abort();
}

void TFBOExercitiuFinanciar::SolduriPartenerBeforeChange(ds::DataSet*)
{
    if (!m_openingEditable)
        RaiseError(QStringLiteral("Soldurile initiale se introduc doar in prima luna de lucru, cat timp este deschisa!"));
}

// Fills a new partner row from the account the balance list stands on. The amounts are unlocked to
// receive their zeros, because earlier marks may still lock them. The marks are set last,
// ApplyCurrencySides after ApplyOpeningSides, since it reads the row's Type, HasAnalitics and
// IdValuta and narrows what the first has opened.
void TFBOExercitiuFinanciar::SolduriPartenerAfterInsert(ds::DataSet* DataSet)
{
    ds::DataSet* s = BalanceAccounts();
    if (!s->isActive() || s->isEmpty())
        return;
    yearField(DataSet, "IdAccount")->setValue(yearField(s, "IdAccount")->value());
    yearField(DataSet, "IdAccountPeriod")->setValue(CurrentAccountPeriod());
    yearField(DataSet, "Type")->setValue(yearField(s, "Type")->value());
    yearField(DataSet, "HasAnalitics")->setValue(yearField(s, "HasAnalitics")->value());
    for (const char* n : {"InitialDebitBalance", "InitialCreditBalance", "InitialDebitBalanceValuta",
                          "InitialCreditBalanceValuta"}) {
        yearField(DataSet, n)->setReadOnly(false);
        yearField(DataSet, n)->setValue(0);
    }
    yearField(DataSet, "IdPartener")->setValue(0);
    yearField(DataSet, "IdValuta")->setValue(0);
    ApplyOpeningSides(yearFlag(s, "Type"), yearFlag(s, "HasAnalitics"));
    ApplyCurrencySides();
}

// Copies twelve amounts into display fields, or puts 0 there for an account with analytics, so a
// total over these fields leaves such accounts out. With InitialDebitBalance 100, IDB becomes 100
// when HasAnalitics is 0 and 0 when it is 1.
void TFBOExercitiuFinanciar::SolduriPartenerCalcFields(ds::DataSet* DataSet)
{
    static const char* const amounts[][2] = {
        {"IDB", "InitialDebitBalance"}, {"ICB", "InitialCreditBalance"}, {"DM", "DebitMovement"},
        {"CM", "CreditMovement"}, {"FDB", "FinalDebitBalance"}, {"FCB", "FinalCreditBalance"},
        {"IDBV", "InitialDebitBalanceValuta"}, {"ICBV", "InitialCreditBalanceValuta"},
        {"DMV", "DebitMovementValuta"}, {"CMV", "CreditMovementValuta"}, {"FDBV", "FinalDebitBalanceValuta"},
        {"FCBV", "FinalCreditBalanceValuta"}};
    const bool once = yearFlag(DataSet, "HasAnalitics") < 1;
    for (const auto& a : amounts)
        yearField(DataSet, a[0])->setValue(once ? yearField(DataSet, a[1])->value() : QVariant(0));
}

// Moving to another account of the first working month, while it is open,
// gives the partner rows the sides of that account; in any other month the
// marks stay as they are.
void TFBOExercitiuFinanciar::SolduriAfterScroll(ds::DataSet* DataSet)
{
    // The list of the other books may scroll too, and its account must not mark the partner rows
    // on screen.
    if (!m_openingEditable || DataSet != BalanceAccounts() || !DataSet->isActive() || DataSet->isEmpty())
        return;
    ApplyOpeningSides(yearFlag(DataSet, "Type"), yearFlag(DataSet, "HasAnalitics"));
}

// Moving to another partner row: its currency amounts follow the row's
// currency and the account's side.
void TFBOExercitiuFinanciar::SolduriPartenerAfterScroll(ds::DataSet* DataSet)
{
    if (DataSet == BalancePartners() && DataSet->state() == ds::DataSetState::Browse)
        ApplyCurrencySides();
}

// Both amounts are unlocked first so that the zeros can be written whatever the former marks were;
// ApplyCurrencySides then locks what the new currency does not allow. Removing the currency from a
// row with 50 in it sets that amount to 0, while changing to another currency keeps the 50.
void TFBOExercitiuFinanciar::SolduriPartenerIdValutaChange(ds::Field* Sender)
{
    ds::DataSet* p = Sender->dataSet();
    yearField(p, "InitialDebitBalanceValuta")->setReadOnly(false);
    yearField(p, "InitialCreditBalanceValuta")->setReadOnly(false);
    if (Sender->isNull() || Sender->asInteger() == 0) {
        yearField(p, "InitialDebitBalanceValuta")->setValue(0);
        yearField(p, "InitialCreditBalanceValuta")->setValue(0);
    }
    ApplyCurrencySides();
}

// Each posted or deleted partner row is saved at once. A refused row stays
// in the list as it was posted, with the error, to be mended and posted
// again; a refused deletion brings the row back, as the database keeps it.
void TFBOExercitiuFinanciar::SolduriPartenerAfterPost(ds::DataSet*) { SaveBalanceRows(); }

void TFBOExercitiuFinanciar::SolduriPartenerAfterDelete(ds::DataSet* DataSet)
{
    try {
        SaveBalanceRows();
    } catch (...) {
        // Takes back the deletion still held in the change log; Reconcile has not run when the
        // database refuses it, so the row can be restored.
        DataSet->cancelUpdates();
        throw;
    }
}

} // namespace pv

#include "moc_BOExercitiuFinanciar.cpp"
