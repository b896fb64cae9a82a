/*
 * Recomputes how much of a budget's plan is used and fills a demo set of budget data. A refresh
 * loads the planned value rows and their accounts, reads the period's cost-centre splits, converts
 * each from lei to the budget's currency and adds it to the planned row that fits best. The sums
 * are built in memory and written only after the last booking, so a missing exchange rate raises
 * its error before any stored figure changes. Registration makes the refresh callable under its
 * procedure name; the demo loader stands apart from both.
 */
#include "ledger/database/BudgetProcedures.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMap>

#include <iterator>

#include "database/procedures/Procedures.h"
#include "ledger/database/NoteWriter.h"
#include "ledger/database/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::ledger {

using namespace pv::database::procedures;
using pv::db::Connection;
using pv::db::Params;

namespace {

// Turns a database value into Money whatever type it arrives in. Null counts as zero, so sums need
// no null checks of their own.
Money amountOf(const QVariant& v)
{
    if (v.isNull())
        return Money();
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    if (v.userType() == QMetaType::Double)
        return Money::fromDouble(v.toDouble());
    // Text and integers go through their decimal text, which avoids a detour through binary
    // fractions; what does not parse falls to the double conversion below, which gives 0 for text
    // that is no number.
    if (const auto m = Money::parse(v.toString()))
        return *m;
    return Money::fromDouble(v.toDouble());
}

// One account planned under a value row. Its symbol acts as a prefix: a booking on a longer symbol
// that starts with it belongs here.
struct AccountRow {
    QVariant idAccount;
    QString symbol;
    Money allocated;
};

// One planned amount of a centre, optionally narrowed to accounts. With an empty account list it
// takes whatever no account of the centre's rows claims.
struct ValueRow {
    QVariant id;
    QList<AccountRow> accounts;
    // For a row with accounts this equals the sum of their allocated amounts, since a booking is
    // added to both together.
    Money allocated;
};

// Lei booked, in the budget's currency. A budget in lei (or with no
// currency) takes them as they are; in another currency an amount is
// divided by the rate it was booked at: the note's own rate when the note
// is in the budget's currency, else the currency's rate of the note's day
// (the latest published on or before it). No rate for a day is an error,
// never a value taken as lei. Four decimals, a half to the even neighbour.
class Conversion {
public:
    // Reads the currency and its rates once, so converting a booking needs no query. Both early
    // returns leave m_foreign false, which makes the conversion hand amounts back unchanged.
    Conversion(Connection& con, const QVariant& budget)
    {
        m_currency = con.scalar(QStringLiteral("select IdValuta from _C_Bugetare where IdBugetare = :b"),
                                params({{QStringLiteral("b"), budget}}));
        if (m_currency.isNull())
            return;
        const QString name = con.scalar(QStringLiteral("select Nume from _Valuta where IdValuta = :v"),
                                        params({{QStringLiteral("v"), m_currency}}))
                                 .toString()
                                 .trimmed()
                                 .toUpper();
        if (name == QLatin1String("RON") || name == QLatin1String("LEI"))
            return;
        m_name = name;
        m_foreign = true;
        // Keyed by day without the time. Rows come in order of Data and insert replaces, so of
        // several rates on one day the latest stays.
        for (const auto& r : con.select(QStringLiteral("select Data, Curs from _CursValutar where IdValuta = :v order by Data"),
                                        params({{QStringLiteral("v"), m_currency}}))
                                 .rows)
            m_rates.insert(r[0].toDate(), amountOf(r[1]));
    }

