// porvento-db: creates, upgrades and reports the version of a company
// database, for the core and every subsystem's database side (it links
// them all through pv_database_all, and no forms).
//
//   porvento-db create <target> [--demo] [--admin-password-file <file>] [--password-file <file>]
//   porvento-db upgrade <target> [--password-file <file>]
//   porvento-db version <target> [--password-file <file>]
//
// <target> is a connection string without its password, "File Name=<file>"
// naming a data-link file, or the path of an SQLite file. Passwords never
// come from the command line, where every user of the machine sees them:
// the database password comes from --password-file, PORVENTO_DB_PASSWORD or
// the data-link file; the demo administrator's from --admin-password-file,
// PORVENTO_ADMIN_PASSWORD or standard input. Exit codes: 0 done, 1 error
// (named target and reason), 2 usage.
//
// upgrade and version leave alone an SQLite file that a program holds open
// (a session of the program, or any process in SQLite's locks on it): the
// last connection to close removes the write-ahead log, and a program that
// had lost its own locks on the file would go on writing into the removed
// one.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTextStream>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

#include "app/AllSubsystemDatabases.h"
#include "database/DatabaseSide.h"
#include "database/Demo.h"
#include "database/Schema.h"
#include "database/SubsystemDatabase.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/FileLocks.h"

using pv::db::Connection;
using pv::db::ConnectionString;
using pv::db::DbError;
using pv::db::Engine;

namespace {

constexpr int ExitOk = 0, ExitError = 1, ExitUsage = 2;

void say(const QString& text) { std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData()); }
void complain(const QString& text) { std::fprintf(stderr, "porvento-db: %s\n", text.toLocal8Bit().constData()); }

int usage(const QString& why = QString())
{
    if (!why.isEmpty())
        complain(why);
    std::fprintf(stderr,
                 "usage: porvento-db create <target> [--demo] [--admin-password-file <file>] [--password-file <file>]\n"
                 "       porvento-db upgrade <target> [--password-file <file>]\n"
                 "       porvento-db version <target> [--password-file <file>]\n"
                 "<target> is an SQLite file, a connection string without its password, or \"File Name=<file>\"\n"
                 "naming a data-link file. The database password is the first line of --password-file, else\n"
                 "the environment variable PORVENTO_DB_PASSWORD, else the data-link file's.\n"
                 "The demo administrator's password is the first line of --admin-password-file, else\n"
                 "PORVENTO_ADMIN_PASSWORD, else it is asked on the terminal, or read as one line from\n"
                 "standard input when that is not a terminal.\n"
                 "upgrade and version refuse an SQLite file that a program holds open.\n");
    return ExitUsage;
}

QString toConnectionString(const QString& target)
{
    const QString lower = target.toLower();
    if (lower.contains(QLatin1String("provider=")) || lower.contains(QLatin1String("file name=")))
        return target;
    // Quoted when it holds ';' or '=': the whole path is the file.
    return QStringLiteral("Provider=SQLite;Data Source=") + ConnectionString::quoteValue(target);
}

// What messages name: the file, or the server and database, never a password.
QString describe(const ConnectionString& cs)
{
    try {
        if (cs.engine() == Engine::SQLite)
            return QStringLiteral("\"%1\"").arg(cs.dataSource());
        return QStringLiteral("database \"%1\" on the server %2").arg(cs.initialCatalog(), cs.dataSource());
    } catch (const DbError&) {
        return cs.redacted();
    }
}

// The subsystems to report: this program's in upgrade order, then those the
// database records that this program does not know.
QStringList subsystemNames(const QMap<QString, int>& recorded)
{
    QStringList names;
    for (const auto& side : pv::database::subsystemDatabases())
        names << side.name;
    for (auto it = recorded.begin(); it != recorded.end(); ++it)
        if (!names.contains(it.key()))
            names << it.key();
    return names;
}

// "core 12, ledger 1"
QString describeVersions(const QMap<QString, int>& versions)
{
    QStringList parts;
    for (const QString& name : subsystemNames(versions))
        parts << QStringLiteral("%1 %2").arg(name).arg(versions.value(name));
    return parts.join(QStringLiteral(", "));
}

// Refuses a database this program would not understand after upgrading it:
// one with a subsystem the program does not know, or at a newer version.
void checkUpgradable(const QMap<QString, int>& recorded)
{
    const QMap<QString, int> latest = pv::database::latestSchemaVersions();
    for (auto it = recorded.begin(); it != recorded.end(); ++it) {
        if (!latest.contains(it.key()))
            throw DbError(QStringLiteral("it holds the subsystem \"%1\" (version %2), which this program does not know")
                              .arg(it.key())
                              .arg(it.value()));
    }
    pv::database::refuseNewerSchema(recorded);
}

