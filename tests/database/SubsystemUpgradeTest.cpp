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

    // Mended, the upgrade carries on from where it stopped: the script that
    // failed was never recorded, so its new text is no edit of an applied one.
    gamma.scripts = [] {
        return QList<SchemaScript>{script(1, "tabel", "create table _T_Gamma (Id integer not null primary key)"),
                                   script(2, "dublura", "insert into _T_Gamma (Id) values (2)"),
                                   script(3, "dupa", "insert into _T_Gamma (Id) values (3)")};
    };
    EXPECT_EQ(pv::database::upgradeSchema(con, {pv::database::coreDatabase(), gamma}), 2);
    EXPECT_EQ(pv::database::schemaVersion(con, QStringLiteral("gamma")), 3);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _T_Gamma")).toInt(), 2);
}

// An applied script is held to the text it ran with: an edit refuses the
// upgrade by the script's name before anything runs, whatever the line ends;
// rows of a build before the checksums get theirs at the next upgrade.
TEST_P(SubsystemUpgradeTest, AnAppliedScriptThatWasEditedRefusesTheUpgrade)
{
    auto& con = connection();
    QList<SchemaScript> scripts{script(1, "tabel", "create table _T_Delta (Id integer not null primary key);\n"
                                                   "insert into _T_Delta (Id) values (1)"),
                                {2, QStringLiteral("pg"), QStringLiteral("insert into _T_Delta (Id) values (2)"),
                                 QStringLiteral("select 1")}};
    auto delta = side("delta", {}, scripts);
    ASSERT_EQ(pv::database::upgradeSchema(con, {pv::database::coreDatabase(), delta}), 2);
    auto recorded = [&](int version) {
        return con.scalar(QStringLiteral("select Checksum from _SubsystemVersion where Subsystem = 'delta' and Version = %1")
                              .arg(version));
    };
    EXPECT_EQ(recorded(1).toString(), pv::database::scriptChecksum(scripts[0]));
    EXPECT_EQ(recorded(2).toString(), pv::database::scriptChecksum(scripts[1]));

    auto upgradeWith = [&](QList<SchemaScript> changed) {
        auto s = side("delta", {}, changed);
        return pv::database::upgradeSchema(con, {pv::database::coreDatabase(), s});
    };
    // The same text with CR LF line ends is the same script.
    QList<SchemaScript> crlf = scripts;
    crlf[0].common.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    EXPECT_EQ(upgradeWith(crlf), 0);

    struct Edit {
        const char* what;
        int index;
        QString SchemaScript::*part;
        QString text;
        const char* named;
    };
    const Edit edits[] = {
        {"its common text", 0, &SchemaScript::common,
         QStringLiteral("create table _T_Delta (Id integer not null primary key, Nou integer)"), "delta/001_tabel"},
        {"a comment only", 0, &SchemaScript::common,
         scripts[0].common + QStringLiteral("\n-- a note added later"), "delta/001_tabel"},
        {"its PostgreSQL companion", 1, &SchemaScript::postgres, QStringLiteral("select 2"), "delta/002_pg"},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        QList<SchemaScript> changed = scripts;
        changed[e.index].*(e.part) = e.text;
        // A new script beside the edit is not applied either.
        changed.append(script(3, "nou", "insert into _T_Delta (Id) values (3)"));
        try {
            upgradeWith(changed);
            ADD_FAILURE() << "the edited script was accepted";
        } catch (const DbError& err) {
            EXPECT_TRUE(err.message().contains(QString::fromLatin1(e.named))) << err.message().toStdString();
            EXPECT_TRUE(err.message().contains(QStringLiteral("changed after it was applied"))) << err.message().toStdString();
        }
        EXPECT_EQ(pv::database::schemaVersion(con, QStringLiteral("delta")), 2);
        EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _T_Delta")).toInt(), 2);
        EXPECT_FALSE(con.inTransaction());
    }

    // Rows recorded without a checksum (an earlier build) take the
    // program's texts at the first upgrade, and are held to them after.
    con.execute(QStringLiteral("update _SubsystemVersion set Checksum = null"));
    EXPECT_EQ(upgradeWith(scripts), 0);
    EXPECT_EQ(recorded(1).toString(), pv::database::scriptChecksum(scripts[0]));
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _SubsystemVersion "
                                        "where Subsystem in ('core', 'delta') and Checksum is null"))
                  .toInt(),
              0);
    QList<SchemaScript> changed = scripts;
    changed[0].common += QStringLiteral(";\ninsert into _T_Delta (Id) values (9)");
    EXPECT_THROW(upgradeWith(changed), DbError);
}

// A script whose comment was reworded after it shipped (its statements
// unchanged) is listed with its former text's checksum: a database that ran
// that text upgrades and is held to the current text from then on; any
// other text still refuses.
TEST_P(SubsystemUpgradeTest, AScriptRewordedAfterItShippedTakesItsNewTextOnce)
{
    auto& con = connection();
    QString current;
    for (const SubsystemDatabase& s : pv::database::subsystemDatabases())
        if (s.name == QLatin1String("sales"))
            for (const SchemaScript& script : s.scripts())
                if (script.version == 256)
                    current = pv::database::scriptChecksum(script);
    ASSERT_FALSE(current.isEmpty()) << "the sales side and its script 256";
    auto recorded = [&] {
        return con.scalar(QStringLiteral("select Checksum from _SubsystemVersion where Subsystem = 'sales' and Version = 256"))
            .toString();
    };
    ASSERT_EQ(recorded(), current);
    // The text the script shipped with before its comment was reworded.
    con.execute(QStringLiteral("update _SubsystemVersion set Checksum = "
                               "'5afa32f0869fe1d2b0a1e576882551ed55ac0a0f3e10b2921f9d136116fcfa78' "
                               "where Subsystem = 'sales' and Version = 256"));
    EXPECT_EQ(pv::database::upgradeSchema(con), 0);
    EXPECT_EQ(recorded(), current);
    con.execute(QStringLiteral("update _SubsystemVersion set Checksum = 'ab' where Subsystem = 'sales' and Version = 256"));
    EXPECT_THROW(pv::database::upgradeSchema(con), DbError);
}

TEST_P(SubsystemUpgradeTest, AScriptNumberedBelowAppliedOnesThatNeverRanRefusesTheUpgrade)
{
    // Two lines of work: one shipped script 3, the other added script 2
    // afterwards. Passing 2 over would leave this database without it.
    auto& con = connection();
    const QList<SchemaScript> first{script(1, "tabel", "create table _T_Eta (Id integer not null primary key)"),
                                    script(3, "rand", "insert into _T_Eta (Id) values (3)")};
    ASSERT_EQ(pv::database::upgradeSchema(con, {pv::database::coreDatabase(), side("eta", {}, first)}), 2);
    QList<SchemaScript> later = first;
    later.insert(1, script(2, "intre", "insert into _T_Eta (Id) values (2)"));
    later.append(script(4, "nou", "insert into _T_Eta (Id) values (4)"));
    try {
        pv::database::upgradeSchema(con, {pv::database::coreDatabase(), side("eta", {}, later)});
        ADD_FAILURE() << "the skipped script was passed over";
    } catch (const DbError& err) {
        EXPECT_TRUE(err.message().contains(QStringLiteral("eta/002_intre"))) << err.message().toStdString();
    }
    // Nothing ran: neither the skipped script nor the new one.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _T_Eta")).toInt(), 1);
    EXPECT_EQ(pv::database::schemaVersion(con, QStringLiteral("eta")), 3);
}

PV_INSTANTIATE_DB_TEST(SubsystemUpgradeTest);

} // namespace
