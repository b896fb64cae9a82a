// Subsystems' database sides: upgrade order and per-subsystem versions.
#include <gtest/gtest.h>

#include "app/AllSubsystemDatabases.h"
#include "database/Schema.h"
#include "database/SubsystemDatabase.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;
using pv::database::SchemaScript;
using pv::database::SubsystemDatabase;

namespace {

SubsystemDatabase side(const QString& name, const QStringList& dependsOn, const QList<SchemaScript>& scripts = {})
{
    SubsystemDatabase s;
    s.name = name;
    s.dependsOn = dependsOn;
    s.scripts = [scripts] { return scripts; };
    return s;
}

SchemaScript script(int version, const char* name, const char* common)
{
    return {version, QString::fromLatin1(name), QString::fromLatin1(common), QString()};
}

QStringList names(const QList<SubsystemDatabase>& sides)
{
    QStringList out;
    for (const auto& s : sides)
        out << s.name;
    return out;
}

TEST(SubsystemOrderTest, DependenciesFirstAndRefusals)
{
    const auto core = pv::database::coreDatabase();
    EXPECT_EQ(names(pv::database::inDependencyOrder(
                  {side("zeta", {"alfa"}), side("beta", {}), side("alfa", {}), core, side("omega", {"zeta", "beta"})})),
              QStringList({"core", "beta", "alfa", "zeta", "omega"}));

    struct Refusal {
        QList<SubsystemDatabase> sides;
        QString named;
    };
    const Refusal refusals[] = {
        {{core, side("zeta", {"payroll"})}, QStringLiteral("\"payroll\"")},
        {{core, side("alfa", {"zeta"}), side("zeta", {"alfa"}), side("beta", {})}, QStringLiteral("alfa, zeta")},
    };
    for (const auto& r : refusals) {
        try {
            pv::database::inDependencyOrder(r.sides);
            ADD_FAILURE() << "accepted " << r.named.toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(r.named)) << e.message().toStdString();
        }
    }

    // The program's own: the core first, the ledger among them.
    pv::database::registerAllSubsystemDatabases();
    const QStringList program = names(pv::database::subsystemDatabases());
    ASSERT_FALSE(program.isEmpty());
    EXPECT_EQ(program.first(), QStringLiteral("core"));
    EXPECT_TRUE(program.contains(QStringLiteral("ledger")));
}

class SubsystemUpgradeTest : public pv::test::DbTest {};

TEST_P(SubsystemUpgradeTest, ScriptsRunAfterThoseTheyDependOn)
{
    auto& con = connection();
    // Listed before the side it depends on; its scripts need that side's table.
    const auto alfa = side("alfa", {}, {script(1, "jurnal", "create table _T_Alfa (Id integer not null primary key, Text varchar(20))"),
                                        script(2, "coloana", "alter table _T_Alfa add Nivel integer")});
    const auto zeta = side("zeta", {"alfa"},
                           {script(1, "rand", "insert into _T_Alfa (Id, Text, Nivel) values (1, 'zeta', 2)"),
                            script(2, "alt_rand", "insert into _T_Alfa (Id, Text) values (2, 'zeta')")});
    const QList<SubsystemDatabase> sides{pv::database::coreDatabase(), zeta, alfa};
    EXPECT_EQ(pv::database::upgradeSchema(con, sides), 4);
    EXPECT_EQ(pv::database::schemaVersion(con, QStringLiteral("alfa")), 2);
    EXPECT_EQ(pv::database::schemaVersion(con, QStringLiteral("zeta")), 2);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _T_Alfa where Text = 'zeta'")).toInt(), 2);
    // The program's own subsystems stay where they were.
    EXPECT_EQ(pv::database::schemaVersion(con, QStringLiteral("ledger")), pv::database::latestSchemaVersion(QStringLiteral("ledger")));
    EXPECT_EQ(pv::database::upgradeSchema(con, sides), 0);
}

TEST_P(SubsystemUpgradeTest, AFailingScriptLeavesItsSubsystemAtTheVersionBefore)
{
    auto& con = connection();
    auto gamma = side("gamma", {},
                      {script(1, "tabel", "create table _T_Gamma (Id integer not null primary key)"),
                       // Its second insert breaks the key: the whole script is undone.
                       script(2, "dublura",
                              "create table _T_Gamma2 (Id integer); insert into _T_Gamma (Id) values (1); "
                              "insert into _T_Gamma (Id) values (1)"),
                       script(3, "dupa", "insert into _T_Gamma (Id) values (3)")});
    try {
        pv::database::upgradeSchema(con, {pv::database::coreDatabase(), gamma});
        ADD_FAILURE() << "the failing script was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("gamma/002_dublura"))) << e.message().toStdString();
    }
    EXPECT_EQ(pv::database::schemaVersion(con, QStringLiteral("gamma")), 1);
    EXPECT_FALSE(con.tableExists(QStringLiteral("_T_Gamma2")));
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _T_Gamma")).toInt(), 0);
    EXPECT_FALSE(con.inTransaction());

    // Mended, the upgrade carries on from where it stopped.
    gamma.scripts = [] {
        return QList<SchemaScript>{script(1, "tabel", "drop table nothing_there"),
                                   script(2, "dublura", "insert into _T_Gamma (Id) values (2)"),
                                   script(3, "dupa", "insert into _T_Gamma (Id) values (3)")};
    };
    EXPECT_EQ(pv::database::upgradeSchema(con, {pv::database::coreDatabase(), gamma}), 2);
    EXPECT_EQ(pv::database::schemaVersion(con, QStringLiteral("gamma")), 3);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _T_Gamma")).toInt(), 2);
}

PV_INSTANTIATE_DB_TEST(SubsystemUpgradeTest);

} // namespace
