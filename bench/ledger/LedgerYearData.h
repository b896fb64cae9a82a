#pragma once
// A year of accounting notes for the ledger's benchmarks: a chart of plain
// accounts and a year of notes spread evenly over the first 28 days of each
// month, each note with the same number of lines (the year has exactly
// Lines lines when LinesPerNote divides it), every line a debit and a
// credit account with one value (so the notes balance). The rows are made by
// the database itself (one statement per day for the notes and one for
// their lines), the same text on both engines.
//
//   pv::bench::LedgerYear year;             // 2025, 1,000,000 lines
//   pv::bench::FillLedgerYear(con, year);   // on an upgraded company database

#include <QString>

#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv::bench {

struct LedgerYear {
    int Year = 2025;
    int Accounts = 200;       // IdAccount FirstAccount .. FirstAccount + Accounts - 1
    int FirstAccount = 500001;
    int Lines = 1000000;
    int LinesPerNote = 4;
    int Days() const { return 12 * 28; }
    int Notes() const { return Lines / LinesPerNote; }
    // The notes of day d (0 .. Days() - 1) are the keys First(d) .. First(d + 1) - 1.
    int First(int d) const { return int(qint64(Notes()) * d / Days()) + 1; }
};

inline void FillLedgerYear(pv::db::Connection& con, const LedgerYear& y)
{
    pv::db::TransactionScope tran(con);
    con.execute(QStringLiteral("insert into _C_AccountSystem (IdAccountSystem, Code, Name) select 0, 'RAS', 'RAS' "
                               "where not exists (select 1 from _C_AccountSystem where IdAccountSystem = 0)"));
    con.execute(QStringLiteral("insert into _C_Account (IdAccount, IdAccountSystem, IdParent, Name, Symbol, Level, "
                               "HasAnalitics) "
                               "with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                               "select %2 + i, 0, 0, 'Cont ' || cast(i as varchar(10)), "
                               "cast(100000 + i as varchar(10)), 1, 0 from n")
                    .arg(y.Accounts - 1)
                    .arg(y.FirstAccount));
    // The lines of note i: line k debits and credits two accounts that
    // depend on i and k, with a value of cents that does too.
    const QString lines = QStringLiteral(
        "insert into _C_AccountingNoteDetail (IdSpatiu, IdAccountingNoteDetail, IdAccountingNote, IdDebitAccount, "
        "DebitValue, IdCreditAccount, CreditValue) "
        "with recursive n(i) as (select %1 union all select i + 1 from n where i < %2), "
        "k(j) as (select 0 union all select j + 1 from k where j < %3) "
        "select -1, i * %4 + j, i, %5 + (i * 7 + j * 13) % %6, ((i * 37 + j * 11) % 100000) * 0.01, "
        "%5 + (i * 11 + j * 17 + 1) % %6, ((i * 37 + j * 11) % 100000) * 0.01 from n, k");
    const QString notes = QStringLiteral(
        "insert into _C_AccountingNote_All (IdSpatiu, IdAccountingNote, IdAccountSystem, Number, Data, DocumentNumber, "
        "DocumentDate, IdTipDocumentContabil, State, IsGenerated, IdDoc, List) "
        "with recursive n(i) as (select %1 union all select i + 1 from n where i < %2) "
        "select -1, i, 0, cast(i as varchar(20)), '%3', 'D' || cast(i as varchar(20)), '%3', 1, 1, 1, i, 1 from n");
    for (int month = 1; month <= 12; ++month)
        for (int day = 1; day <= 28; ++day) {
            const int d = (month - 1) * 28 + day - 1;
            const int first = y.First(d), last = y.First(d + 1) - 1;
            const QString date = QStringLiteral("%1-%2-%3 00:00:00.000")
                                     .arg(y.Year)
                                     .arg(month, 2, 10, QLatin1Char('0'))
                                     .arg(day, 2, 10, QLatin1Char('0'));
            con.execute(notes.arg(first).arg(last).arg(date));
            con.execute(lines.arg(first)
                            .arg(last)
                            .arg(y.LinesPerNote - 1)
                            .arg(y.LinesPerNote)
                            .arg(y.FirstAccount)
                            .arg(y.Accounts));
        }
    tran.commit();
    con.execute(QStringLiteral("analyze"));
}

} // namespace pv::bench
