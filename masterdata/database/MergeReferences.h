#pragma once
// Merging two rows of a master table (two products, two partners): every
// column that the subsystems declare as naming such a row
// (database/MasterReferences.h) moves from the merged-away row (the source)
// to the kept one (the destination), after each subsystem's own merge step.

#include <QVariant>

#include "database/MasterReferences.h"

namespace pv::db {
class Connection;
}

namespace pv::masterdata {

// The master table and its key column of the kind: _Firma.IdFirma,
// _Produs.IdProdus.
QString masterTable(pv::database::MasterKind kind);
QString masterKey(pv::database::MasterKind kind);

// Locks the rows `source` and `destination` of the master table for the
// caller's transaction (an open card saving either waits for the merge, or
// the merge for the card); answers how many of the two exist.
int lockMasterRows(pv::db::Connection& con, pv::database::MasterKind kind, const QVariant& source,
                   const QVariant& destination);

// Runs the merge steps, then moves every declared column of the kind from
// `source` to `destination`. Where the column is part of a table's key or of
// one of its unique indexes and the destination already has a row under the
// same key, the source's twin is added to it (a column declared with
// amounts) or deleted (the destination's row wins). A declared column the
// database lacks is an error. Runs on the caller's transaction.
void moveMasterReferences(pv::db::Connection& con, pv::database::MasterKind kind, const QVariant& source,
                          const QVariant& destination);

} // namespace pv::masterdata
