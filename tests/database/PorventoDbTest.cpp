// The porvento-db tool, run as a program on both engines.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "database/Schema.h"
#include "platform/db/Procedures.h"
#include "platform/system/PasswordHash.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

struct ToolRun {
    int code = -1;
    QString out, err;
};

ToolRun runTool(const QStringList& args, const QByteArray& input = QByteArray())
{
    QProcess p;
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
            m_target = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Initial Catalog=%2;User ID=%3;Password=%4")
                           .arg(cs.dataSource(), m_pgName, cs.userId(), cs.password());
        }
    }
    void TearDown() override
    {
        if (!m_pgName.isEmpty())
            connection().executeDirect(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgName));
        DbTest::TearDown();
    }
    std::unique_ptr<Connection> openTarget()
    {
        auto c = std::make_unique<Connection>();
        c->open(engine() == Engine::SQLite ? QStringLiteral("Provider=SQLite;Data Source=") + m_file : m_target);
        return c;
    }

    QTemporaryDir m_dir;
    QString m_file, m_target, m_pgName;
};

TEST_P(PorventoDbTest, CreatesTheDemoCompanyThenReportsAndRefuses)
{
    const QString password = QStringLiteral("Demo#Parola-7");
    ToolRun r = runTool({QStringLiteral("create"), m_target, QStringLiteral("--demo"), QStringLiteral("--admin-password"), password});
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

    r = runTool({QStringLiteral("version"), m_target});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("schema version %1").arg(pv::database::latestSchemaVersion())))
        << r.out.toStdString();
    r = runTool({QStringLiteral("upgrade"), m_target});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("up to date"))) << r.out.toStdString();

    // A second create refuses and names what it refused.
    r = runTool({QStringLiteral("create"), m_target});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(engine() == Engine::SQLite ? m_file : m_pgName)) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("upgrade"))) << r.err.toStdString();
}

TEST_P(PorventoDbTest, PasswordFromStandardInputAndFailures)
{
    // Not a terminal: the password is one line of standard input.
    ToolRun r = runTool({QStringLiteral("create"), m_target, QStringLiteral("--demo")}, "din-pipe\n");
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
    r = runTool({QStringLiteral("upgrade"), missing});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(engine() == Engine::SQLite ? QStringLiteral("lipsa.db") : m_pgName + QStringLiteral("_lipsa")))
        << r.err.toStdString();
    if (engine() == Engine::SQLite)
        EXPECT_FALSE(QFileInfo::exists(missing));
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
        {{QStringLiteral("upgrade"), file, QStringLiteral("--demo")}, 2, {}},
        {{QStringLiteral("version"), file, file}, 2, {}},
        // An empty administrator password is refused and leaves no file.
        {{QStringLiteral("create"), file, QStringLiteral("--demo")}, 1, "\n"},
        {{QStringLiteral("version"), file}, 1, {}},
        {{QStringLiteral("version"), QStringLiteral("Provider=Oracle;Data Source=srv;User ID=u;Password=Sekret9")}, 1, {}},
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

} // namespace
