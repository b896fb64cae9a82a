#pragma once
// The company database's schema: numbered scripts applied in order, per
// subsystem (database/SubsystemDatabase.h), with each subsystem's applied
// version kept in the table _SubsystemVersion (Subsystem, Version).
//
// database/schema/NNN_name.sql     the core's scripts, one text for both engines
// database/postgres/NNN_name.sql   PostgreSQL-only companion of the same
//                                  number (server functions in PL/pgSQL)
// database/sqlite/NNN_name.sql     SQLite-only companion of the same number
//                                  (what has no common form: triggers)
// <subsystem>/database/NNN_name.sql, <subsystem>/database/postgres/...,
// <subsystem>/database/sqlite/...  a subsystem's own, numbered from 001
// Statements are separated by ';' at the end of a statement (quotes,
// comments, $$ bodies and the begin ... end body of an SQLite trigger are
// respected).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace pv::database {

struct SubsystemDatabase;

struct SchemaScript {
    int version = 0;
    QString name;
    QString common;     // text for both engines
    QString postgres;   // PostgreSQL-only text (may be empty)
    QString sqlite;     // SQLite-only text (may be empty)
};

// The latest script version of a registered subsystem compiled into the
// program (0 for one without scripts or not registered).
int latestSchemaVersion(const QString& subsystem = QStringLiteral("core"));
// Subsystem name -> latest version, for every registered subsystem.
QMap<QString, int> latestSchemaVersions();

// The version of one subsystem in the database, 0 when none of its scripts
// has been applied.
int schemaVersion(pv::db::Connection& con, const QString& subsystem = QStringLiteral("core"));
// Subsystem name -> version for every subsystem the database records
// (empty for an empty database). Reads, and never changes, a database whose
// versions are still in the single-row-per-script _SchemaVersion of earlier
// builds.
QMap<QString, int> schemaVersions(pv::db::Connection& con);

// Refuses a database made by a newer build: throws DbError naming the
// subsystem, the database's version and this program's latest when a
// registered subsystem is recorded above its latest. Subsystems this program
// does not register are left to the programs that do.
void refuseNewerSchema(const QMap<QString, int>& recorded);
void refuseNewerSchema(pv::db::Connection& con);

// Brings every registered subsystem (the core first, each after those it
// depends on) to its latest version: each script above the subsystem's
// version runs in its own transaction together with the row that records it,
// so a failing script leaves its subsystem at the version before it. Returns
// the number applied. Throws DbError naming the subsystem and script; before
// applying anything, refuses (naming it) a script whose text changed since it
// was applied, and records the checksum of applied scripts that have none.
int upgradeSchema(pv::db::Connection& con);

// Raises the counters whose table is not named after them ("ElemDic" of
// _ElemDictionar, ...) above the keys their table holds. Run after scripts
// are applied and after demo rows are loaded.
void keepCountersAboveTheirRows(pv::db::Connection& con);
// The same for the given sides only (tests, tools).
int upgradeSchema(pv::db::Connection& con, const QList<SubsystemDatabase>& sides);

// The checksum recorded with an applied script (SHA-256 in hex of its text
// and its PostgreSQL companion, line ends normalised to LF). upgradeSchema
// refuses a database whose recorded checksum of a script differs from the
// program's, naming the script.
QString scriptChecksum(const SchemaScript& script);

// Splits a script into statements.
QStringList splitSqlScript(const QString& script);

} // namespace pv::database
