// porvento-db: creates, upgrades and reports the version of a company
// database.
//
//   porvento-db create <target> [--demo] [--admin-password <pw>]
//   porvento-db upgrade <target>
//   porvento-db version <target>
//
// <target> is a connection string, or the path of an SQLite file. Exit
// codes: 0 done, 1 error (named target and reason), 2 usage.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "database/DatabaseSide.h"
#include "database/Demo.h"
#include "database/Schema.h"
#include "platform/db/ConnectionString.h"

using pv::db::Connection;
using pv::db::ConnectionString;
using pv::db::DbError;
using pv::db::Engine;

namespace {

constexpr int ExitOk = 0, ExitError = 1, ExitUsage = 2;

// Results go to standard output and errors to standard error, so a script can capture them apart.
// The text is an argument of "%s", so a percent sign in a path prints as it stands.
void say(const QString& text) { std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData()); }
void complain(const QString& text) { std::fprintf(stderr, "porvento-db: %s\n", text.toLocal8Bit().constData()); }

// Returns the usage exit code so that a caller can print and leave in one statement; the help
// option discards it and exits with 0.
int usage(const QString& why = QString())
{
    if (!why.isEmpty())
        complain(why);
    std::fprintf(stderr,
                 "usage: porvento-db create <connection-string | sqlite-file> [--demo] [--admin-password <pw>]\n"
                 "       porvento-db upgrade <connection-string | sqlite-file>\n"
                 "       porvento-db version <connection-string | sqlite-file>\n"
                 "With --demo and no --admin-password the administrator's password is asked on the terminal,\n"
                 "or read as one line from standard input when that is not a terminal.\n");
    return ExitUsage;
}

// A target counts as a connection string when it contains "provider=" or "file name=" in any
// letter case. Anything else is taken as a path: data/firma.db becomes "Provider=SQLite;Data
// Source=data/firma.db".
QString toConnectionString(const QString& target)
{
    const QString lower = target.toLower();
    if (lower.contains(QLatin1String("provider=")) || lower.contains(QLatin1String("file name=")))
        return target;
    return QStringLiteral("Provider=SQLite;Data Source=") + target;
}

// What messages name: the file, or the server and database, never a password.
QString describe(const ConnectionString& cs)
{
    // engine() throws on a provider it does not know; the redacted text then serves as the name.
    try {
        if (cs.engine() == Engine::SQLite)
            return QStringLiteral("\"%1\"").arg(cs.dataSource());
        return QStringLiteral("database \"%1\" on the server %2").arg(cs.initialCatalog(), cs.dataSource());
    } catch (const DbError&) {
        return cs.redacted();
    }
}

// Reads one line, with the terminal's echo off unless echo is set. When input is not a terminal
// the settings are left alone. At end of input the result is empty, which createIn() refuses as a
// password.
QString readLine(bool echo)
{
    termios old {};
    const bool tty = isatty(STDIN_FILENO);
    if (tty && !echo) {
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops input typed before the switch, so stray keys do not become part of
        // the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty && !echo) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
        // The user's Enter was not echoed either, so the line break is written here, to the same
        // stream as the prompts.
        std::fputc('\n', stderr);
    }
    return line;
}

// Asks twice on a terminal; a pipe gives one line.
QString askPassword()
{
    if (!isatty(STDIN_FILENO))
        return readLine(false);
    std::fprintf(stderr, "Parola administratorului: ");
    std::fflush(stderr);
    const QString first = readLine(false);
    std::fprintf(stderr, "Parola din nou: ");
    std::fflush(stderr);
    const QString second = readLine(false);
    // Thrown as a DbError so that main() reports it like any other failure, with exit code 1.
    if (first != second)
        throw DbError(QStringLiteral("The two passwords differ"));
    return first;
}

