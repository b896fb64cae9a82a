#pragma once
// The financial years' side in the database: the state changes of a month,
// the month closing frame and its close actions, the IFRS state, and the
// balances of every account per month computed from the notes.
//
// States of a month (_C_AccountPeriod.State): -1 inactive, 0 closed, 1 open.
// Only an open month takes notes and documents (_C_GetPeriodsByDate is the
// check the program runs; the note writer refuses the rest).

#include <QDate>
#include <utility>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/Params.h"

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// The two charts a month keeps balances for.
enum class BalanceChart { Statutory = 0, IFRS = 1 };

// Recomputes the balances of one month of one chart:
//   - opening amounts: the previous month's closing amounts, row by row
//     (account, partner, currency); in the first working month (IsFirst, or
//     IsIFRSFirst for the IFRS chart) or when there is no month before, the
//     opening amounts entered by hand stay as they are;
//   - movements: the month's non-cancelled notes of the chart, debit side
//     and credit side of every line, per partner only on an account kept
//     per partner (HasPartner) and per currency only on an account kept in
//     a currency (IdValuta);
//   - closing amounts: opening plus movements, netted on one side;
//   - _C_Account_Balance: RecomputeAccountBalances.
void RecomputeMonthBalances(pv::db::Connection& con, int IdAccountPeriod, BalanceChart chart);
// Rewrites only the month's per-account rows (_C_Account_Balance) from its
// partner and currency rows: every account with the sums of its own rows
// and of the accounts below it, opening and closing amounts netted on one
// side.
void RecomputeAccountBalances(pv::db::Connection& con, int IdAccountPeriod, BalanceChart chart);

// Balances that follow the notes when they are read. Whatever changes the
// notes of a month marks the balances of its chart stale from that month on
// (the note writer, the removal of a note, the save of the notes screen);
// recomputing a month marks the months after it, whose opening amounts are
// its closing amounts. Reading a month's balances first recomputes, in
// order, the stale months up to it (from the chart's first working month),
// so a month left open in the middle of the year shows what its notes say.
// A month that nothing marked costs one small read.
void MarkBalancesStale(pv::db::Connection& con, const QDate& Day, int IdAccountSystem);
// The same mark as a statement and its values, for a writer that sends it
// with its own statements in one round trip; an empty text for no day.
std::pair<QString, pv::db::Params> BalancesStaleMark(const QDate& Day, int IdAccountSystem);
// A closed month's notes do not change: throws pv::db::DbError when the
// month of `Day` is closed for the chart (statutory State 0, IFRS
// IsIFRSClosed 1). Every change of a posted note passes here through
// MarkNoteBalancesStale (the removal of a note, lines appended, the notes
// screen's save before and after its statements).
void RefuseClosedNoteMonth(pv::db::Connection& con, const QDate& Day, int IdAccountSystem);
// The same refusal for many notes at once: throws pv::db::DbError with
// `message` when a note of `_C_AccountingNote_All N` that meets `condition`
// (an SQL condition on N, its parameters in `p`) lies in a month closed for
// its chart.
void RefuseNotesOfClosedMonths(pv::db::Connection& con, const QString& condition, const pv::db::Params& p,
                               const QString& message);
// Marks the month of the note (its date and chart as the database holds
// them now); nothing for a note that is not there. Refused for a note of a
// closed month (RefuseClosedNoteMonth).
void MarkNoteBalancesStale(pv::db::Connection& con, const QVariant& IdSpatiu, const QVariant& IdAccountingNote);
// Recomputes the stale months of the chart up to the month IdAccountPeriod;
// a closed month is never recomputed by a read.
void RefreshMonthBalances(pv::db::Connection& con, int IdAccountPeriod, BalanceChart chart);
// Whether the month's balances of the chart are stale.
bool MonthBalancesStale(pv::db::Connection& con, int IdAccountPeriod, BalanceChart chart);

// The sources of the rows "Documente" lists for a month
// (_C_StareDocumente): each a SELECT that gives, by name, the columns Tip,
// TipTran, DataDocument, IsAnulat, IsConfirmat, DocumentNumber,
// IdAccountingNote and NumarDocument of the rows dated in the month, which
// it restricts with :Day (the month's first day) and :NextDay (the day
// after its last). The procedure lists the rows of every source, by date
// then type. The ledger registers its notes and the documents (_Document);
// a subsystem with documents of its own registers their source when its
// procedures are registered. A name registered again replaces its source.
void RegisterPeriodDocumentSource(const QString& Name, const QString& Select);
void UnregisterPeriodDocumentSource(const QString& Name);
// The names of the registered sources, in the order they were registered.
QStringList PeriodDocumentSources();

// The procedures a close action may name: the registered procedures whose
// name begins with "_C_Close_" and that take @IdAccountPeriod, by name.
// The closing frame's own three procedures are not among them.
QStringList CloseActionProcedures();

// Throws when `name` is not one of CloseActionProcedures(): the name a
// user typed never reaches the database as text.
void CheckCloseActionProcedure(const QString& name);

void RegisterPeriodProcedures();

} // namespace pv::ledger
