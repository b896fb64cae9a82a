#pragma once
// The demo company: a firm, its own location, two financial years with their
// months, and the administrator, loaded into a database that has the schema
// but no company yet.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "platform/db/Connection.h"

namespace pv::database {

// Loads the demo company in one transaction: the core's rows, then the demo
// rows of every registered subsystem (SubsystemDatabase::loadDemo) in
// dependency order. The administrator (IdPersoana 1,
// user "admin") gets `adminPassword`, stored as a salted hash; it must not be
// empty. Throws DbError when the database already holds a firm.
void loadDemoCompany(pv::db::Connection& con, const QString& adminPassword);

// The demo company's cash desk at the head office. Its row is written by the
// cash side's demo; the payments' demo takes its receipts into it.
inline constexpr int DemoCashDesk = 101;

// One demo row: its columns and their values (bound as parameters), for the
// subsystems' demo loaders.
using DemoRow = QList<QPair<const char*, QVariant>>;
void insertDemoRow(pv::db::Connection& con, const char* table, const DemoRow& row);

} // namespace pv::database
