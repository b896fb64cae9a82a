// The porvento-db tool, run as a program on both engines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include "database/Schema.h"
#include "database/SubsystemDatabase.h"
#include "platform/db/Procedures.h"
#include "platform/system/PasswordHash.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

struct ToolRun {
    int code = -1;
    QString out, err;
};

ToolRun runTool(const QStringList& args, const QByteArray& input = QByteArray(),
                const QMap<QString, QString>& environment = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PORVENTO_DB_PASSWORD"));
    env.remove(QStringLiteral("PORVENTO_ADMIN_PASSWORD"));
    for (auto it = environment.begin(); it != environment.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PV_PORVENTO_DB), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
}

class PorventoDbTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (engine() == Engine::SQLite) {
            m_file = m_dir.filePath(QStringLiteral("firma.db"));
            m_target = m_file; // a plain path
        } else {
            // A database the server does not have yet: the tool creates it.
            ConnectionString cs(database().connectionString());
            m_pgName = cs.initialCatalog() + QStringLiteral("_tool");
            // Its password is not on the command line: the tool takes it
            // from the environment.
            m_target = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3")
                           .arg(cs.dataSource(), m_pgName, cs.userId());
            m_password = cs.password();
        }
    }
    void TearDown() override
    {
        if (!m_pgName.isEmpty())
            connection().executeDirect(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgName));
        DbTest::TearDown();
    }
    // Puts the previous build's demo company at the target, replacing
    // whatever is there.
    void restoreFixture()
    {
        if (engine() == Engine::SQLite) {
            for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                QFile::remove(m_file + suffix);
            ASSERT_TRUE(QFile::copy(QStringLiteral(PV_FIXTURES_DIR "/company-v13-demo.db"), m_file));
            QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
            return;
        }
        connection().executeDirect(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgName));
        connection().executeDirect(QStringLiteral("create database %1").arg(m_pgName));
        const ConnectionString cs(m_target);
        const QString pgBin = qEnvironmentVariable("PGBIN", QStringLiteral("/usr/lib/postgresql/15/bin"));
        QProcess psql;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGPASSWORD"), m_password);
        psql.setProcessEnvironment(env);
        psql.start(pgBin + QStringLiteral("/psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-h"), cs.host(), QStringLiteral("-p"), QString::number(cs.port()),
                    QStringLiteral("-U"), cs.userId(), QStringLiteral("-d"), m_pgName,
                    QStringLiteral("-f"), QStringLiteral(PV_FIXTURES_DIR "/company-v13-demo.pg.sql")});
        ASSERT_TRUE(psql.waitForFinished(120000));
        ASSERT_EQ(psql.exitCode(), 0) << psql.readAllStandardError().toStdString();
    }
    std::unique_ptr<Connection> openTarget()
    {
        auto c = std::make_unique<Connection>();
        c->open(engine() == Engine::SQLite
                    ? QStringLiteral("Provider=SQLite;Data Source=") + m_file
                    : ConnectionString(m_target).withValue(QStringLiteral("Password"), m_password).text());
        return c;
    }
    // The tool on this test's target, with the database password in the
    // environment.
    ToolRun tool(const QStringList& args, const QByteArray& input = QByteArray(),
                 QMap<QString, QString> environment = {})
    {
        if (engine() == Engine::PostgreSQL)
            environment.insert(QStringLiteral("PORVENTO_DB_PASSWORD"), m_password);
        return runTool(args, input, environment);
    }

    QTemporaryDir m_dir;
    QString m_file, m_target, m_pgName, m_password;
};

