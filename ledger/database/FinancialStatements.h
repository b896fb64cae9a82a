#pragma once
// Financial statements in the database: the form definitions
// (_SituatiiFinanciare with its rows, value columns and a formula per row
// and column) and the statements computed from them over the company's
// trial balance (_SituatiiFinanciareValori).
//
// The formula language: numbers, + - * / and parentheses, and
//   SD(p) / SC(p)   the final debit / credit balances, at the end of the
//                   period, of the accounts whose symbol begins with p
//                   (each account netted on its own side first);
//   SID(p) / SIC(p) the same at the start of the year;
//   RD(p) / RC(p)   the debit / credit movements of the period;
//   R(n)            the value of the form's row numbered n (NrRand) in the
//                   same column, as already evaluated.
// The trial balance is that of the statutory notes (account system 0, not
// previews) dated before the end of the period: the year (sel 0) or its
// first half (sel 1). Rows are evaluated in OrdineEvaluare order, then
// Pozitie; every value is rounded to the form's NrZecimale in the form's
// rounding kind (TipRotunjire, Rounding.h: a half to the even neighbour
// unless the form asks for another).
//
// Procedures:
//   _PrintSituatieFinanciara @ID_SituatiiFinanciare, @An, @sel, @del
//       computes the statement when it has none yet (or with @del 1 again,
//       corrections lost) and returns it: ID_SituatiiFinanciareRanduri,
//       Denumire, Numar, Evidentiat (1 on a total row), CodMF, one column
//       C<NrOrdine> per value column, then ID_SituatiiFinanciare, An, Sel,
//       Pozitie.
//   fn_return_statement @ID_SituatiiFinanciare, @An, @sel
//       one row, column sql: the statements that write one corrected
//       preview row back, one per value column, separated by "!" and a line
//       end, each an update of _SituatiiFinanciareValori alone.
//   _GenereazaXMLBilant_new @An, @sel
//       the XDP file of every active form for that year and period kind
//       (computed where not yet), one line per row of the column XML.

#include <QHash>
#include <QString>
#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// A number as the engines return it: Money for fixed-point columns, a
// double or an integer for aggregates, text otherwise (0 for null; `ok`
// false, and 0, for a text that is no number).
double AmountOf(const QVariant& v, bool* ok = nullptr);

// Per account (by symbol): debits and credits before the year, and within
// the year up to the period's end.
struct AccountSums {
    double debitBefore = 0, creditBefore = 0, debitPeriod = 0, creditPeriod = 0;
};
using FormulaBalance = QHash<QString, AccountSums>;

// The value of one formula over a trial balance the caller holds (the
// profit-tax computation's own), R(x) naming other values by their code;
// a code that is not among `rows` is an error (DbError), as is a formula
// that cannot be read. MIN(a; b) and MAX(a; b) read here as everywhere.
double EvaluateBalanceFormula(const QString& formula, const FormulaBalance& balance, const QHash<QString, double>& rows);

// The value of one formula over the trial balance up to `end` (the year
// starting on `yearStart`), other rows' values given by number. Throws
// DbError naming the formula when it cannot be read.
double EvaluateStatementFormula(pv::db::Connection& con, const QString& formula, const QDate& yearStart,
                                const QDate& end, const QHash<QString, double>& rows);

// True when `sql` holds only updates of the statement's own values table,
// of the form the database returns: anything else is refused before it is
// run against the connection.
bool IsStatementUpdate(const QString& sql);

void RegisterFinancialStatementProcedures();

// The demo company's micro-entity balance sheet: the form with its rows,
// its two value columns and their formulas, and the statement of the
// current year computed from the demo notes.
void LoadFinancialStatementsDemo(pv::db::Connection& con);

} // namespace pv::ledger