// The first line of a password file, without its line break.
QString readPasswordFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("the password file \"%1\" cannot be read: %2")
                          .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), f.errorString()));
    QByteArray line = f.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString readLine(bool echo)
{
    termios old {};
    const bool tty = isatty(STDIN_FILENO);
    if (tty && !echo) {
        tcgetattr(STDIN_FILENO, &old);
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QTextStream in(stdin);
    const QString line = in.readLine();
    if (tty && !echo) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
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
    Connection admin;
    admin.open(cs.withValue(QStringLiteral("Initial Catalog"), QStringLiteral("postgres")).text());
    const bool exists = admin.scalar(QStringLiteral("select count(*) from pg_database where datname = :n"),
                                     pv::db::params({{QStringLiteral("n"), name}}))
                            .toLongLong()
        > 0;
    if (exists)
        return;
    // The name is quoted as an identifier: it names the database, nothing more.
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    admin.executeDirect(QStringLiteral("create database \"%1\"").arg(quoted));
}

int createIn(Connection& con, const ConnectionString& cs, bool demo, bool passwordGiven, QString password);

// A new SQLite file that could not be completed is removed again: a
// half-made company database would only be mistaken for a real one.
int create(const ConnectionString& cs, bool demo, bool passwordGiven, const QString& password)
{
    Connection con;
    const bool newFile = cs.engine() == Engine::SQLite && !cs.dataSource().isEmpty()
        && !QFileInfo::exists(cs.dataSource());
    // Only a sessions folder this run makes is removed: one already there
    // is not this run's to delete, nor anything in it.
    const QString sessions = cs.dataSource() + QStringLiteral(".sessions");
    const bool newSessions = newFile && !QFileInfo::exists(sessions);
    try {
        return createIn(con, cs, demo, passwordGiven, password);
    } catch (...) {
        if (newFile) {
            con.close();
            const QString file = cs.dataSource();
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(file + suffix);
            if (newSessions)
                QDir(sessions).removeRecursively();
        }
        throw;
    }
}

int createIn(Connection& con, const ConnectionString& cs, bool demo, bool passwordGiven, QString password)
{
    if (cs.engine() == Engine::SQLite) {
        const QString file = cs.dataSource();
        if (file.isEmpty())
            throw DbError(QStringLiteral("the connection string names no database file (Data Source)"));
        if (QFileInfo::exists(file) && QFileInfo(file).size() > 0)
            throw DbError(QStringLiteral("the file already exists; use \"porvento-db upgrade\" for an existing database"));
        con.open(cs.text(), pv::db::OpenMode::CreateIfMissing);
    } else {
        ensurePostgresDatabase(cs);
        con.open(cs.text());
        if (!pv::database::schemaVersions(con).isEmpty())
            throw DbError(QStringLiteral("the database already holds a company database; use \"porvento-db upgrade\""));
    }
    if (demo && !passwordGiven)
        password = askPassword();
    if (demo && password.isEmpty())
        throw DbError(QStringLiteral("the administrator needs a password that is not empty"));
    const int applied = pv::database::upgradeSchema(con);
    say(QStringLiteral("Created %1 with %2 scripts: %3")
            .arg(describe(cs))
            .arg(applied)
            .arg(describeVersions(pv::database::schemaVersions(con))));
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

    QString target, adminPasswordFile, passwordFile;
    bool demo = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (command == QLatin1String("create") && a == QLatin1String("--demo")) {
            demo = true;
        } else if (a == QLatin1String("--admin-password") || a.startsWith(QLatin1String("--admin-password="))) {
            return usage(QStringLiteral("--admin-password is not accepted: a password on the command line is seen by "
                                        "every user of the machine; use --admin-password-file <file>, the environment "
                                        "variable PORVENTO_ADMIN_PASSWORD, or standard input"));
        } else if (command == QLatin1String("create") && a == QLatin1String("--admin-password-file")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--admin-password-file needs a file"));
            adminPasswordFile = args[++i];
        } else if (a == QLatin1String("--password-file")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--password-file needs a file"));
            passwordFile = args[++i];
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
    if (!adminPasswordFile.isEmpty() && !demo)
        return usage(QStringLiteral("--admin-password-file goes with --demo"));
    if (ConnectionString(toConnectionString(target)).holdsPassword())
        return usage(QStringLiteral("the connection string holds a password, which every user of the machine sees on "
                                    "the command line; leave it out and give it with --password-file <file>, the "
                                    "environment variable PORVENTO_DB_PASSWORD, or a data-link file "
                                    "(\"File Name=<file>\")"));

    ConnectionString cs;
    bool passwordGiven = false;
    QString password;
    try {
        cs = ConnectionString(pv::db::resolveConnectionString(toConnectionString(target), QDir::currentPath()));
        cs.engine(); // an unknown provider is an error here, before anything is created
        if (!passwordFile.isEmpty())
            cs = cs.withValue(QStringLiteral("Password"), readPasswordFile(passwordFile));
        else if (qEnvironmentVariableIsSet("PORVENTO_DB_PASSWORD"))
            cs = cs.withValue(QStringLiteral("Password"), qEnvironmentVariable("PORVENTO_DB_PASSWORD"));
        if (demo && !adminPasswordFile.isEmpty()) {
            password = readPasswordFile(adminPasswordFile);
            passwordGiven = true;
        } else if (demo && !qEnvironmentVariable("PORVENTO_ADMIN_PASSWORD").isEmpty()) {
            password = qEnvironmentVariable("PORVENTO_ADMIN_PASSWORD");
            passwordGiven = true;
        }
    } catch (const DbError& e) {
        complain(QStringLiteral("%1: %2").arg(ConnectionString(toConnectionString(target)).redacted(), e.message()));
        return ExitError;
    }

    try {
        pv::database::install();
        pv::database::registerAllSubsystemDatabases();
        if (command == QLatin1String("create"))
            return create(cs, demo, passwordGiven, password);
        if (cs.engine() == Engine::SQLite) {
            const QStringList holders = pv::db::sqliteFileHolders(cs.dataSource());
            if (!holders.isEmpty())
                throw DbError(QStringLiteral("the company file is open in %1; nothing was done (close the program "
                                             "first)")
                                  .arg(holders.join(QStringLiteral(", "))));
        }
        Connection con;
        con.open(cs.text());
        const QMap<QString, int> before = pv::database::schemaVersions(con);
        if (command == QLatin1String("version")) {
            const QMap<QString, int> latest = pv::database::latestSchemaVersions();
            say(QStringLiteral("%1:").arg(describe(cs)));
            for (const QString& name : subsystemNames(before))
                say(latest.contains(name)
                        ? QStringLiteral("  %1 version %2 (this program's latest: %3)")
                              .arg(name)
                              .arg(before.value(name))
                              .arg(latest.value(name))
                        : QStringLiteral("  %1 version %2 (not known to this program)").arg(name).arg(before.value(name)));
            return ExitOk;
        }
        if (before.isEmpty() && !con.tableExists(QStringLiteral("_SubsystemVersion"))
            && !con.tableExists(QStringLiteral("_SchemaVersion"))
            && con.scalar(cs.engine() == Engine::SQLite
                              ? QStringLiteral("select count(*) from sqlite_master where type = 'table'")
                              : QStringLiteral("select count(*) from information_schema.tables "
                                               "where table_schema = current_schema()"))
                       .toLongLong()
                > 0)
            throw DbError(QStringLiteral("it holds tables but is not a company database"));
        checkUpgradable(before);
        const int applied = pv::database::upgradeSchema(con);
        const QMap<QString, int> after = pv::database::schemaVersions(con);
        if (applied == 0) {
            say(QStringLiteral("%1 is up to date: %2").arg(describe(cs), describeVersions(after)));
        } else {
            QStringList changes;
            for (const QString& name : subsystemNames(after))
                if (before.value(name) != after.value(name))
                    changes << QStringLiteral("%1 %2 -> %3").arg(name).arg(before.value(name)).arg(after.value(name));
            say(QStringLiteral("Upgraded %1 with %2 scripts: %3").arg(describe(cs)).arg(applied).arg(changes.join(QStringLiteral(", "))));
        }
        return ExitOk;
    } catch (const DbError& e) {
        // A message that quotes the connection string gets it without its
        // password; nothing else is masked.
        QString why = e.message();
        if (!cs.password().isEmpty())
            why.replace(cs.text(), cs.redacted());
        complain(QStringLiteral("%1: %2").arg(describe(cs), why));
        return ExitError;
    } catch (const std::exception& e) {
        complain(QStringLiteral("%1: %2").arg(describe(cs), QString::fromLocal8Bit(e.what())));
        return ExitError;
    }
}
