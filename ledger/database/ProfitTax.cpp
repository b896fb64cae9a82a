/*
 * Fills a profit-tax computation's trial balance from the statutory notes, then evaluates the
 * lines of its template over that balance. The two steps meet only in the database:
 * balantaVerificare writes _C_CalculImpozit_Balanta, parse reads it back, and the line values kept
 * in _C_CalculImpozit_Sume carry results from one group to the next. The balance must therefore be
 * filled before the first group is evaluated, and a group must come after those whose lines its
 * formulas name. LoadProfitTaxDemo runs that whole sequence.
 */
#include "ledger/database/ProfitTax.h"

#include <QHash>
#include <QMap>

#include "database/procedures/Procedures.h"
#include "ledger/database/FinancialStatements.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::DbError;
using pv::db::Params;

namespace profittax {

using pv::ledger::AmountOf;

// The zero defaults matter: an account with amounts on one side only, or none in a period, reads
// as 0 on the rest.
struct Sides {
    double debit = 0, credit = 0;
};

// Debit and credit sums per account of the statutory notes in [from, to).
QHash<qint64, Sides> movements(Connection& con, const QDate& from, const QDate& to)
{
    QHash<qint64, Sides> out;
    // One query per side, the side's name being put into the column names. Both passes fill the
    // same map, so an account debited in one note and credited in another ends up in one entry.
    for (const char* side : {"Debit", "Credit"}) {
        const auto rs = con.select(QStringLiteral("select L.Id%1Account, sum(L.%1Value) from _C_AccountingNoteDetail L "
                                                  "inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
                                                  "and N.IdAccountingNote = L.IdAccountingNote "
                                                  "where N.IdAccountSystem = 0 and N.State >= 0 and L.Id%1Account is not null "
                                                  "and N.Data >= :f and N.Data < :t group by L.Id%1Account")
                                       .arg(QLatin1String(side)),
                                   params({{QStringLiteral("f"), from.startOfDay()}, {QStringLiteral("t"), to.startOfDay()}}));
        const bool debit = side[0] == 'D';
        for (const auto& r : rs.rows)
            (debit ? out[r[0].toLongLong()].debit : out[r[0].toLongLong()].credit) += AmountOf(r[1]);
    }
    return out;
}

QVariant money(double v) { return QVariant::fromValue(Money::fromDouble(v).rounded(4)); }

// Cuts time into three adjoining ranges, before the year, the year's earlier months and the
// closing month, and builds every column from their sums. For @DataSfarsit 2025-03-31 these are up
// to 2024-12-31, January with February, and March.
void balantaVerificare(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdCalculImpozit"));
    const QDate end = call.in(QStringLiteral("@DataSfarsit")).toDate();
    // Checked before the delete below, so a call without a date leaves the stored balance as it
    // was.
    if (!end.isValid())
        throw DbError(QStringLiteral("Calculul nu are sfarsitul perioadei!"));
    const QDate yearStart(end.year(), 1, 1);
    const QDate monthStart(end.year(), end.month(), 1);
    const auto before = movements(con, QDate(1900, 1, 1), yearStart);
    const auto earlier = movements(con, yearStart, monthStart);
    // The upper bound is exclusive, hence the added day: notes of the last day count whatever
    // their hour. In January the range before this one is empty, as the year and the month start
    // on the same day.
    const auto month = movements(con, monthStart, end.addDays(1));
    // The union of the three key sets: an account that moved only in earlier years still needs its
    // row for the opening balance. The map keeps the rows in account order.
    QMap<qint64, bool> accounts;
    for (const auto* h : {&before, &earlier, &month})
        for (auto it = h->cbegin(); it != h->cend(); ++it)
            accounts.insert(it.key(), true);
    // Parse adds up the rows it finds, so rows left from an earlier call would be counted again.
    con.execute(QStringLiteral("delete from _C_CalculImpozit_Balanta where IdCalculImpozit = :c"),
                params({{QStringLiteral("c"), id}}));
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        const qint64 a = it.key();
        const Sides b = before.value(a), e = earlier.value(a), m = month.value(a);
        // The opening is netted to one side, while the later sums stay gross on both. With 500
        // debit and 200 credit before the year, 100 and 50 in its earlier months and 0 and 400 in
        // the month: opening 300 debit, earlier sums 400 and 50, total sums 400 and 450, final
        // balance 50 credit.
        const double open = b.debit - b.credit;
        const double sid = std::max(open, 0.0), sic = std::max(-open, 0.0);
        const double tsad = sid + e.debit, tsac = sic + e.credit;
        const double tsd = tsad + m.debit, tsc = tsac + m.credit;
        Params p = params({{QStringLiteral("c"), id},
                           {QStringLiteral("a"), a},
                           {QStringLiteral("sid"), money(sid)},
                           {QStringLiteral("sic"), money(sic)},
                           {QStringLiteral("rld"), money(m.debit)},
                           {QStringLiteral("rlc"), money(m.credit)},
                           {QStringLiteral("tsad"), money(tsad)},
                           {QStringLiteral("tsac"), money(tsac)},
                           {QStringLiteral("tsd"), money(tsd)},
                           {QStringLiteral("tsc"), money(tsc)},
                           {QStringLiteral("sfd"), money(std::max(tsd - tsc, 0.0))},
                           {QStringLiteral("sfc"), money(std::max(tsc - tsd, 0.0))}});
        con.execute(QStringLiteral("insert into _C_CalculImpozit_Balanta (IdCalculImpozit, IdAccount, SoldInitialAnDebit, "
                                   "SoldInitialAnCredit, RulajLunarDebit, RulajLunarCredit, TotalSumeAnterioareDebit, "
                                   "TotalSumeAnterioareCredit, TotalSumeDebit, TotalSumeCredit, SoldFinalDebit, SoldFinalCredit) "
                                   "values (:c, :a, :sid, :sic, :rld, :rlc, :tsad, :tsac, :tsd, :tsc, :sfd, :sfc)"),
                    p);
    }
}

