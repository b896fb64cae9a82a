#pragma once
// What the SQL runner and the log viewer read from the database's own
// catalogue, on each engine: table and view names for completion, the
// objects whose source can be shown, that source, a typed statement's
// result, and the live server sessions.
//
// The program's stored procedures are C++ functions registered by name
// (platform/db/Procedures.h): the database holds no text for them, so their
// "source" is their parameter list and a note of where they live.

#include <QSet>
#include <QString>
#include <QStringList>

#include "platform/db/ResultSet.h"

namespace pv::db {
class Connection;
}

namespace pv::sqltools {

// User tables and views, sorted. Never throws: a failure gives no names.
QStringList tableAndViewNames(db::Connection& con);
// Views, server functions and the registered procedures, sorted without
// regard to case. Never throws.
QStringList objectNames(db::Connection& con);
// The text of a view, a server function or a registered procedure; empty
// when there is none (or the object is unknown).
QString objectSource(db::Connection& con, const QString& name);

struct StatementResult {
    bool hasRows = false;     // the statement returned a row set
    db::ResultSet rows;
    QString message;          // "Rulat", or the server's error text
    bool failed = false;
};
// Runs the typed text as it stands (no parameters are bound). Never throws
// a database error: the server's text comes back in `message`.
StatementResult runStatement(db::Connection& con, const QString& text);
// The same for a user who may only look: the text must be one select
// (comments and a final ';' aside), run in a read-only transaction that is
// rolled back, so nothing it calls can write. Anything else is refused in
// `message` without reaching the server.
StatementResult runReadOnlySelect(db::Connection& con, const QString& text);

// The session identities (Connection::sessionId) of the connected-users
// rows that are live now: on PostgreSQL those the server's activity view
// holds for this database; on SQLite those whose owner still holds them.
QSet<QString> liveSessions(db::Connection& con);

} // namespace pv::sqltools