TEST_P(PorventoDbTest, CreatesTheDemoCompanyThenReportsAndRefuses)
{
    // The administrator's password from a file, never the command line.
    const QString password = QStringLiteral("Demo#Parola-7");
    const QString passwordFile = m_dir.filePath(QStringLiteral("admin.pw"));
    {
        QFile f(passwordFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(password.toUtf8() + "\n");
    }
    ToolRun r = tool({QStringLiteral("create"), m_target, QStringLiteral("--demo"), QStringLiteral("--admin-password-file"),
                      passwordFile});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(QString(r.out + r.err).contains(password));
    {
        auto con = openTarget();
        EXPECT_EQ(pv::database::schemaVersion(*con), pv::database::latestSchemaVersion());
        const QString stored =
            con->scalar(QStringLiteral("select Parola from _Utilizator where NumeUtilizator = 'admin' and IdPersoana = 1")).toString();
        EXPECT_TRUE(pv::system::verifyPassword(password, stored));
        EXPECT_FALSE(stored.contains(password));
        // What start-up and login read.
        EXPECT_EQ(con->scalar(QStringLiteral("select f.Nume from _Firma f where f.IdFirma = "
                                             "(select cast(Valoare as integer) from _Initializari where Nume = 'HostIdFirma')"))
                      .toString(),
                  QStringLiteral("Porvento Demo SRL"));
        EXPECT_EQ(con->scalar(QStringLiteral("select count(*) from _Utilizator U inner join _Persoana P on P.IdPersoana = "
                                             "U.IdPersoana and P.IsActiv = 1 inner join _GrupXUtilizator x on "
                                             "x.IdPersoana = U.IdPersoana where NumeUtilizator = 'admin'"))
                      .toInt(),
                  1);
        EXPECT_EQ(con->scalar(QStringLiteral("select count(*) from _C_AccountPeriod where State = 1")).toInt(), 24);
        // Counters continue above the demo's keys.
        Params p = params({{QStringLiteral("@Nume"), QStringLiteral("C_AccountPeriod")}, {QStringLiteral("@NextId"), 0}});
        con->callProcedure(QStringLiteral("_GetNextId"), p);
        EXPECT_EQ(p.value(QStringLiteral("@NextId")).toInt(), 25);
    }

    r = tool({QStringLiteral("version"), m_target});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const auto latest = pv::database::latestSchemaVersions();
    ASSERT_TRUE(latest.contains(QStringLiteral("ledger")));
    for (auto it = latest.begin(); it != latest.end(); ++it)
        EXPECT_TRUE(r.out.contains(QStringLiteral("  %1 version %2 (this program's latest: %2)").arg(it.key()).arg(it.value())))
            << r.out.toStdString();
    r = tool({QStringLiteral("upgrade"), m_target});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("up to date"))) << r.out.toStdString();

    // A second create refuses and names what it refused.
    r = tool({QStringLiteral("create"), m_target});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(engine() == Engine::SQLite ? m_file : m_pgName)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("upgrade"))) << r.err.toStdString();
}

TEST_P(PorventoDbTest, PasswordFromStandardInputAndFailures)
{
    // Not a terminal: the password is one line of standard input.
    ToolRun r = tool({QStringLiteral("create"), m_target, QStringLiteral("--demo")}, "din-pipe\n");
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    {
        auto con = openTarget();
        EXPECT_TRUE(pv::system::verifyPassword(
            QStringLiteral("din-pipe"), con->scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 1")).toString()));
    }
    // A database that does not exist is not created by upgrade.
    const QString missing = engine() == Engine::SQLite
        ? m_dir.filePath(QStringLiteral("lipsa.db"))
        : QString(m_target).replace(m_pgName, m_pgName + QStringLiteral("_lipsa"));
    r = tool({QStringLiteral("upgrade"), missing});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(engine() == Engine::SQLite ? QStringLiteral("lipsa.db") : m_pgName + QStringLiteral("_lipsa")))
        << r.err.toStdString();
    if (engine() == Engine::SQLite)
        EXPECT_FALSE(QFileInfo::exists(missing));
}

// Passwords reach the tool through files and the environment; one written on
// the command line is refused before anything is made.
TEST_P(PorventoDbTest, PasswordsNeverOnTheCommandLine)
{
    const QString base = engine() == Engine::SQLite ? QStringLiteral("Provider=SQLite;Data Source=%1").arg(m_file)
                                                    : m_target;
    // Under its alias, in another case, or behind an empty one.
    for (const QString& secret : {QStringLiteral(";Password=Sekret9"), QStringLiteral(";Pwd=Sekret9"),
                                  QStringLiteral("; PASSWORD = \"Sekret9\""),
                                  QStringLiteral(";Password=;Password=Sekret9")}) {
        ToolRun r = tool({QStringLiteral("create"), base + secret});
        EXPECT_EQ(r.code, 2) << secret.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("Sekret9"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("PORVENTO_DB_PASSWORD"))) << r.err.toStdString();
    }
    if (engine() == Engine::SQLite)
        EXPECT_FALSE(QFileInfo::exists(m_file));
    else
        EXPECT_EQ(connection().scalar(QStringLiteral("select count(*) from pg_database where datname = :n"),
                                      params({{QStringLiteral("n"), m_pgName}}))
                      .toInt(),
                  0);
    ToolRun r = tool({QStringLiteral("create"), m_target, QStringLiteral("--demo"), QStringLiteral("--admin-password"),
                      QStringLiteral("Sekret9")});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--admin-password-file"))) << r.err.toStdString();

    // The database password from a file, holding what would otherwise end
    // its value and redirect the connection; the administrator's from the
    // environment.
    // (The test server trusts its local users, so any password opens it.)
    if (!m_password.isEmpty())
        GTEST_SKIP() << "the test server checks passwords";
    const QString dbPasswordFile = m_dir.filePath(QStringLiteral("db.pw"));
    {
        QFile f(dbPasswordFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x;Data Source=no.such.host;\"=\r\n");
    }
    r = tool({QStringLiteral("create"), m_target, QStringLiteral("--demo"), QStringLiteral("--password-file"), dbPasswordFile},
             {}, {{QStringLiteral("PORVENTO_ADMIN_PASSWORD"), QStringLiteral("Din#Mediu-3")}});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    {
        auto con = openTarget();
        EXPECT_TRUE(pv::system::verifyPassword(
            QStringLiteral("Din#Mediu-3"),
            con->scalar(QStringLiteral("select Parola from _Utilizator where IdPersoana = 1")).toString()));
        // A newer build's database is reported, and not upgraded.
        con->execute(QStringLiteral("insert into _SubsystemVersion (Subsystem, Version, Name, AppliedAt) "
                                    "values ('core', :v, 'newer', getdate())"),
                     params({{QStringLiteral("v"), pv::database::latestSchemaVersion() + 5}}));
    }
    r = tool({QStringLiteral("upgrade"), m_target});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("core version %1 is newer than this program's %2")
                                   .arg(pv::database::latestSchemaVersion() + 5)
                                   .arg(pv::database::latestSchemaVersion())))
        << r.err.toStdString();
    EXPECT_EQ(tool({QStringLiteral("version"), m_target}).code, 0);
}

