#pragma once
// The reader role of a company on PostgreSQL: a role that cannot log in,
// with SELECT on the company's tables and views and nothing else, which
// the program takes (SET LOCAL ROLE, inside a read-only transaction) for
// every text a user writes and the program only reads by
// (platform/db/UserSql.h). Roles belong to the server, not to a database:
// each database gets its own, named after it (readerRoleName), so that
// several companies on one server, or parallel tests, never share one.
// The database names it through the function pv_reader_role().
//
// The connecting user makes it (creating a company, every upgrade) and
// must therefore be allowed to: the CREATEROLE attribute, or a server
// administrator creates the role beforehand ("create role <name> nologin")
// and grants it to the user ("grant <name> to <user>"). Every other login
// role of the company needs the same grant to run such texts.

#include <QString>

namespace pv::db {
class Connection;
}

namespace pv::database {

// "pv_ro_" and the database name when that is a plain lower-case name that
// fits, else "pv_ro_" and the MD5 of the name in hexadecimal.
QString readerRoleName(const QString& database);

// Makes the connected PostgreSQL database's reader role when it is missing,
// makes the connecting user a member of it, grants it SELECT on every table
// and view of the schema (those made later by the same user included) and
// writes pv_reader_role(). Does nothing on SQLite. A user who may not do
// this gets an error that says what an administrator must grant.
void ensureReaderRole(pv::db::Connection& con);

} // namespace pv::database