// PostgreSQL: creates the database when the server does not have it yet,
// connecting to the server's "postgres" catalog with the same credentials.
void ensurePostgresDatabase(const ConnectionString& cs)
{
    const QString name = cs.initialCatalog();
    if (name.isEmpty())
        throw DbError(QStringLiteral("the connection string names no database (Initial Catalog)"));
    QString adminText = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=postgres;User ID=%2;Password=%3")
                            .arg(cs.dataSource(), cs.userId(), cs.password());
    Connection admin;
    // A connection needs a database that exists, so the check and the creation run from the
    // "postgres" catalog and not from the one named in cs.
    admin.open(adminText);
    const bool exists = admin.scalar(QStringLiteral("select count(*) from pg_database where datname = :n"),
                                     pv::db::params({{QStringLiteral("n"), name}}))
                            .toLongLong()
        > 0;
    // An existing database is accepted here; createIn() then checks whether it already holds a
    // company.
    if (exists)
        return;
    // The name is quoted as an identifier: it names the database, nothing more.
    QString quoted = name;
    // Inside a quoted identifier a double quote is written twice: a"b becomes "a""b". The name has
    // to go into the text because CREATE DATABASE takes no bound parameters.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    admin.executeDirect(QStringLiteral("create database \"%1\"").arg(quoted));
}

int createIn(Connection& con, const ConnectionString& cs, bool demo, bool passwordGiven, QString password);

// A new SQLite file that could not be completed is removed again: a
// half-made company database would only be mistaken for a real one.
int create(const ConnectionString& cs, bool demo, bool passwordGiven, const QString& password)
{
    // Declared outside the try block so that the handler can close it before the files are
    // removed.
    Connection con;
    // Must be worked out before createIn() opens the file, since opening creates it. It is false
    // for PostgreSQL and for a file that was already there, even an empty one, so a failed create
    // does not delete those.
    const bool newFile = cs.engine() == Engine::SQLite && !cs.dataSource().isEmpty()
        && !QFileInfo::exists(cs.dataSource());
    try {
        return createIn(con, cs, demo, passwordGiven, password);
    } catch (...) {
        if (newFile) {
            con.close();
            const QString file = cs.dataSource();
            // SQLite may leave its write-ahead log and shared-memory file beside the database. For
            // firma.db this removes firma.db, firma.db-wal and firma.db-shm, and then the folder
            // firma.db.sessions.
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(file + suffix);
            QDir(file + QStringLiteral(".sessions")).removeRecursively();
        }
        throw;
    }
}

