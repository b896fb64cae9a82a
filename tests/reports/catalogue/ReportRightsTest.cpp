// Report rights: how the rules of groups and users on categories and reports
// combine, and the database refusing catalogue changes to users without the
// catalogue right.

#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "reports/catalogue/ReportCatalogue.h"
#include "tests/support/TestDatabase.h"

using pv::db::params;

namespace {

// Checks which reports PermittedReports gives a user at a location, and which catalogue statements
// the database refuses. Both tests start from the rows of seed() and use its ids directly. The
// first adds a few rules per case, compares the answer with the expected one and rolls the case
// back, so the same ids can be inserted for the next. The second seeds once, gives the catalogue
// right to one group, and registers a user on the connection before sending SQL, because the
// refusal depends on who is logged in there.
class ReportRightsTest : public pv::test::DbTest {
protected:
    // Category 10 with report 100; the user 50 is in groups 60 and 61 at
    // location 1 and in group 62 at location 2; group 63 is someone else's.
    void seed()
    {
        auto& con = connection();
        con.execute(QStringLiteral("insert into QIV_REP_REPORTCATEGORY (REPORTCATEGORYID, NAME) values (10, 'C')"));
        con.execute(QStringLiteral("insert into QIV_REP_REPORT (REPORTID, REPORTCATEGORYID, NAME) values (100, 10, 'R')"));
        con.execute(QStringLiteral("insert into _Grup (IdGrup, Nume) values (60, 'G60'), (61, 'G61'), (62, 'G62'), (63, 'G63')"));
        con.execute(QStringLiteral("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu) values "
                                   "(60, 50, 1), (61, 50, 1), (62, 50, 2), (63, 51, 1)"));
    }
    void exec(const QString& sql) { connection().execute(sql); }
};

// Each entry of rows is one letter for the table followed by a values tuple; sees tells whether
// user 50 at location 1 is to get report 100.
struct RightsCase {
    const char* what;
    std::vector<const char*> rows; // inserts into the four rights tables
    bool sees;
};

TEST_P(ReportRightsTest, TheMostParticularRuleDecides)
{
    // The statements stop before the tuple, which the case supplies, and the order of the ids
    // differs between them: G(10, 63) is category 10 and group 63, while g(61, 100, 'D') is group
    // 61 and report 100. The first table takes no Type here, so its rows carry no deny.
    const QString gc = QStringLiteral("insert into _QIV_Rep_group_REpCat (REPORTCATEGORYID, IdGrup) values ");
    const QString gr = QStringLiteral("insert into _Qiv_Rep_Group_REP (IdGrup, REPORTID, Type) values ");
    const QString uc = QStringLiteral("insert into _QIV_REP_USER_RepCat (IdPersoana, REPORTCATEGORYID, Type) values ");
    const QString ur = QStringLiteral("insert into _QIV_REP_USER_REP (IdPersoana, REPORTID, Type) values ");
    // Each row: G = group x category, g = group x report, U = user x category, u = user x report.
    const std::vector<RightsCase> cases = {
        {"no rule: the catalogue is open", {}, true},
        {"the category names only another group", {"G(10, 63)"}, false},
        {"the category names one of the user's groups", {"G(10, 63)", "G(10, 61)"}, true},
        {"a group at another location does not count", {"G(10, 62)"}, false},
        {"a group's deny on the report beats the category's permit", {"G(10, 60)", "g(61, 100, 'D')"}, false},
        {"one group's deny beats another's permit", {"g(60, 100, 'A')", "g(61, 100, 'D')"}, false},
        {"a group's permit on the report opens a closed category", {"G(10, 63)", "g(60, 100, 'A')"}, true},
        {"the user's permit on the category beats a group's deny", {"g(60, 100, 'D')", "U(50, 10, 'A')"}, true},
        {"the user's deny on the category beats a group's permit", {"g(60, 100, 'A')", "U(50, 10, 'D')"}, false},
        {"the user's permit on the report beats the user's deny on the category", {"U(50, 10, 'D')", "u(50, 100, 'A')"}, true},
        {"the user's deny on the report beats everything", {"G(10, 60)", "g(60, 100, 'A')", "U(50, 10, 'A')", "u(50, 100, 'D')"}, false},
        {"a rule without a kind is no rule", {"G(10, 63)", "u(50, 100, null)", "U(50, 10, 'x')"}, false},
        {"the kind is read trimmed ('A' in a padded column)", {"G(10, 63)", "u(50, 100, 'A  ')"}, true},
        {"another user's rules do not count", {"u(51, 100, 'D')", "U(51, 10, 'D')"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& con = connection();
        con.beginTrans();
        seed();
        for (const char* row : c.rows) {
            const QString text = QString::fromLatin1(row);
            // The letter's case matters, since G and g are different tables; a letter other than
            // G, g and U goes to the user x report table. For g(61, 100, 'D') the statement ends
            // in values (61, 100, 'D').
            const QChar kind = text.at(0);
            const QString values = text.mid(1);
            exec((kind == QLatin1Char('G') ? gc : kind == QLatin1Char('g') ? gr : kind == QLatin1Char('U') ? uc : ur)
                 + values);
        }
        // The rules are not committed, so the question goes over the same connection. A failed
        // EXPECT still lets the loop reach the rollback, where an ASSERT would leave the test with
        // the transaction open.
        EXPECT_EQ(pv::reports::PermittedReports(con, 50, 1).contains(100), c.sees);
        con.rollbackTrans();
    }
}

TEST_P(ReportRightsTest, CatalogueEditorsSeeEveryReportAndOthersCannotChangeTheCatalogue)
{
    auto& con = connection();
    seed();
    exec(QStringLiteral("insert into _Drept (IdDrept, Nume, Rang) values (1, 'Ascuns', -1), (2, 'Vizibil', 1)"));
    const int action = con.scalar(QStringLiteral("select IdActiune from _Actiune where DelphiTag = -4360")).toInt();
    // toInt gives 0 for a null, and the rights below must not be attached to such an action.
    ASSERT_GT(action, 0);
    // User 50's group 60 has the catalogue right; user 51's group 63 has it hidden.
    con.execute(QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) values (60, :a, 2), (63, :a, 1)"),
                params({{QStringLiteral("a"), action}}));
    // A deny on the report itself is the strongest rule in the test above, so user 50 can see
    // report 100 here through the catalogue right alone.
    exec(QStringLiteral("insert into _QIV_REP_USER_REP (IdPersoana, REPORTID, Type) values (50, 100, 'D'), (51, 100, 'D')"));
    EXPECT_TRUE(pv::reports::PermittedReports(con, 50, 1).contains(100));
    EXPECT_FALSE(pv::reports::PermittedReports(con, 51, 1).contains(100));
    // At location 2 user 50 is only in group 62, without the right.
    EXPECT_FALSE(pv::reports::PermittedReports(con, 50, 2).contains(100));

    // Registers the user, then location 1, on this connection, so that the statements after it
    // count as that user's. Location 1 is where user 50 is in group 60, which has the right.
    auto login = [&](int user) {
        pv::db::Params p = params({{QStringLiteral("@IdConnection"), 0}, {QStringLiteral("@IP"), QString()},
                                   {QStringLiteral("@HostName"), QString()}, {QStringLiteral("@IdUser"), user},
                                   {QStringLiteral("@Versiune"), QString()}, {QStringLiteral("@NewIdConnection"), 0}});
        con.callProcedure(QStringLiteral("_RegisterConnection"), p);
        pv::db::Params l = params({{QStringLiteral("@IdLocation"), 1}});
        con.callProcedure(QStringLiteral("_RegisterUserLocation"), l);
    };
    // Whatever the screen shows, the database refuses the change itself.
    login(51);
    // The first two statements are run again by index for user 50, so they must stay at the head
    // of the list.
    const QStringList changes = {
        QStringLiteral("insert into QIV_REP_REPORTCATEGORY (REPORTCATEGORYID, NAME) values (11, 'X')"),
        QStringLiteral("update QIV_REP_REPORT set PROCEDURENAME = 'x' where REPORTID = 100"),
        QStringLiteral("delete from QIV_REP_REPORT where REPORTID = 100"),
        QStringLiteral("insert into QIV_REP_REPORT_ACTION (ReportActionId, ReportId, Name, ProcedureName, ParameterValues) "
                       "values (1, 100, 'a', 'p', '')"),
        QStringLiteral("delete from _QIV_REP_USER_REP where IdPersoana = 51"),
        QStringLiteral("insert into _QIV_Rep_group_REpCat (REPORTCATEGORYID, IdGrup) values (10, 63)"),
    };
    for (const QString& sql : changes) {
        EXPECT_THROW(con.execute(sql), pv::db::DbError) << sql.toStdString();
        // A refusal may leave a transaction open, and the next statement has to start outside it.
        if (con.inTransaction())
            con.rollbackTrans();
    }
    // One seeded category and the two denies are still there, so the refused insert and delete
    // changed nothing.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from QIV_REP_REPORTCATEGORY")).toInt(), 1);
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _QIV_REP_USER_REP")).toInt(), 2);
    // A user's own hidden marks are theirs to change.
    EXPECT_NO_THROW(con.execute(QStringLiteral("insert into QIV_REP_REPORT_USER_NOTVISIBLE (REPORTID, IDPERSOANA) values (100, 51)")));

    // The same statements now pass, which shows that the refusals came from the user's rights and
    // not from the SQL itself.
    login(50);
    EXPECT_NO_THROW(con.execute(changes[0]));
    EXPECT_NO_THROW(con.execute(changes[1]));
    EXPECT_EQ(con.scalar(QStringLiteral("select PROCEDURENAME from QIV_REP_REPORT where REPORTID = 100")).toString(),
              QStringLiteral("x"));
}

} // namespace

PV_INSTANTIATE_DB_TEST(ReportRightsTest);