// A company database made by the previous build (schema version 13 in one
// sequence, kept in _SchemaVersion; the demo company with the administrator's
// password "Vechi#Parola-1"): tests/fixtures/company-v13-demo.db, and the same
// made on PostgreSQL as a pg_dump text, restored here with psql.
TEST_P(PorventoDbTest, UpgradesADatabaseOfThePreviousBuild)
{
    const auto latest = pv::database::latestSchemaVersions();
    struct Case {
        const char* name;
        // Turns the fixture into an older one before the upgrade.
        const char* older;
        QMap<QString, int> versionsBefore;
        int locations;
        bool counterSpellings = false;
    };
    const Case cases[] = {
        {"as made", nullptr, {{QStringLiteral("core"), 12}, {QStringLiteral("ledger"), 1}}, 3},
        // A build before the ledger's locations: the ledger's script runs.
        {"before the locations", "drop table _Locatie; delete from _SchemaVersion where Version = 13",
         {{QStringLiteral("core"), 12}}, 0},
        // Counters that earlier builds could split by the case of their name:
        // the rows of one name merge, keeping the highest value.
        {"counters in several spellings",
         "insert into _Counter (Nume, Valoare) values ('Dublu', 7), ('DUBLU', 12), ('dublu', 3), ('Altul', 5), "
         "('_ElemDictionar', 40); "
         "insert into _CounterNrDoc (Nume, Valoare) values ('Nr', 4), ('NR', 2); "
         "insert into LOG_LOG (Id, TableName, data, Flag) values (500, 'Error: vechi', '2020-01-01 00:00:00', 1)",
         {{QStringLiteral("core"), 12}, {QStringLiteral("ledger"), 1}}, 3, true},
    };
    auto versionRows = [](Connection& con) {
        return con.select(QStringLiteral("select Subsystem, Version, Name, AppliedAt from _SubsystemVersion "
                                         "order by Subsystem, Version"))
            .rows;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restoreFixture();
        if (HasFatalFailure())
            return;
        if (c.older) {
            auto con = openTarget();
            for (const QString& st : pv::database::splitSqlScript(QString::fromLatin1(c.older)))
                con->executeDirect(st);
        }
        // Read as it is, without changing it.
        ToolRun r = tool({QStringLiteral("version"), m_target});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        for (auto it = latest.begin(); it != latest.end(); ++it)
            EXPECT_TRUE(r.out.contains(QStringLiteral("  %1 version %2 ").arg(it.key()).arg(c.versionsBefore.value(it.key()))))
                << r.out.toStdString();
        EXPECT_TRUE(openTarget()->tableExists(QStringLiteral("_SchemaVersion")));

        r = tool({QStringLiteral("upgrade"), m_target});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QList<QVector<QVariant>> history;
        {
            auto con = openTarget();
            EXPECT_EQ(pv::database::schemaVersions(*con), latest);
            EXPECT_FALSE(con->tableExists(QStringLiteral("_SchemaVersion")));
            // The former rows keep their history under their subsystems.
            EXPECT_EQ(con->scalar(QStringLiteral("select Name from _SubsystemVersion where Subsystem = 'core' and Version = 8")).toString(),
                      QStringLiteral("master_data"));
            // Every script it holds, those the former build ran included, is
            // recorded with the checksum of the program's text.
            EXPECT_EQ(con->scalar(QStringLiteral("select count(*) from _SubsystemVersion where Checksum is null")).toInt(), 0);
            for (const auto& side : pv::database::subsystemDatabases())
                for (const auto& script : side.scripts ? side.scripts() : QList<pv::database::SchemaScript>()) {
                    const QVariant recorded = con->scalar(
                        QStringLiteral("select Checksum from _SubsystemVersion where Subsystem = :s and Version = :v"),
                        params({{QStringLiteral("s"), side.name}, {QStringLiteral("v"), script.version}}));
                    EXPECT_EQ(recorded.toString(), pv::database::scriptChecksum(script))
                        << side.name.toStdString() << " " << script.version;
                }
            EXPECT_EQ(con->scalar(QStringLiteral("select count(*) from _Locatie where Denumire in "
                                                 "('Sediu central', 'Depozit Arad', 'Magazin Cluj')"))
                          .toInt(),
                      c.locations);
            EXPECT_TRUE(pv::system::verifyPassword(
                QStringLiteral("Vechi#Parola-1"),
                con->scalar(QStringLiteral("select Parola from _Utilizator where NumeUtilizator = 'admin'")).toString()));
            EXPECT_EQ(con->scalar(QStringLiteral("select Nume from _Firma where IdFirma = 1")).toString(),
                      QStringLiteral("Porvento Demo SRL"));
            // The company logs its changes from now on, above the entries
            // it holds (the program's own entries go on above them too).
            const int lastEntry = con->scalar(QStringLiteral("select coalesce(max(Id), 0) from LOG_LOG")).toInt();
            con->execute(QStringLiteral("update _Firma set Nume = 'Porvento Demo SA' where IdFirma = 1"));
            EXPECT_EQ(con->scalar(QStringLiteral("select count(*) from LOG_LOG L join LOG_Firma F on F.idLog = L.Id "
                                                 "where L.Id > :l and L.TableName = '_Firma' and F.Operatie = 'U'"),
                                  params({{QStringLiteral("l"), lastEntry}}))
                          .toInt(),
                      1);
            Params event = params({{QStringLiteral("@Message"), QStringLiteral("x")}, {QStringLiteral("@id"), 0}});
            con->callProcedure(QStringLiteral("_LOG_Event"), event);
            EXPECT_GT(event.value(QStringLiteral("@id")).toInt(), lastEntry + 1);
            if (c.counterSpellings)
                EXPECT_GE(lastEntry, 500);
            if (c.counterSpellings) {
                const auto rows = con->select(QStringLiteral("select Nume, Valoare from _Counter "
                                                             "where lower(Nume) in ('dublu', 'altul') order by Nume"));
                ASSERT_EQ(rows.rowCount(), 2);
                EXPECT_EQ(rows.rows[0][0].toString(), QStringLiteral("Altul"));
                EXPECT_EQ(rows.rows[0][1].toLongLong(), 5);
                EXPECT_EQ(rows.rows[1][1].toLongLong(), 12);
                EXPECT_EQ(con->scalar(QStringLiteral("select Valoare from _CounterNrDoc where lower(Nume) = 'nr'")).toLongLong(), 4);
                // A counter below the ids the upgrade gave itself moves above them.
                EXPECT_EQ(con->scalar(QStringLiteral("select Valoare from _Counter where Nume = '_ElemDictionar'")).toLongLong(), 5003);
                // The merged counter goes on above the highest value, for any spelling.
                Params p = params({{QStringLiteral("x"), 0}});
                con->execute(QStringLiteral("exec _GetNextId @Nume = 'dUBLU', @NextId = :x"), p);
                EXPECT_EQ(con->scalar(QStringLiteral("select Valoare from _Counter where lower(Nume) = 'dublu'")).toLongLong(), 13);
            }
            history = versionRows(*con);
        }
        // A second upgrade does nothing.
        r = tool({QStringLiteral("upgrade"), m_target});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("up to date"))) << r.out.toStdString();
        EXPECT_EQ(versionRows(*openTarget()), history);
    }
    // A recorded script whose text differs from the program's (edited after
    // it shipped) refuses the tool's upgrade by its name.
    openTarget()->execute(QStringLiteral("update _SubsystemVersion set Checksum = 'not-the-text-it-ran' "
                                         "where Subsystem = 'core' and Version = 8"));
    const ToolRun refused = tool({QStringLiteral("upgrade"), m_target});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("core/008_master_data"))) << refused.err.toStdString();
}

