#pragma once
// A statement of the engine's own, prepared once and run many times with its
// values, with no driver and no data layer in between: sqlite3_prepare_v2 on
// SQLite, a prepared statement of the session (PQprepare) on PostgreSQL. It
// takes no savepoint around each run, as the data layer does inside a
// transaction on PostgreSQL: the plain way of writing rows one statement at
// a time, for the floors of paths that write so. Parameters are $1, $2, ...
// in the text; values go as text on PostgreSQL (the server gives them the
// types their places ask for) and in their kind on SQLite.

#include <QByteArray>
#include <QVariant>
#include <initializer_list>
#include <vector>

#include "platform/db/Connection.h"

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

namespace pv::bench {

class EngineStatement {
public:
    EngineStatement(pv::db::Connection& con, const char* sql);
    ~EngineStatement();
    EngineStatement(const EngineStatement&) = delete;
    EngineStatement& operator=(const EngineStatement&) = delete;

    // Runs the statement with `values` for $1, $2, ... (a null QVariant is
    // null); throws the engine's error. Every value of every row it answers
    // is taken; answers the rows.
    qint64 run(std::initializer_list<QVariant> values);
    qint64 run(const std::vector<QVariant>& values);

private:
    sqlite3* m_lite = nullptr;
    sqlite3_stmt* m_st = nullptr;
    pg_conn* m_pg = nullptr;
    QByteArray m_name;
};

// A command without values (begin, commit) straight to the engine.
void engineCommand(pv::db::Connection& con, const char* sql);

} // namespace pv::bench
