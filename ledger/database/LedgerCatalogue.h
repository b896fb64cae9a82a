#pragma once
// What the ledger asks the database catalogue: which views exist and which
// columns they have. Names given by users (a template's source view, the
// view of a "VA{...}" token) are only ever used after they were found here,
// so a name that is not a plain identifier of an existing view never reaches
// a statement.

#include <QString>
#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::ledger {

// True for a plain SQL identifier (letters, digits, '_', not starting with
// a digit).
bool isPlainIdentifier(const QString& name);

// The catalogue's spelling of the view (or table, when `tablesToo`) named
// `name` (compared without case); empty when there is none.
QString findView(pv::db::Connection& con, const QString& name, bool tablesToo = false);

// The names of the views whose name contains `part` (without case), by name.
QStringList viewsContaining(pv::db::Connection& con, const QString& part);

// The columns of a view or table, in order; cached per session (a view's
// columns change only with the schema).
QStringList viewColumns(pv::db::Connection& con, const QString& view);

} // namespace pv::ledger
