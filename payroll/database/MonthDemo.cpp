// The demo company's salary month: the current month of every employer
// firm, open, so a first run can walk it from the timesheet to the D112.
#include "payroll/database/MonthProcedures.h"

#include <QDate>

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

namespace pv::database::payroll {

void LoadMonthDemo(pv::db::Connection& con)
{
    const QDate today = QDate::currentDate();
    // The employer firms get a short name and grant an advance when the
    // D112 side left those unset.
    con.execute(QStringLiteral("update _HR_Firme set Denumire = coalesce(Denumire, substr('Firma ' || "
                               "cast(idFG as varchar(10)), 1, 10)), AreAvans = case when AreAvans = -1 then 1 "
                               "else AreAvans end, AreTicheteMasa = case when AreTicheteMasa = -1 then 0 else "
                               "AreTicheteMasa end, ZiAvans = coalesce(ZiAvans, 15), ZiLichidare = "
                               "coalesce(ZiLichidare, 5)"));
    const auto firms = con.select(QStringLiteral("select idFG from _HR_Firme order by idFG"));
    for (const auto& f : firms.rows) {
        const pv::db::Params key = pv::db::params(
            {{QStringLiteral("fg"), f[0]}, {QStringLiteral("an"), today.year()}, {QStringLiteral("l"), today.month()}});
        if (con.scalar(QStringLiteral("select count(*) from _HR_LunaSalariu where idFG = :fg and An = :an and Luna = :l"),
                       key)
                .toInt() > 0)
            continue;
        // Demo months are numbered from 1001, clear of the months a user or
        // a test makes from 1.
        con.execute(QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values ((select "
                                   "coalesce(max(IdLunaSalariu), 1000) + 1 from _HR_LunaSalariu "
                                   "where IdLunaSalariu > 1000), :fg, :an, :l)"),
                    key);
    }
}

} // namespace pv::database::payroll
