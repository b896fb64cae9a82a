#pragma once
// A year of accounting notes for the ledger's benchmarks, made by the
// database in a few statements on a schema that has the ledger's side:
//   - a small chart: three synthetic accounts with analytics (401, 411,
//     5121) and leaf accounts under them, plus leaf accounts of classes 3,
//     6 and 7;
//   - the year's financial year and its twelve months, open (kept when the
//     year already has them);
//   - `lines` note lines in notes of ten lines each, spread evenly over the
//     twelve months, every line with a debit and a credit account, a value
//     and, on the third-party accounts, a partner.
// The notes are statutory (IdAccountSystem 0) and validated (State 1).
// Key ranges: accounts 900001.., notes and lines 1.. at location -1, the year
// IdPeriod 9000 + (year % 1000), its months 90000 + 12 * (year % 1000) + m.

#include <QDate>
#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv::bench {

struct LedgerYear {
    int year = 2025;
    int lines = 1000000;
    int linesPerNote = 10;
    int partners = 200;
    int leafAccounts = 40;     // leaf accounts of the chart, spread over the parents
};

inline int LedgerYearPeriodId(int year) { return 9000 + year % 1000; }
inline int LedgerYearMonthId(int year, int month) { return 90000 + 12 * (year % 1000) + month; }

// The raw aggregate of one month that a closing or a trial balance is held
// against: debit and credit sums per account and partner of the month's
// statutory, non-cancelled note lines. Parameters :Day (first day) and
// :NextDay (the day after the month).
inline QString LedgerYearRawMonthAggregate()
{
    return QStringLiteral(
        "select IdAccount, IdPartener, sum(D) as D, sum(C) as C from ("
        " select L.IdDebitAccount as IdAccount, coalesce(L.IdPartenerDebit, 0) as IdPartener, L.DebitValue as D, "
        "  0 as C from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
        "  and N.IdAccountingNote = L.IdAccountingNote where N.Data >= :Day and N.Data < :NextDay "
        "  and N.IdAccountSystem = 0 and N.State >= 0"
        " union all"
        " select L.IdCreditAccount, coalesce(L.IdPartenerCredit, 0), 0, L.CreditValue "
        "  from _C_AccountingNoteDetail L inner join _C_AccountingNote_All N on N.IdSpatiu = L.IdSpatiu "
        "  and N.IdAccountingNote = L.IdAccountingNote where N.Data >= :Day and N.Data < :NextDay "
        "  and N.IdAccountSystem = 0 and N.State >= 0"
        ") X group by IdAccount, IdPartener");
}

