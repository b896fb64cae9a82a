#pragma once
// The company database's schema: numbered scripts applied in order, with the
// applied version kept in the table _SchemaVersion.
//
// database/schema/NNN_name.sql   one text for both engines
// database/postgres/NNN_name.sql PostgreSQL-only companion of the same
//                                number (server functions in PL/pgSQL)
// Statements are separated by ';' at the end of a statement (quotes,
// comments and $$ bodies are respected).

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace pv::database {

struct SchemaScript {
    int version = 0;
    QString name;
    QString common;     // text for both engines
    QString postgres;   // PostgreSQL-only text (may be empty)
};

// The scripts compiled into the program, in version order.
QList<SchemaScript> schemaScripts();
int latestSchemaVersion();

// 0 for an empty database.
int schemaVersion(pv::db::Connection& con);
// Applies every script above the current version, each in its own
// transaction. Returns the number applied. Throws DbError naming the script.
int upgradeSchema(pv::db::Connection& con);

// Splits a script into statements.
QStringList splitSqlScript(const QString& script);

} // namespace pv::database
