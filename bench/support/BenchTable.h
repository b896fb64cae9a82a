#pragma once
// The table the read benchmarks share: B, 100,000 rows x 10 columns of
// mixed types (integer, two varchar, two numeric(18,4), timestamp(3),
// smallint, integer, a nullable varchar, integer), stored in a shuffled
// order of Id.

#include <QString>
#include <benchmark/benchmark.h>

#include "bench/support/BenchSize.h"
#include "platform/db/Connection.h"

namespace pv::bench {

inline const int BenchRows = Sized(100000, 2000);
// Every column of every row, in Id order.
extern const QString BenchReadSql;

// Every value of the current row of an engine's own result taken as the
// engine gives it (what an engine read costs, kept from the optimiser).
void touchPostgresRow(const void* result, int row);
void touchSqliteRow(void* statement);

// Applies the schema and fills B on an empty database.
void fillBenchTable(pv::db::Connection& con);

// Reads every value of every row through pv::db::Query; returns the rows.
int readThroughQuery(pv::db::Connection& con, qint64& checksum);

// The raw floor of a read: the text through a forward-only QSqlQuery on the
// connection's driver, every value of every row taken; returns the rows.
// Throws when the text fails.
qint64 rawRead(pv::db::Connection& con, const QString& sql);

// The same through the engine's own calls, no driver in between: on SQLite
// each column's value in its stored class (sqlite3_step), on PostgreSQL
// libpq's text of each value (PQexec). The fastest plain read, for floors
// of paths that read the engine directly. Returns the rows.
qint64 engineRead(pv::db::Connection& con, const char* sql);

// The benchmark body of the read: every row through readThroughQuery.
void benchReadThroughQuery(benchmark::State& state, pv::db::Connection* con);

} // namespace pv::bench
