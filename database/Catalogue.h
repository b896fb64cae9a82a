#pragma once
// The database's own catalogue as the set-up screens read it: the user
// tables and views, and the columns of one of them, on either engine.

#include <QHash>
#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv {

// The user tables and views, by name.
QStringList CatalogueTables(pv::db::Connection& con);
// The columns of the table or view `table` (compared without regard to
// case), by name; empty for a name the catalogue does not hold.
QStringList CatalogueColumns(pv::db::Connection& con, const QString& table);
// The declared length of each text column of `table` that has one
// (varchar(n), char(n)), by the column's name in lower case; empty for a
// name the catalogue does not hold. SQLite stores a longer text as it is
// given, PostgreSQL refuses it in its own words: a writer of outside data
// checks against these first and names what is too long.
QHash<QString, int> CatalogueTextSizes(pv::db::Connection& con, const QString& table);

} // namespace pv