PV_INSTANTIATE_DB_TEST(PorventoDbTest);

// Usage and target errors need no database.
TEST(PorventoDbUsageTest, ExitCodesAndMessages)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    struct Case {
        QStringList args;
        int code;
        QByteArray input;
    };
    const Case cases[] = {
        {{}, 2, {}},
        {{QStringLiteral("drop"), file}, 2, {}},
        {{QStringLiteral("create")}, 2, {}},
        {{QStringLiteral("create"), file, QStringLiteral("--admin-password")}, 2, {}},
        {{QStringLiteral("create"), file, QStringLiteral("--admin-password"), QStringLiteral("x")}, 2, {}},
        {{QStringLiteral("create"), file, QStringLiteral("--demo"), QStringLiteral("--admin-password=Sekret9")}, 2, {}},
        {{QStringLiteral("create"), file, QStringLiteral("--admin-password-file"), file}, 2, {}},
        // A password file that cannot be read is named.
        {{QStringLiteral("create"), file, QStringLiteral("--demo"), QStringLiteral("--admin-password-file"),
          dir.filePath(QStringLiteral("none.pw"))}, 1, {}},
        {{QStringLiteral("upgrade"), file, QStringLiteral("--demo")}, 2, {}},
        {{QStringLiteral("version"), file, file}, 2, {}},
        // An empty administrator password is refused and leaves no file.
        {{QStringLiteral("create"), file, QStringLiteral("--demo")}, 1, "\n"},
        {{QStringLiteral("version"), file}, 1, {}},
        // A password on the command line is refused, and not repeated.
        {{QStringLiteral("version"), QStringLiteral("Provider=Oracle;Data Source=srv;User ID=u;Password=Sekret9")}, 2, {}},
        {{QStringLiteral("version"), QStringLiteral("Provider=Oracle;Data Source=srv;User ID=u")}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ToolRun r = runTool(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty());
        EXPECT_FALSE(r.err.contains(QStringLiteral("Sekret9")));
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// A plain path is the whole file name, though it holds ';' or '='.
TEST(PorventoDbUsageTest, PathWithSemicolonNamesOneFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("firma;an=2024.db"));
    const ToolRun r = runTool({QStringLiteral("create"), file});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("firma"))));
}

