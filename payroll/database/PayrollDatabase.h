#pragma once
// The payroll's database side: its schema scripts
// (payroll/database/NNN_name.sql), its stored procedures and its demo rows.

#include "database/MasterReferences.h"

namespace pv::db {
class Connection;
}

namespace pv {

// Registers the payroll's database side with the database side's registry
// (database/SubsystemDatabase.h). It stands on the D112 side, which keeps
// the employer firms (_HR_Firme) the declaration is made for. Called by
// porvento-db and by the program's start-up (through
// RegisterPayrollClasses()); calling it again does nothing more.
void RegisterPayrollDatabase();

// The payroll's columns that name a partner (PayrollReferences.cpp).
QList<pv::database::MasterReference> PayrollMasterReferences();

// Each group of the payroll's procedures registers itself here (one
// function a group, declared in this header, called by
// registerPayrollProcedures in PayrollDatabase.cpp).
// The organisation chart's procedures (HrProcedures.cpp).
void registerHrProcedures();
void registerPayrollProcedures();

// The demo company's payroll rows, one function a group, called in order
// by the side's demo loader.
// The employee file of the demo company (HrDemo.cpp).
void loadHrDemo(pv::db::Connection& con);
void loadPayrollDemo(pv::db::Connection& con);
// The set-up's demo rows: the standard work calendar (id 1) of the current
// year and the demo employer firm's meal-voucher value.
void loadSetupDemo(pv::db::Connection& con);

} // namespace pv
