#pragma once
// A digest of the rows of a set of tables under one key, computed by the
// engine without the rows leaving it: per table its number of rows and the
// XOR of a 64-bit hash of each row (every column, in the table's order),
// so that the order the rows are stored in does not count. PostgreSQL hashes
// a row with its own hash functions (hash_record_extended, mixed by
// hashint8extended), SQLite with the row_hash aggregate the program
// registers on every connection: a digest is compared only with one the same
// engine computed. Both hash the stored values alone, so a dump and restore
// (or a copy of the file) keeps them, while any stored value changed, added
// or removed changes them; a value stored again in another form (an amount
// written as 1.50 where it was 1.5 on SQLite) may change them too, which
// only ever makes the caller treat the rows as changed.

#include <QStringList>

#include "platform/db/Connection.h"

namespace pv::database::procedures {

// SHA-256 (hex) of every table's name, row count and rows' hash for the rows
// of `tables` that `where` picks (a condition on the parameters of `key`).
QString RowsDigest(pv::db::Connection& con, const QStringList& tables, const QString& where,
                   const pv::db::Params& key);

} // namespace pv::database::procedures
