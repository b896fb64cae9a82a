// The security audit is the database's own: a change of users, groups,
// memberships or rights made by a plain statement (no editor) is recorded
// on both engines, with the session's user, the key before the change and
// the values after it, never a password; a change rolled back and an
// update that changes nothing leave no row.
#include <gtest/gtest.h>

#include "database/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "tests/database/RowsText.h"
#include "tests/support/TestDatabase.h"

using namespace pv::db;

namespace {

class SecurityAuditTest : public pv::test::DbTest {
protected:
    QStringList auditRows(int after)
    {
        return pv::test::RowsText(
            connection(),
            QStringLiteral("select coalesce(cast(IdUtilizator as varchar(20)), '-'), Tabel, Operatie, Cheie, "
                           "coalesce(Valori, '-') from _AuditSecuritate where IdAudit > %1 order by IdAudit")
                .arg(after));
    }
    int lastAudit()
    {
        return connection().scalar(QStringLiteral("select coalesce(max(IdAudit), 0) from _AuditSecuritate")).toInt();
    }
};

TEST_P(SecurityAuditTest, ADirectStatementOnTheSecurityTablesIsAuditedByTheDatabase)
{
    auto& con = connection();
    // Before any login the author is unknown.
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume) values (1, 'Administrator'), (5, 'Ion')"));
    con.execute(QStringLiteral("insert into _Utilizator (IdPersoana, NumeUtilizator, Parola) values (1, 'admin', 'h0')"));
    EXPECT_EQ(auditRows(0), QStringList{QStringLiteral("-|_Utilizator|I|IdPersoana=1|IdPersoana=1; "
                                                       "NumeUtilizator=admin; Limba=; WindowsUsers=")});
    // The administrator logs in on this session.
    con.execute(QStringLiteral("insert into _ConnectedUsers (IdConnection, SessionId, IdUser) "
                               "values (1, pv_session_id(), 1)"));
    const int start = lastAudit();

    const struct {
        const char* statement;
        QStringList audited;
    } cases[] = {
        {"insert into _Grup (IdGrup, Nume) values (10, 'Contabili')", {"1|_Grup|I|IdGrup=10|IdGrup=10; Nume=Contabili"}},
        {"insert into _Utilizator (IdPersoana, NumeUtilizator, Parola, Limba) values (5, 'ion', 'h1', 'RO')",
         {"1|_Utilizator|I|IdPersoana=5|IdPersoana=5; NumeUtilizator=ion; Limba=RO; WindowsUsers="}},
        {"insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu, AlegereLocatie) values (10, 5, 1, 0)",
         {"1|_GrupXUtilizator|I|IdSpatiu=1; IdGrup=10; IdPersoana=5|IdSpatiu=1; IdGrup=10; IdPersoana=5; "
          "AlegereLocatie=0"}},
        {"insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) values (10, 77, 2), (10, 78, 1)",
         {"1|_GrupXActiuneXDrept|I|IdGrup=10; IdActiune=77; IdDrept=2|IdGrup=10; IdActiune=77; IdDrept=2",
          "1|_GrupXActiuneXDrept|I|IdGrup=10; IdActiune=78; IdDrept=1|IdGrup=10; IdActiune=78; IdDrept=1"}},
        {"update _GrupXActiuneXDrept set IdDrept = 5 where IdActiune = 77",
         {"1|_GrupXActiuneXDrept|U|IdGrup=10; IdActiune=77; IdDrept=2|IdGrup=10; IdActiune=77; IdDrept=5"}},
        {"update _Utilizator set Parola = 'h2' where IdPersoana = 5", {"1|_Utilizator|U|IdPersoana=5|Parola setata"}},
        {"update _Utilizator set Parola = 'h3', SchimbaParola = 1 where IdPersoana = 5",
         {"1|_Utilizator|U|IdPersoana=5|Parola resetata"}},
        {"update _Utilizator set Limba = 'EN', Parola = 'h4', SchimbaParola = 0 where IdPersoana = 5",
         {"1|_Utilizator|U|IdPersoana=5|IdPersoana=5; NumeUtilizator=ion; Limba=EN; WindowsUsers=; Parola setata"}},
        // Nothing changes: nothing to audit.
        {"update _Grup set Nume = Nume", {}},
        {"update _GrupXUtilizator set IdPersoana = 5 where IdPersoana = 5", {}},
        {"delete from _GrupXUtilizator where IdGrup = 10", {"1|_GrupXUtilizator|D|IdSpatiu=1; IdGrup=10; IdPersoana=5|-"}},
        {"delete from _Utilizator where IdPersoana = 5", {"1|_Utilizator|D|IdPersoana=5|-"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const int before = lastAudit();
        con.execute(QString::fromLatin1(c.statement));
        EXPECT_EQ(auditRows(before), c.audited);
    }
    // Every row has its moment and session; no password is ever written.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _AuditSecuritate where IdAudit > :S and (Data is null "
                                        "or SessionId is null or SessionId <> pv_session_id())"),
                         params({{QStringLiteral("S"), start}}))
                  .toInt(),
              0);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _AuditSecuritate where Valori like '%h1%' or Valori "
                                        "like '%h2%' or Valori like '%h3%' or Valori like '%h4%'"))
                  .toInt(),
              0);

    // A change rolled back leaves no audit row either.
    const int beforeRollback = lastAudit();
    {
        TransactionScope tran(con);
        con.execute(QStringLiteral("insert into _Grup (IdGrup, Nume) values (11, 'Temporar')"));
        con.execute(QStringLiteral("delete from _GrupXActiuneXDrept"));
        EXPECT_EQ(auditRows(beforeRollback).size(), 3);
    }
    EXPECT_EQ(auditRows(beforeRollback), QStringList());
}

// A trigger's body is one statement for the script splitter; a PostgreSQL
// trigger (no body) and a case ... end inside the body do not change that.
TEST(SecurityAuditScript, TheSplitterKeepsAnSqliteTriggerBodyWhole)
{
    const QStringList statements = pv::database::splitSqlScript(QStringLiteral(
        "create table T (A integer);\n"
        "create trigger TR_T after insert on T\nbegin\n  insert into U select case when NEW.A = 1 then 1 else 2 end;\n"
        "  delete from V;\nend;\n"
        "create trigger TR_P after insert on T for each row execute function f();\n"
        "select 1;"));
    ASSERT_EQ(statements.size(), 4) << statements.join(QStringLiteral("\n--\n")).toStdString();
    EXPECT_TRUE(statements[1].startsWith(QLatin1String("create trigger TR_T")));
    EXPECT_TRUE(statements[1].endsWith(QLatin1String("delete from V;\nend")));
    EXPECT_EQ(statements[2], QStringLiteral("create trigger TR_P after insert on T for each row execute function f()"));
}

} // namespace

PV_INSTANTIATE_DB_TEST(SecurityAuditTest);
