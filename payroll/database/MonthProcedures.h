#pragma once
// The salary month's stored procedures (stage locks, firm removal, the
// stage fetches), one group per Month*.cpp file of this folder.

#include <QStringList>

namespace pv::database::payroll {

// The tables holding the stage rows of a salary month (each has the column
// IdLunaSalariu): what goes with a month when its firm is removed.
QStringList MonthStageTables();

// _LockHR, _HR_FirmaDelete.
void registerMonthLockProcedures();

} // namespace pv::database::payroll
