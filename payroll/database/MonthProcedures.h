#pragma once
// The salary month's stored procedures (stage locks, firm removal, the
// stage fetches), one group per Month*.cpp file of this folder.

#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::database::payroll {

// The tables holding the stage rows of a salary month (each has the column
// IdLunaSalariu): what goes with a month when its firm is removed.
QStringList MonthStageTables();

// _LockHR, _HR_FirmaDelete.
void registerMonthLockProcedures();
// _HR_GetPontaj, _HR_GetAvans, _HR_GetLichidare, _HR_CalculDariLichidare,
// sp_HR_GetBazaCalculCM, _C_DoDeclariatie112.
void registerMonthFetchProcedures();

// The demo company's open salary month (the current one) of each employer
// firm.
void LoadMonthDemo(pv::db::Connection& con);

} // namespace pv::database::payroll