inline void FillLedgerYear(pv::db::Connection& con, const LedgerYear& y)
{
    using pv::db::params;
    pv::db::TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _C_AccountSystem (IdAccountSystem, Code, Name) select 0, 'RAS', 'RAS' "
                               "where not exists (select 1 from _C_AccountSystem where IdAccountSystem = 0)"));
    // The chart: parents 401 (passive), 411 (active), 5121 (bifunctional);
    // leaves 401.n, 411.n, 5121.n and 371.n, 607.n, 707.n in turn.
    con.execute(QStringLiteral(
        "insert into _C_Account (IdAccount, IdAccountSystem, IdParent, Name, Type, Symbol, Level, HasAnalitics, "
        "HasPartner) select * from (select 900001 as a, 0 as s, cast(null as integer) as p, 'Furnizori' as n, '1' as t, '401' as y, "
        "1 as l, 1 as h, 1 as hp union all select 900002, 0, null, 'Clienti', '0', '411', 1, 1, 1 union all "
        "select 900003, 0, null, 'Conturi la banci in lei', '2', '5121', 1, 1, 0) X "
        "where not exists (select 1 from _C_Account where IdAccount = 900001)"));
    con.execute(QStringLiteral(
        "insert into _C_Account (IdAccount, IdAccountSystem, IdParent, Name, Type, Symbol, Level, HasAnalitics, "
        "HasPartner) with recursive n(i) as (select 0 union all select i + 1 from n where i < %L - 1) "
        "select 900100 + i, 0, case i % 6 when 0 then 900001 when 1 then 900002 when 2 then 900003 else null end, "
        "'Cont ' || cast(i as varchar(10)), case i % 6 when 0 then '1' when 1 then '0' when 2 then '2' "
        "when 3 then '0' when 4 then '0' else '1' end, "
        "case i % 6 when 0 then '401.' when 1 then '411.' when 2 then '5121.' when 3 then '371.' "
        "when 4 then '607.' else '707.' end || cast(i as varchar(10)), case when i % 6 < 3 then 2 else 1 end, 0, "
        "case when i % 6 < 2 then 1 else 0 end from n "
        "where not exists (select 1 from _C_Account where IdAccount = 900100)").replace(QStringLiteral("%L"), QString::number(y.leafAccounts)));
    // The financial year and its months, open.
    const int idPeriod = LedgerYearPeriodId(y.year);
    if (con.scalar(QStringLiteral("select count(*) from _C_Period where Year = :Y"),
                   params({{QStringLiteral("Y"), y.year}})).toInt() == 0) {
        con.execute(QStringLiteral("insert into _C_Period (IdPeriod, Name, Year, IsFirst, State, FirstDay) "
                                   "values (:Id, :Name, :Y, 0, 1, :First)"),
                    params({{QStringLiteral("Id"), idPeriod}, {QStringLiteral("Name"), QString::number(y.year)},
                            {QStringLiteral("Y"), y.year}, {QStringLiteral("First"), QDate(y.year, 1, 1)}}));
        for (int m = 1; m <= 12; ++m) {
            const QDate start(y.year, m, 1);
            con.execute(QStringLiteral("insert into _C_AccountPeriod (IdAccountPeriod, IdPeriod, Name, Month, State, "
                                       "StartDate, EndDate, IsOperationalClosed, IsFirst) "
                                       "values (:Id, :P, :Name, :M, 1, :S, :E, 0, :F)"),
                        params({{QStringLiteral("Id"), LedgerYearMonthId(y.year, m)}, {QStringLiteral("P"), idPeriod},
                                {QStringLiteral("Name"), QStringLiteral("Luna %1 %2").arg(m).arg(y.year)},
                                {QStringLiteral("M"), m}, {QStringLiteral("S"), start},
                                {QStringLiteral("E"), start.addMonths(1).addDays(-1)},
                                {QStringLiteral("F"), m == 1 ? 1 : 0}}));
        }
    }
    // The days of the year the notes fall on: day k (0..335) is day k / 12
    // + 1 of month k % 12 + 1, so every month gets the same share of notes.
    con.execute(QStringLiteral("create temp table _bench_ledger_days (k integer not null primary key, d timestamp(3))"));
    for (int k = 0; k < 336; ++k)
        con.execute(QStringLiteral("insert into _bench_ledger_days (k, d) values (:K, :D)"),
                    params({{QStringLiteral("K"), k}, {QStringLiteral("D"), QDate(y.year, k % 12 + 1, k / 12 + 1)}}));
    const int notes = (y.lines + y.linesPerNote - 1) / y.linesPerNote;
    con.execute(QStringLiteral(
        "insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, Number, Data, "
        "DocumentNumber, DocumentDate, State, IsGenerated, List) "
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
        "select -1, i, 0, cast(i as varchar(20)), D.d, 'B' || cast(i as varchar(20)), D.d, 1, 1, 1 "
        "from n inner join _bench_ledger_days D on D.k = i % 336").arg(notes));
    con.execute(QStringLiteral("drop table _bench_ledger_days"));
    // Lines: line i belongs to note i / linesPerNote + 1; its debit and
    // credit leaf accounts always differ; values from 1.0000 to 998.5000.
    con.execute(QStringLiteral(
        "insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, IdDebitAccount, "
        "DebitValue, IdPartenerDebit, IdCreditAccount, CreditValue, IdPartenerCredit) "
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < %1 - 1) "
        "select -1, i + 1, i / %2 + 1, 900100 + (i % %3), v, "
        " case when (i % %3) % 6 < 2 then 1 + i % %4 else null end, "
        " 900100 + ((i * 7 + 1) % %3), v, "
        " case when ((i * 7 + 1) % %3) % 6 < 2 then 1 + (i / 3) % %4 else null end "
        "from (select i, cast(1 + (i * 37 % 99751) / 100.0 as numeric(18,4)) as v from n) X")
                    .arg(y.lines).arg(y.linesPerNote).arg(y.leafAccounts).arg(y.partners));
    tran.commit();
    if (con.engine() == pv::db::Engine::PostgreSQL)
        con.execute(QStringLiteral("analyze"));
}

} // namespace pv::bench