    // Expects an amount in lei. Throws when no positive rate applies, which ends the whole
    // refresh.
    Money operator()(Money lei, const QDate& day, const QVariant& noteCurrency, Money noteRate) const
    {
        if (!m_foreign)
            return lei;
        // The note's own rate is used only when it is positive and the currencies match; a rate
        // for some third currency would divide by the wrong number. Zero here means "look in the
        // table".
        Money rate = !noteCurrency.isNull() && noteCurrency.toLongLong() == m_currency.toLongLong() && noteRate > Money()
                         ? noteRate
                         : Money();
        if (rate.isZero()) {
            // upperBound finds the first rate after the day, so the entry before it is the latest
            // on or before. With rates on the 3rd and the 10th, the 7th gets the 3rd's; the 2nd
            // lands on the beginning and gets none.
            auto it = m_rates.upperBound(day);
            if (it != m_rates.cbegin())
                rate = std::prev(it).value();
        }
        // Also catches a stored rate of zero or less: the search does not go on to an earlier day.
        if (rate <= Money())
            throw db::DbError(QStringLiteral("Nu exista curs pentru %1 la data de %2!").arg(m_name, day.toString(QStringLiteral("dd/MM/yyyy"))));
        // lei / rate in the fixed point: both carry four decimals.
        return QuotientHalfEven(__int128(lei.raw()) * Money::Scale, rate.raw());
    }

private:
    QVariant m_currency;
    // Used only in the error text; stays empty for a budget in lei.
    QString m_name;
    bool m_foreign = false;
    QMap<QDate, Money> m_rates;
};

// Works in three steps: load the plan, spread the bookings over it, write the totals. Totals start
// from zero on each run, so repeating a refresh does not count anything twice.
void refreshAllocated(ProcCall& call)
{
    Connection& con = call.connection();
    const QVariant budget = call.in(QStringLiteral("@IdBugetare"));
    const QDateTime start(call.in(QStringLiteral("@StartDate")).toDateTime().date(), QTime(0, 0));
    // Midnight after the last day, used as an exclusive bound: a note at any hour of @EndDate is
    // still inside. Time parts of both parameters are dropped.
    const QDateTime after(call.in(QStringLiteral("@EndDate")).toDateTime().date().addDays(1), QTime(0, 0));
    const auto b = params({{QStringLiteral("b"), budget}});

    // The planned centres' value rows, in the order they were made.
    QHash<qint64, QList<ValueRow>> byCentre;
    // Takes in the value rows of all the budget's plans, not just one. The order matters: when
    // several rows of a centre could take a booking, the first made gets it.
    const auto values = con.select(QStringLiteral(
        "select X.IdBugetareValoriXCentruCost, X.IdCentruCost from _C_BugetareValoriXCentruCost X "
        "inner join _C_BugetareValori V on V.IdBugetareValori = X.IdBugetareValori "
        "where V.IdBugetare = :b and X.IdCentruCost is not null order by X.IdBugetareValoriXCentruCost"), b);
    // Holds positions rather than pointers, because a list may move its elements while it grows.
    // The lists are only appended to, so a position stays valid.
    QHash<qint64, QPair<qint64, int>> where; // value row -> (centre, position)
    for (const auto& r : values.rows) {
        auto& list = byCentre[r[1].toLongLong()];
        where.insert(r[0].toLongLong(), {r[1].toLongLong(), int(list.size())});
        list.append(ValueRow{r[0], {}, Money()});
    }
    const auto accounts = con.select(QStringLiteral(
        "select X.IdBugetareValoriXCentruCost, X.IdAccount, A.Symbol from _C_BugetareValoriXCentruCostXCont X "
        "left join _C_Account A on A.IdAccount = X.IdAccount where X.IdBugetare = :b"), b);
    for (const auto& r : accounts.rows) {
        const auto it = where.constFind(r[0].toLongLong());
        // Accounts of a value row without a centre find no entry and are passed over. An account
        // missing from _C_Account comes with an empty symbol: it matches no booking, yet its row
        // still counts as one with accounts.
        if (it != where.constEnd())
            byCentre[it->first][it->second].accounts.append(AccountRow{r[1], r[2].toString(), Money()});
    }

    const Conversion toBudget(con, budget);
    // Each result row is one split of a note line, with up to four centres and the note's date,
    // currency and rate for the conversion.
    const auto bookings = con.select(
        QStringLiteral("select A.Symbol, S.IdCentruCost1, S.IdCentruCost2, S.IdCentruCost3, S.IdCentruCost4, S.Valoare, "
                       "N.Data, N.IdValuta, N.ExchangeRate "
                       "from _C_AccountingNoteDetailXCentruCost S "
                       "inner join _C_AccountingNoteDetail D on D.IdSpatiu = S.IdSpatiu "
                       "and D.IdAccountingNoteDetail = S.IdAccountingNoteDetail "
                       "inner join _C_AccountingNote_All N on N.IdSpatiu = D.IdSpatiu "
                       "and N.IdAccountingNote = D.IdAccountingNote "
                       "left join _C_Account A on A.IdAccount = S.IdAccount "
                       "where N.State >= 0 and N.IdAccountSystem = 0 and N.Data >= :s and N.Data < :e"),
        params({{QStringLiteral("s"), start}, {QStringLiteral("e"), after}}));
    for (const auto& r : bookings.rows) {
        const QString symbol = r[0].toString();
        // Converted before the centres are looked at, so a day without a rate stops the refresh
        // even when the split names no planned centre.
        const Money amount = toBudget(amountOf(r[5]), r[6].toDate(), r[7], amountOf(r[8]));
        // A split counts once per centre, though in full for each different one. With 100 on
        // centres 9101, 9102 and 9101 again, 9101 gets 100 and 9102 gets 100, so totals of
        // different centres may overlap.
        QList<qint64> seen;
        for (int level = 1; level <= 4; ++level) {
            if (r[level].isNull())
                continue;
            const qint64 centre = r[level].toLongLong();
            // Testing contains first also keeps the lookup below from creating an empty entry for
            // an unplanned centre.
            if (seen.contains(centre) || !byCentre.contains(centre))
                continue;
            seen << centre;
            QList<ValueRow>& rows = byCentre[centre];
            bool placed = false;
            // The first value row with a matching account wins, even if a later row has a closer
            // one. Within a row the longest prefix wins: with accounts 6 and 602, symbol 6022 goes
            // to 602.
            for (ValueRow& v : rows) {
                AccountRow* best = nullptr;
                for (AccountRow& a : v.accounts)
                    if (!a.symbol.isEmpty() && symbol.startsWith(a.symbol) && (!best || a.symbol.size() > best->symbol.size()))
                        best = &a;
                if (best) {
                    best->allocated += amount;
                    v.allocated += amount;
                    placed = true;
                    break;
                }
            }
            // No account matched, so the first row without accounts takes the amount. If the
            // centre has no such row, the booking is left out of the totals.
            for (int i = 0; !placed && i < rows.size(); ++i)
                if (rows[i].accounts.isEmpty()) {
                    rows[i].allocated += amount;
                    placed = true;
                }
        }
    }

    // Rows that received nothing are written too, as zero; otherwise a figure from an earlier
    // refresh would remain after its bookings were gone.
    for (const auto& rows : std::as_const(byCentre))
        for (const ValueRow& v : rows) {
            con.execute(QStringLiteral("update _C_BugetareValoriXCentruCost set ValoareAlocata = :a "
                                       "where IdBugetareValoriXCentruCost = :v"),
                        params({{QStringLiteral("a"), QVariant::fromValue(v.allocated)}, {QStringLiteral("v"), v.id}}));
            for (const AccountRow& a : v.accounts)
                con.execute(QStringLiteral("update _C_BugetareValoriXCentruCostXCont set ValoareAlocata = :a "
                                           "where IdBugetareValoriXCentruCost = :v and IdAccount = :c"),
                            params({{QStringLiteral("a"), QVariant::fromValue(a.allocated)},
                                    {QStringLiteral("v"), v.id},
                                    {QStringLiteral("c"), a.idAccount}}));
        }
}

} // namespace

