// The demo company's payroll set-up: the standard work calendar with the
// legal holidays of the current year as its exception days, and the meal
// voucher's value for the demo's employer firm.
#include "payroll/database/PayrollDatabase.h"

#include <QDate>

#include "payroll/database/SetupProcedures.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"

namespace pv {

// Fills in calendar 1 and one firm-specific voucher value. The firms must be loaded beforehand:
// without a row in _HR_Firme the voucher part is left out.
void loadSetupDemo(pv::db::Connection& con)
{
    const int year = QDate::currentDate().year();
    con.execute(QStringLiteral("insert into _HR_Calendar (IdCalendar, Denumire, IsSambataLiber, IsDuminicaLiber, "
                               "IsActiv) values (1, 'Calendar standard', 1, 1, 1)"));
    // As exceptions are tested first in workedDays(), these days stay free in calendar 1 even if
    // the legal definitions change later. The call also fills _HR_Sarbatoare for the year.
    for (const payroll::Holiday& h : payroll::LegalHolidays(con, year))
        con.execute(QStringLiteral("insert into _HR_CalendarExceptii (IdCalendar, Data, IsLiber, Denumire) "
                                   "values (1, :d, 1, :n)"),
            pv::db::params({{QStringLiteral("d"), QDateTime(h.date, QTime(0, 0))}, {QStringLiteral("n"), h.name}}));
    // Records id 1, given by hand above, as used; an existing counter keeps its value.
    con.execute(QStringLiteral("insert into _Counter (Nume, Valoare) values ('Calendar', 1) "
                               "on conflict (Nume) do nothing"));

    // min() over an empty table still returns a row, holding null.
    const QVariant fg = con.scalar(QStringLiteral("select min(idFG) from _HR_Firme"));
    if (fg.isNull())
        return;
    con.execute(QStringLiteral("insert into _HR_Parametru (IdParametru, Denumire, Cod, IdFG, IsSystem) "
                               "values (35, 'Valoarea nominala a tichetului de masa', 'VAL_TM', :fg, 0)"),
        pv::db::params({{QStringLiteral("fg"), fg}}));
    // Open-ended from January 1 of last year, so a demo loaded in 2025 finds 40 for any day from
    // 2024-01-01.
    con.execute(QStringLiteral("insert into _HR_ParametruValoare (IdParametru, DeLa, Valoare, PanaLa) "
                               "values (35, :d, 40, null)"),
        pv::db::params({{QStringLiteral("d"), QDateTime(QDate(year - 1, 1, 1), QTime(0, 0))}}));
}

} // namespace pv