// A create that fails removes the new file and the sessions folder it made,
// but not a folder of that name that was there before, nor its folders
// (opening the database only sweeps the unlocked files at its top).
TEST(PorventoDbUsageTest, FailedCreateKeepsAnEarlierSessionsFolder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral(".sessions/sub")));
    const QString kept = file + QStringLiteral(".sessions/sub/keep.txt");
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    const ToolRun r = runTool({QStringLiteral("create"), file, QStringLiteral("--demo")}, "\n");
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(QFileInfo::exists(kept));
}

// Maintenance of a company file that a program holds open is refused,
// naming the file and the program: its last close would remove the
// write-ahead log, and a program that had lost its own locks on the file
// goes on writing into the removed one. The program's session tells,
// whether or not it still holds its locks. Once it is gone, the same
// command runs.
TEST(PorventoDbUsageTest, MaintenanceOfAFileAProgramHoldsOpenIsRefused)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("firma.db"));
    const ToolRun made = runTool({QStringLiteral("create"), file});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    for (const bool lostItsLocks : {false, true}) {
        SCOPED_TRACE(lostItsLocks ? "a program that lost its locks" : "a program");
        QProcess program;
        QStringList steps{QStringLiteral("Provider=SQLite;Data Source=") + file};
        if (lostItsLocks)
            steps << QStringLiteral("!drop-locks");
        steps << QStringLiteral("!wait");
        program.start(QStringLiteral(PV_SQL_WORKER), steps);
        ASSERT_TRUE(program.waitForReadyRead(60000)) << program.readAllStandardError().toStdString();
        ASSERT_EQ(program.readLine().trimmed(), "waiting");
        for (const QString& command : {QStringLiteral("version"), QStringLiteral("upgrade")}) {
            const ToolRun r = runTool({command, file});
            EXPECT_EQ(r.code, 1) << command.toStdString() << ": " << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("process %1").arg(program.processId()))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
        program.write("\n");
        ASSERT_TRUE(program.waitForFinished(60000));
        ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
    for (const QString& command : {QStringLiteral("version"), QStringLiteral("upgrade")}) {
        const ToolRun r = runTool({command, file});
        EXPECT_EQ(r.code, 0) << command.toStdString() << ": " << r.err.toStdString();
    }
}

} // namespace
