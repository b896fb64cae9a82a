#pragma once
// Merging two rows of a master table (two products, two partners): every
// row of every other table that names the source under a key column moves
// to the destination. The tables are read from the engine's catalogue, so a
// table any subsystem adds later is moved too without an edit here.

#include <QStringList>
#include <QVariant>

namespace pv::db {
class Connection;
}

namespace pv::masterdata {

// The tables that have an integer column of this name (compared without
// regard to case), the master table itself left out; views are not tables.
// A text column of the same name (a template's expression, say) holds no
// key and is left alone.
QStringList tablesWithColumn(pv::db::Connection& con, const QString& column, const QString& masterTable);

// Moves every row naming `source` in `column` to `destination`, in every
// table tablesWithColumn lists. Where the column is part of a table's key or
// of one of its unique indexes and the destination already has a row under
// the same key, the destination's row wins and the source's twin is deleted.
// Runs on the caller's transaction.
void moveKeyReferences(pv::db::Connection& con, const QString& column, const QString& masterTable,
    const QVariant& source, const QVariant& destination);

} // namespace pv::masterdata
