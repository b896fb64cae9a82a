/*
 * Prepares a PostgreSQL role that cannot log in and may read the tables of the public schema. The
 * role's name derives from the database's; the role is created and granted to the connected user
 * where needed, then given its rights and published through pv_reader_role(). Everything runs in
 * one transaction and can be repeated on a prepared database.
 */
#include "database/ReaderRole.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"

namespace pv::database {

using pv::db::Connection;
using pv::db::DbError;

QString readerRoleName(const QString& database)
{
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    const QString prefix = QStringLiteral("pv_ro_");
    // PostgreSQL cuts names at 63 bytes, so with the 6-character prefix a plain name of up to 57
    // fits. Longer names, or ones like Firma-2024, become the prefix and 32 hex digits, so the
    // result can stand unquoted in SQL.
    if (plain.match(database).hasMatch() && prefix.size() + database.size() <= 63)
        return prefix + database;
    return prefix + QString::fromLatin1(QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Md5).toHex());
}

void ensureReaderRole(Connection& con)
{
    if (con.engine() != pv::db::Engine::PostgreSQL)
        return;
    const QString database = con.scalar(QStringLiteral("select current_database()")).toString();
    const QString user = con.scalar(QStringLiteral("select current_user")).toString();
    const QString role = readerRoleName(database);
    const QString quotedUser = QLatin1Char('"') + QString(user).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const auto adminMessage = [&](const DbError& e) {
        return DbError(QStringLiteral("Rolul de citire %1 al bazei de date %2 nu a putut fi pregatit: utilizatorul %3 "
                                      "are nevoie de atributul CREATEROLE, sau un administrator al serverului ruleaza "
                                      "\"create role %1 nologin; grant %1 to %4\". Mesajul serverului: %5")
                           .arg(role, database, user, quotedUser, e.message()));
    };
    pv::db::TransactionScope tran(con);
    try {
        const bool exists =
            con.scalar(QStringLiteral("select count(*) from pg_roles where rolname = :r"), pv::db::params({{QStringLiteral("r"), role}}))
                .toInt()
            > 0;
        // PostgreSQL's `create role` has no `if not exists`, hence the lookup.
        if (!exists)
            con.executeDirect(QStringLiteral("create role %1 nologin").arg(role));
        const bool member = con.scalar(QStringLiteral("select pg_has_role(current_user, :r, 'MEMBER')"),
                                       pv::db::params({{QStringLiteral("r"), role}}))
                                .toBool();
        if (!member)
            con.executeDirect(QStringLiteral("grant %1 to %2").arg(role, quotedUser));
    } catch (const DbError& e) {
        throw adminMessage(e);
    }
    con.executeDirect(QStringLiteral("grant usage on schema public to %1").arg(role));
    con.executeDirect(QStringLiteral("grant select on all tables in schema public to %1").arg(role));
    // The grant above covers the tables present now; this covers those the same user creates
    // later.
    con.executeDirect(QStringLiteral("alter default privileges in schema public grant select on tables to %1").arg(role));
    // The role's name is written into the function's body, where quotes are doubled because the
    // body is itself a quoted string.
    con.executeDirect(QStringLiteral("create or replace function pv_reader_role() returns text language sql immutable "
                                     "as 'select cast(''%1'' as text)'")
                          .arg(role));
    tran.commit();
}

} // namespace pv::database