// Does the work of create(), which cleans up when this throws. The password is taken by value
// because the one typed on the terminal may replace it.
int createIn(Connection& con, const ConnectionString& cs, bool demo, bool passwordGiven, QString password)
{
    if (cs.engine() == Engine::SQLite) {
        const QString file = cs.dataSource();
        if (file.isEmpty())
            throw DbError(QStringLiteral("the connection string names no database file (Data Source)"));
        // A file of zero bytes passes and is filled as a new database; one with content is refused
        // before it is opened.
        if (QFileInfo::exists(file) && QFileInfo(file).size() > 0)
            throw DbError(QStringLiteral("the file already exists; use \"porvento-db upgrade\" for an existing database"));
        con.open(cs.text(), pv::db::OpenMode::CreateIfMissing);
    } else {
        ensurePostgresDatabase(cs);
        con.open(cs.text());
        // Version 0 means that no company schema is present, so a PostgreSQL database made
        // beforehand can be used.
        if (pv::database::schemaVersion(con) > 0)
            throw DbError(QStringLiteral("the database already holds a company database; use \"porvento-db upgrade\""));
    }
    // The password is settled before any schema script runs, so a mistyped confirmation does not
    // leave a schema behind. The test for an empty one also covers an empty value given with
    // --admin-password.
    if (demo && !passwordGiven)
        password = askPassword();
    if (demo && password.isEmpty())
        throw DbError(QStringLiteral("the administrator needs a password that is not empty"));
    const int applied = pv::database::upgradeSchema(con);
    say(QStringLiteral("Created %1 at schema version %2 (%3 scripts)")
            .arg(describe(cs))
            .arg(pv::database::schemaVersion(con))
            .arg(applied));
    if (demo) {
        pv::database::loadDemoCompany(con, password);
        say(QStringLiteral("Loaded the demo company; the administrator logs in as \"admin\""));
    }
    return ExitOk;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("-h") || command == QLatin1String("--help")) {
        usage();
        return ExitOk;
    }
    if (command != QLatin1String("create") && command != QLatin1String("upgrade") && command != QLatin1String("version"))
        return usage(QStringLiteral("unknown command \"%1\"").arg(command));

    QString target, password;
    bool demo = false, passwordGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // The two options are matched for create alone; with another command they fall through to
        // the unknown option error, as in "upgrade --demo firma.db".
        if (command == QLatin1String("create") && a == QLatin1String("--demo")) {
            demo = true;
        } else if (command == QLatin1String("create") && a == QLatin1String("--admin-password")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--admin-password needs a value"));
            // The next argument is taken as it stands and skipped by the loop, so a password may
            // itself begin with two dashes.
            password = args[++i];
            passwordGiven = true;
        } else if (a.startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option \"%1\" for %2").arg(a, command));
        } else if (target.isEmpty()) {
            target = a;
        } else {
            return usage(QStringLiteral("more than one target"));
        }
    }
    if (target.isEmpty())
        return usage(QStringLiteral("%1 needs a connection string or an SQLite file").arg(command));
    // Without --demo no administrator is loaded and the password would have no effect, so the
    // combination is refused.
    if (passwordGiven && !demo)
        return usage(QStringLiteral("--admin-password goes with --demo"));

    ConnectionString cs;
    try {
        cs = ConnectionString(pv::db::resolveConnectionString(toConnectionString(target), QDir::currentPath()));
        cs.engine(); // an unknown provider is an error here, before anything is created
    } catch (const DbError& e) {
        // The failure may have come before cs was assigned, so the message names the target as
        // typed, with its secrets redacted.
        complain(QStringLiteral("%1: %2").arg(ConnectionString(toConnectionString(target)).redacted(), e.message()));
        return ExitError;
    }

    try {
        pv::database::install();
        if (command == QLatin1String("create"))
            return create(cs, demo, passwordGiven, password);
        Connection con;
        // Opened without CreateIfMissing, unlike in createIn(), because version and upgrade work
        // on a database that should already exist.
        con.open(cs.text());
        const int before = pv::database::schemaVersion(con);
        if (command == QLatin1String("version")) {
            say(QStringLiteral("%1: schema version %2 (this program's latest: %3)")
                    .arg(describe(cs))
                    .arg(before)
                    .arg(pv::database::latestSchemaVersion()));
            return ExitOk;
        }
        // Keeps upgrade from adding company tables to some other program's database. With no
        // version table, one table found is enough to refuse; a database with no tables gives 0
        // and is upgraded from version 0.
        if (before == 0 && !con.tableExists(QStringLiteral("_SchemaVersion"))
            && con.scalar(cs.engine() == Engine::SQLite
                              ? QStringLiteral("select count(*) from sqlite_master where type = 'table'")
                              : QStringLiteral("select count(*) from information_schema.tables "
                                               "where table_schema = current_schema()"))
                       .toLongLong()
                > 0)
            throw DbError(QStringLiteral("it holds tables but is not a company database"));
        // An older program must not work on a newer schema: version 14 is refused when the latest
        // known here is 12.
        if (before > pv::database::latestSchemaVersion())
            throw DbError(QStringLiteral("its schema version %1 is newer than this program's %2")
                              .arg(before)
                              .arg(pv::database::latestSchemaVersion()));
        const int applied = pv::database::upgradeSchema(con);
        // The count of applied scripts picks the message, and the new version is read back from
        // the database.
        say(applied == 0 ? QStringLiteral("%1 is up to date at schema version %2").arg(describe(cs)).arg(before)
                         : QStringLiteral("Upgraded %1 from schema version %2 to %3")
                               .arg(describe(cs))
                               .arg(before)
                               .arg(pv::database::schemaVersion(con)));
        return ExitOk;
    } catch (const DbError& e) {
        QString why = e.message();
        // An error text may quote the connection string, so the password is masked. The test
        // matters because replacing an empty string would insert the asterisks between all
        // characters of the message.
        if (!cs.password().isEmpty())
            why.replace(cs.password(), QStringLiteral("***"));
        complain(QStringLiteral("%1: %2").arg(describe(cs), why));
        return ExitError;
    } catch (const std::exception& e) {
        complain(QStringLiteral("%1: %2").arg(describe(cs), QString::fromLocal8Bit(e.what())));
        return ExitError;
    }
}