// The parameter names must match those refreshAllocated asks for, including the @.
void RegisterBudgetProcedures()
{
    ProcedureRegistry::instance().add(def("_C_BugetareRefreshValoriAlocate",
                                          {in("@StartDate", FieldType::DateTime), in("@EndDate", FieldType::DateTime),
                                           in("@IdBugetare", FieldType::Integer)},
                                          refreshAllocated));
}

// Inserts run parents first, since later rows carry the ids of earlier ones. Some keys are fixed,
// so a second run would insert them again.
void LoadBudgetsDemo(Connection& con)
{
    // Read once, so the year, the period bounds and the operation moments agree.
    const QDateTime now = con.serverTime();
    const int year = now.date().year();
    const QDateTime yearStart(QDate(year, 1, 1), QTime(0, 0));
    const QDateTime yearEnd(QDate(year, 12, 31), QTime(0, 0));
    auto run = [&con](const char* sql, const Params& p) { con.execute(QString::fromLatin1(sql), p); };
    const auto& P = params;

    // Budget centres: a type, a current version and two centres.
    const qint64 tip = NextCounterId(con, QStringLiteral("TipCentruBuget"));
    run("insert into _C_TipCentruBuget (IdTipCentruBuget, Name, IsActiv) values (:t, 'Centre de venit', 1)",
        P({{QStringLiteral("t"), tip}}));
    const qint64 version = NextCounterId(con, QStringLiteral("CentruBugetVersiune"));
    run("insert into _C_CentruBugetVersiune (IdVersiune, IdOperator, DataInceput, IsCurrent) values (:v, 1, :d, 1)",
        P({{QStringLiteral("v"), version}, {QStringLiteral("d"), yearStart}}));
    // Zero stands for no parent: the first centre is stored with a null IdParinte, the second
    // under the first.
    qint64 parent = 0;
    for (const char* name : {"Vanzari", "Vanzari en gros"}) {
        const qint64 id = NextCounterId(con, QStringLiteral("CentruBuget"));
        const auto p = P({{QStringLiteral("id"), id},
                          {QStringLiteral("n"), QString::fromLatin1(name)},
                          {QStringLiteral("t"), tip},
                          {QStringLiteral("p"), parent == 0 ? QVariant() : QVariant(parent)},
                          {QStringLiteral("v"), version}});
        run("insert into _C_CentruBuget (IdCentruBuget, Name, IsActiv, IdTipCentruBuget, IdParinte) "
            "values (:id, :n, 1, :t, :p)",
            p);
        run("insert into _C_CentruBugetIstoric (IdCentruBuget, IdVersiune, Name, IsActiv, IdTipCentruBuget, IdParinte) "
            "values (:id, :v, :n, 1, :t, :p)",
            p);
        parent = id;
    }

    // A budget over the demo's departments (cost-centre type 9001): the
    // year's plan for production and administration.
    const QVariant lei = con.scalar(QStringLiteral("select min(IdValuta) from _Valuta where Nume = 'RON' or Nume = 'LEI'"));
    const qint64 budget = NextCounterId(con, QStringLiteral("Bugetare"));
    const qint64 plan = NextCounterId(con, QStringLiteral("BugetareValori"));
    run("insert into _C_Bugetare (IdBugetare, Denumire, DataStart, DataEnd, IsActiv, ValoareBuget, IdOperator, "
        "MomentOperare, IdValuta, IdTipCentruCost, IsValidareBuget) "
        "values (:b, 'Buget departamente', :s, :e, 1, 150000, 1, :m, :c, 9001, 1)",
        P({{QStringLiteral("b"), budget}, {QStringLiteral("s"), yearStart}, {QStringLiteral("e"), yearEnd},
           {QStringLiteral("m"), now}, {QStringLiteral("c"), lei}}));
    run("insert into _C_BugetareValori (IdBugetareValori, IdBugetare, DataBugetare, MomentOperare, ValoareBugetSupl, "
        "IdOperator, Comentariu, IsInitial, IsValidareBuget) values (:v, :b, :s, :m, 150000, 1, 'Plan initial', 1, 1)",
        P({{QStringLiteral("v"), plan}, {QStringLiteral("b"), budget}, {QStringLiteral("s"), yearStart},
           {QStringLiteral("m"), now}}));
    // The two amounts add up to the plan's 150000. Neither row gets accounts, so a refresh credits
    // them with any booking on their centre.
    for (const auto& [centre, value, text] : {std::tuple{9101, 100000, "Productie"}, std::tuple{9104, 50000, "Administrativ"}})
        run("insert into _C_BugetareValoriXCentruCost (IdBugetareValoriXCentruCost, IdBugetareValori, IdCentruCost, "
            "Valoare, Descriere) values (:x, :v, :c, :val, :d)",
            P({{QStringLiteral("x"), NextCounterId(con, QStringLiteral("BugetareValoriXCentruCost"))},
               {QStringLiteral("v"), plan}, {QStringLiteral("c"), centre}, {QStringLiteral("val"), value},
               {QStringLiteral("d"), QString::fromLatin1(text)}}));

    // A budget per cost centre with one line.
    const qint64 perCentre = NextCounterId(con, QStringLiteral("_C_Buget"));
    run("insert into _C_Buget (IdBuget, Denumire, DataStart, DataEnd, IsActiv, IdOperator, MomentOperare, IdValuta) "
        "values (:b, 'Buget atelier', :s, :e, 1, 1, :m, :c)",
        P({{QStringLiteral("b"), perCentre}, {QStringLiteral("s"), yearStart}, {QStringLiteral("e"), yearEnd},
           {QStringLiteral("m"), now}, {QStringLiteral("c"), lei}}));
    run("insert into _C_BugetDetail (IdBugetDetail, IdBuget, IdCentruCost1, Valoare) values (:d, :b, 9102, 40000)",
        P({{QStringLiteral("d"), NextCounterId(con, QStringLiteral("_C_BugetDetail"))}, {QStringLiteral("b"), perCentre}}));

    // A cost-centre allocation template of the last primary-document type:
    // 60 % to the workshop, 40 % to the paint shop.
    const QVariant docType = con.scalar(QStringLiteral("select max(IdElemDic) from _vw_C_TipDocumentPrimar"));
    // Keys well above those a company starts with, as the cost centres'.
    const qint64 model = 9301;
    run("insert into _C_MachetaCentruCost (IdMachetaCentruCost, IdTipDocument, Denumire, IsActiv) "
        "values (:m, :t, 'Productie 60/40', 1)",
        P({{QStringLiteral("m"), model}, {QStringLiteral("t"), docType}}));
    // The percentages add up to 100, so the template shares out a whole amount.
    for (const auto& [line, centre, percent] : {std::tuple{9311, 9102, 60}, std::tuple{9312, 9103, 40}})
        run("insert into _C_ElemMachetaCentruCost (IdElemMachetaCentruCost, IdMachetaCentruCost, IdCentruCost1, Procent) "
            "values (:e, :m, :c, :p)",
            P({{QStringLiteral("e"), line}, {QStringLiteral("m"), model}, {QStringLiteral("c"), centre},
               {QStringLiteral("p"), percent}}));

    // A report template with a year's budget of its level-0 rows.
    run("insert into QIV_REP_MACHETA (CodMacheta, Denumire, Descriere) values ('CPP', 'Cont de profit si pierdere', "
        "'Venituri, cheltuieli si rezultat')",
        {});
    for (const auto& [row, name, formula, level] :
         {std::tuple{1, "Venituri", "7", 0}, std::tuple{2, "Cheltuieli", "6", 0}, std::tuple{3, "Rezultat", "R1-R2", 1}})
        run("insert into QIV_REP_MACHETADETAIL (CodMacheta, Rnd, Denumire, Formula, Nivel) values ('CPP', :r, :n, :f, :l)",
            P({{QStringLiteral("r"), row}, {QStringLiteral("n"), QString::fromLatin1(name)},
               {QStringLiteral("f"), QString::fromLatin1(formula)}, {QStringLiteral("l"), level}}));
    // Bound as text, and the same value goes into the template's year and its monthly rows.
    const QString y = QString::number(year);
    run("insert into QIV_REP_MACHETA_BUGETAT (CodMacheta, An) values ('CPP', :y)", P({{QStringLiteral("y"), y}}));
    // Gives 24 rows, twelve for each of rows 1 and 2: 240000 and 180000 over the year. Row 3 gets
    // none, as its formula derives it from those two.
    for (int month = 1; month <= 12; ++month)
        for (const auto& [row, value] : {std::pair{1, 20000}, std::pair{2, 15000}})
            run("insert into QIV_REP_MACHETADETAIL_BUGETAT (CodMacheta, An, Rnd, Luna, Bugetat) "
                "values ('CPP', :y, :r, :m, :v)",
                P({{QStringLiteral("y"), y}, {QStringLiteral("r"), row}, {QStringLiteral("m"), month},
                   {QStringLiteral("v"), value}}));
}

} // namespace pv::ledger
