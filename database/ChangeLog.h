#pragma once
// The change log: every row inserted, changed or deleted in the tables of
// ChangeLogTables() is written by the database itself, whoever writes it
// (a screen, an import, a procedure, a statement typed by hand), in the
// changing statement's transaction: one LOG_LOG entry (the table's name,
// the session, its login time, the moment) and one row of the table's
// audit table LOG<table> (idLog, the moment, the logged-in user's id and
// name, the operation 'I' / 'U' / 'D', the row's key, the values before and
// after the change). An update that changes no value writes nothing.
//
// The triggers are made from each table's columns as the catalogue holds
// them, so a column a later script adds is logged too: the upgrade drops
// them before the schema scripts run (a script may then rebuild or change
// an audited table freely) and makes them again afterwards.

#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::database {

// The audited tables. Their audit tables are "LOG" + the name (LOG_Firma).
const QStringList& ChangeLogTables();

// Removes the change-log triggers of every audited table.
void dropChangeLogTriggers(pv::db::Connection& con);
// Makes the change-log triggers of every audited table that exists, from
// its columns as they are now (replacing those there), and its audit table
// when it has none yet.
void createChangeLogTriggers(pv::db::Connection& con);

} // namespace pv::database