void parse(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant id = call.in(QStringLiteral("@IdCalculImpozit"));
    const int group = int(call.inInt(QStringLiteral("@NrGrup")));
    const auto idp = params({{QStringLiteral("c"), id}});
    // Without this check an unknown computation would match no template line and the call would
    // end quietly, having done nothing.
    if (con.scalar(QStringLiteral("select count(*) from _C_CalculImpozit where IdCalculImpozit = :c"), idp).toInt() == 0)
        throw DbError(QStringLiteral("Calculul de impozit %1 nu exista!").arg(id.toString()));
    // Only the lines of the computation's template: codes repeat across
    // templates.
    const QString ofTemplate =
        QStringLiteral("T.IdTemplate = (select IdTemplate from _C_CalculImpozit where IdCalculImpozit = :c)");
    // The computation's own trial balance, as the formulas read it: the
    // year's opening and its turnover up to the period's end.
    FormulaBalance balance;
    for (const auto& r : con.select(QStringLiteral("select A.Symbol, B.SoldInitialAnDebit, B.SoldInitialAnCredit, "
                                                   "B.TotalSumeDebit, B.TotalSumeCredit from _C_CalculImpozit_Balanta B "
                                                   "inner join _C_Account A on A.IdAccount = B.IdAccount "
                                                   "where B.IdCalculImpozit = :c"),
                                    idp)
                             .rows) {
        // Accounts sharing a symbol are added together. The stored total sums include the opening,
        // so it is subtracted to leave the turnover: total 400 with opening 300 gives 100.
        AccountSums& s = balance[r[0].toString().trimmed()];
        s.debitBefore += AmountOf(r[1]);
        s.creditBefore += AmountOf(r[2]);
        s.debitPeriod += AmountOf(r[3]) - AmountOf(r[1]);
        s.creditPeriod += AmountOf(r[4]) - AmountOf(r[2]);
    }
    // Holds the lines of every group, not just the one asked for, since a formula may name a line
    // of another group. The left join keeps lines with no stored value, so their codes are known
    // too.
    QHash<QString, double> values;
    for (const auto& r : con.select(QStringLiteral("select T.Cod, S.Value from _C_CalculImpozit_TemplateDetail T "
                                                   "left join _C_CalculImpozit_Sume S on S.IdTemplateDetail = T.IdTemplateDetail "
                                                   "and S.IdCalculImpozit = :c where ") + ofTemplate,
                                    idp)
                             .rows)
        values.insert(r[0].toString().trimmed(), AmountOf(r[1]));
    const auto lines = con.select(QStringLiteral("select T.IdTemplateDetail, T.Cod, T.Formula, coalesce(S.IsManual, 0), S.Value "
                                                 "from _C_CalculImpozit_TemplateDetail T "
                                                 "left join _C_CalculImpozit_Sume S on S.IdTemplateDetail = T.IdTemplateDetail "
                                                 "and S.IdCalculImpozit = :c where T.NrGrup = :g and ") + ofTemplate +
                                  QStringLiteral(" order by T.NrIteratieGrup, T.IdTemplateDetail"),
                              params({{QStringLiteral("c"), id}, {QStringLiteral("g"), group}}));
    // The order decides the result: a formula naming a line evaluated earlier in this loop gets
    // its new value, one naming a later line gets the value stored before the call.
    for (const auto& r : lines.rows) {
        const QString code = r[1].toString().trimmed();
        if (r[3].toInt() == 1)
            continue; // the user's value stands
        double v = 0;
        try {
            v = EvaluateBalanceFormula(r[2].toString(), balance, values);
        } catch (const DbError& e) {
            throw DbError(QStringLiteral("Linia %1: %2").arg(code, e.message()));
        }
        // The rounded value is what later formulas read, so they agree with the stored amounts. A
        // result of 0.125 is kept as 0.12.
        const Money value = RoundAmount(Money::fromDouble(v), 2);
        values.insert(code, value.toDouble());
        // Inserts on the first evaluation and overwrites on later ones, so a group can be
        // evaluated again. Manual lines never get here, so clearing IsManual loses no typed value.
        con.execute(QStringLiteral("insert into _C_CalculImpozit_Sume (IdCalculImpozit, IdTemplateDetail, Value, IsManual) "
                                   "values (:c, :t, :v, 0) on conflict (IdCalculImpozit, IdTemplateDetail) "
                                   "do update set Value = excluded.Value, IsManual = 0"),
                    params({{QStringLiteral("c"), id}, {QStringLiteral("t"), r[0]}, {QStringLiteral("v"), QVariant::fromValue(value)}}));
    }
}

} // namespace profittax

