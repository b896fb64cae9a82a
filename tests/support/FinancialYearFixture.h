#pragma once
// A financial year as a company keeps it, for ledger tests that write notes:
// the year and its twelve months, open. Notes are refused outside every
// month, so a fixture's dates need their year.

#include <QDate>
#include <QDateTime>

#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv::test {

// The year's id is 9000 + the year's last three digits, its months' ids the
// year's id times 100 plus the month (2024: 9024, 902401 .. 902412), clear of
// the ids the demo and the counters give.
inline int financialYearId(int year) { return 9000 + year % 1000; }
inline int financialMonthId(int year, int month) { return financialYearId(year) * 100 + month; }

inline void addOpenFinancialYear(pv::db::Connection& con, int year)
{
    static const char* const names[] = {"Ianuarie", "Februarie", "Martie",     "Aprilie", "Mai",      "Iunie",
                                        "Iulie",    "August",    "Septembrie", "Octombrie", "Noiembrie", "Decembrie"};
    con.execute(QStringLiteral("insert into _C_Period (IdPeriod, Name, Year, State, FirstDay) "
                               "values (:Id, :Name, :Year, 1, :FirstDay)"),
                pv::db::params({{QStringLiteral("Id"), financialYearId(year)},
                                {QStringLiteral("Name"), QStringLiteral("Exercitiu %1").arg(year)},
                                {QStringLiteral("Year"), year},
                                {QStringLiteral("FirstDay"), QDateTime(QDate(year, 1, 1), QTime(0, 0))}}));
    for (int m = 1; m <= 12; ++m) {
        const QDate start(year, m, 1);
        con.execute(QStringLiteral("insert into _C_AccountPeriod (IdAccountPeriod, IdPeriod, Name, Month, State, "
                                   "StartDate, EndDate) values (:Id, :IdPeriod, :Name, :Month, 1, :Start, :End)"),
                    pv::db::params({{QStringLiteral("Id"), financialMonthId(year, m)},
                                    {QStringLiteral("IdPeriod"), financialYearId(year)},
                                    {QStringLiteral("Name"), QStringLiteral("%1 %2").arg(QLatin1String(names[m - 1])).arg(year)},
                                    {QStringLiteral("Month"), m},
                                    {QStringLiteral("Start"), QDateTime(start, QTime(0, 0))},
                                    {QStringLiteral("End"), QDateTime(start.addMonths(1).addDays(-1), QTime(0, 0))}}));
    }
}

} // namespace pv::test