void RegisterProfitTaxProcedures()
{
    auto& r = ProcedureRegistry::instance();
    // The parameter names must stay the same as those the handlers read through call.in.
    r.add(def("_C_CalculImpozit_BalantaVerificare5Eg",
              {in("@IdCalculImpozit", FieldType::Integer), in("@DataSfarsit", FieldType::DateTime)},
              profittax::balantaVerificare));
    r.add(def("_C_CalculImpozit_Parse", {in("@IdCalculImpozit", FieldType::Integer), in("@NrGrup", FieldType::Integer)},
              profittax::parse));
}

void LoadProfitTaxDemo(Connection& con)
{
    const QDate today = con.serverTime().date();
    const QDate start(today.year(), 1, 1);
    const QDate end(today.year(), today.month(), today.daysInMonth());
    const qint64 id = NextCounterId(con, QStringLiteral("CalculImpozit"));
    // The computation's row comes first, because parse refuses an id that has none.
    con.execute(QStringLiteral("insert into _C_CalculImpozit (IdCalculImpozit, DataStart, DataEnd, State, Step) "
                               "values (:c, :s, :e, 0, 4)"),
                params({{QStringLiteral("c"), id}, {QStringLiteral("s"), start.startOfDay()}, {QStringLiteral("e"), end.startOfDay()}}));
    Params b;
    b.set(QStringLiteral("@IdCalculImpozit"), id);
    b.set(QStringLiteral("@DataSfarsit"), end.startOfDay());
    con.callProcedure(QStringLiteral("_C_CalculImpozit_BalantaVerificare5Eg"), b);
    // Ascending order, as each call stores the values that the next groups read.
    for (int group = 0; group < 4; ++group) {
        Params p;
        p.set(QStringLiteral("@IdCalculImpozit"), id);
        p.set(QStringLiteral("@NrGrup"), group);
        con.callProcedure(QStringLiteral("_C_CalculImpozit_Parse"), p);
    }
}

} // namespace pv::ledger
