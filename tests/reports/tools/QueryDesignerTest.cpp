// The query designer's statement over a hierarchy of three declared objects
// (persons, their payments, the payments' details), run on both engines.

#include <gtest/gtest.h>

#include <QMap>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"
#include "reports/tools/QueryDesigner.h"
#include "tests/support/TestDatabase.h"

using pv::reports::DesignerCondition;
using pv::reports::DesignerField;

namespace {

// Takes report declarations through the query designer: rows in Rep_View, Rep_ViewField and
// Rep_ViewLink describe a chain of three tables, BuildDesignerSql turns chosen fields and
// conditions into a statement, and RunDesignerStatement executes it. SetUp creates the tables,
// their rows and the declarations, while the DesignerField members repeat the declared ids so that
// a test can build a statement without storing a report first. Several tests rewrite declarations
// or add rows through the shared connection, so the order of steps inside a test matters. SQL is
// often compared as exact text, which makes the separators part of what is checked.
class QueryDesignerTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in googletest leaves only the function it occurs in, so the
        // base SetUp can return without a usable connection and this one has to look before it
        // goes on.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = connection();
        // The rows are chosen so that joins show in the counts. Ana (901) has payments 1 and 2,
        // Dan (902) has payment 3 and Ion (903) none, so an inner join to rep_plati gives three
        // rows and drops Ion; payment 2 has no detail. ParentHistory lists the link ids from the
        // root down, as ';7;12;13' for link 13. In LinkSQL, [p] and [c] stand for the aliases of
        // the parent and the child, so link 13 is expected to join on Plati.IdPlata =
        // Detalii.IdPlata.
        for (const char* sql : {
                 "create table rep_plati (IdPlata integer primary key, IdPersoana integer, Suma numeric(18,4), "
                 "Data timestamp(3), Nota varchar(50))",
                 "create table rep_detalii (IdPlata integer, Cod varchar(10))",
                 "insert into _Persoana (IdPersoana, Nume) values (901, 'Ana'), (902, 'Dan'), (903, 'Ion')",
                 "insert into rep_plati values (1, 901, 10.5, '2024-03-01 00:00:00.000', 'O''Brien'), "
                 "(2, 901, 4, '2024-04-01 00:00:00.000', 'x'), (3, 902, 7.25, '2024-03-15 00:00:00.000', 'y')",
                 "insert into rep_detalii values (1, 'A'), (3, 'B')",
                 "insert into Rep_View (IdView, Name, DBName) values (1, 'Persoane', '_Persoana'), "
                 "(2, 'Plati', 'rep_plati'), (3, 'Detalii', 'rep_detalii')",
                 "insert into Rep_ViewField (IdField, IdView, DBName, Caption, Type) values "
                 "(1, 1, 'Nume', 'Nume', 'varchar'), (2, 1, 'IdPersoana', 'Persoana', 'int'), "
                 "(3, 2, 'Suma', 'Suma', 'money'), (4, 2, 'Data', 'Data', 'datetime'), "
                 "(5, 2, 'Nota', 'Nota', 'nvarchar'), (6, 3, 'Cod', 'Cod', 'varchar')",
                 "insert into Rep_ViewLink (IdViewLink, IdView, IdViewLinkParent, LinkSQL, ParentHistory, Alias, IdMasterLink) values "
                 "(7, 1, null, null, ';7', 'Persoane', 7), "
                 "(12, 2, 7, '[p].IdPersoana = [c].IdPersoana', ';7;12', 'Plati', 7), "
                 "(13, 3, 12, '[p].IdPlata = [c].IdPlata', ';7;12;13', 'Detalii', 7)"})
            con.execute(QString::fromLatin1(sql));
    }
    // Builds a field as the declarations would give it. The history has to agree with the
    // ParentHistory of the same link in SetUp, because it names the links between the root and the
    // field.
    static DesignerField field(int id, int link, const char* history, const char* column, const char* type,
                               const char* aggregate = "")
    {
        // The initialiser is positional, so it depends on the member order of DesignerField. The
        // column text fills two neighbouring members, which is why the expected aliases in the
        // tests equal the column names.
        return {id, link, QString::fromLatin1(history), QString::fromLatin1(column), QString::fromLatin1(column),
                QString::fromLatin1(aggregate), QString::fromLatin1(type)};
    }
    // These repeat the ids inserted by SetUp: Suma is field 3 and is reached through link 12,
    // whose parent is link 7. They are initialised when the fixture is constructed, before SetUp
    // runs, so they cannot depend on the database.
    const DesignerField nume = field(1, 7, ";7", "Nume", "varchar");
    const DesignerField persoana = field(2, 7, ";7", "IdPersoana", "int");
    const DesignerField suma = field(3, 12, ";7;12", "Suma", "money");
    const DesignerField data = field(4, 12, ";7;12", "Data", "datetime");
    const DesignerField nota = field(5, 12, ";7;12", "Nota", "nvarchar");
    const DesignerField cod = field(6, 13, ";7;12;13", "Cod", "varchar");
};

double designerAmount(const QVariant& v)
{
    return v.userType() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>().toDouble() : v.toDouble();
}

TEST_P(QueryDesignerTest, TheTwoLinkExampleReadsAndSumsAsTheRowsDo)
{
    auto& con = connection();
    // Saved as a report definition, read back in the key's text order.
    con.execute(QStringLiteral("insert into Rep_Report (IdReport, Name) values (1, 'Plati pe persoane')"));
    // The sum is stored first but belongs to field 3, and the name is stored second but belongs to
    // field 1. Expecting Nume first shows that the order comes from the field key and not from
    // IdRepField.
    con.execute(QStringLiteral("insert into Rep_ReportField (IdRepField, IdReport, IdField, IdViewLink, Caption, Aggregate) "
                               "values (1, 1, 3, 12, 'Suma', 'SUM'), (2, 1, 1, 7, 'Nume', '')"));
    const auto fields = pv::reports::ReadDesignerFields(con, 1);
    // A fatal check, because the lines below index the list.
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].column, QStringLiteral("Nume"));
    const auto st = pv::reports::BuildDesignerSql(con, fields, {});
    // Only the plain field enters the group by; the summed one stays out. With no condition the
    // where part is empty but keeps its separator, hence the lone \n\r between the join and the
    // group by.
    EXPECT_EQ(st.sql, QStringLiteral("select Persoane.Nume as \"Nume\", SUM(Plati.Suma) as \"Suma\"\n\r"
                                     "from _Persoana Persoane\n\r"
                                     "inner join rep_plati Plati on Persoane.IdPersoana = Plati.IdPersoana\n\r"
                                     "\n\r"
                                     "group by Persoane.Nume"));
    // The expected sums are added up here from single payments, so they do not rest on the
    // designer's own grouping: Ana 10.5 + 4 = 14.5 and Dan 7.25. QMap starts a new double at 0,
    // and these amounts are exact in binary, so comparing the maps with == holds.
    QMap<QString, double> expected, shown;
    for (const auto& r : con.select(QStringLiteral("select P.Nume, X.Suma from rep_plati X inner join _Persoana P "
                                                   "on P.IdPersoana = X.IdPersoana")).rows)
        expected[r.value(0).toString()] += designerAmount(r.value(1));
    for (const auto& r : pv::reports::RunDesignerStatement(con, st, false).rows)
        shown[r.value(0).toString()] = designerAmount(r.value(1));
    EXPECT_EQ(shown, expected);
    // Two empty maps would also compare equal; the size rules that out.
    EXPECT_EQ(shown.size(), 2);

    // Fields keep the numeric order of their keys: 5X7 before 12X7.
    con.execute(QStringLiteral("insert into Rep_ViewField (IdField, IdView, DBName, Caption, Type) values "
                               "(12, 1, 'IdPersoana', 'Cod', 'int')"));
    // Field 5 now points at the person's name, so the `nota` member no longer matches its
    // declaration for the rest of this test.
    con.execute(QStringLiteral("update Rep_ViewField set IdView = 1, DBName = 'Nume', Caption = 'Nume' where IdField = 5"));
    con.execute(QStringLiteral("insert into Rep_Report (IdReport, Name) values (2, 'Ordine')"));
    // Ids 5 and 12 tell the two orders apart: as text "12" sorts before "5", as numbers 5 comes
    // first. Field 12 also gets the lower IdRepField, so the stored order would give the wrong
    // answer too.
    con.execute(QStringLiteral("insert into Rep_ReportField (IdRepField, IdReport, IdField, IdViewLink, Caption) "
                               "values (3, 2, 12, 7, 'Cod'), (4, 2, 5, 7, 'Nume')"));
    const auto ordered = pv::reports::ReadDesignerFields(con, 2);
    ASSERT_EQ(ordered.size(), 2);
    EXPECT_EQ(ordered[0].idField, 5);
    EXPECT_EQ(ordered[1].idField, 12);
}

// Each statement is compared as text and then executed, so a text that matches the expectation but
// is rejected by an engine still fails.
TEST_P(QueryDesignerTest, StatementShapes)
{
    auto& con = connection();
    // The last case gives the aggregate as "max" and expects MAX, and it sets the aggregate
    // between two plain fields so that the group by has to step over it. Its first field lies on
    // link 12, yet the from part must still start at the root table.
    const struct {
        const char* what;
        QList<DesignerField> fields;
        QString sql;
    } cases[] = {
        {"every field of the root: no join, no group by, the separators stay",
         {nume, persoana},
         "select Persoane.Nume as \"Nume\", Persoane.IdPersoana as \"IdPersoana\"\n\rfrom _Persoana Persoane\n\r\n\r"},
        {"a field two levels down joins the middle link too",
         {nume, cod},
         "select Persoane.Nume as \"Nume\", Detalii.Cod as \"Cod\"\n\rfrom _Persoana Persoane\n\r"
         "inner join rep_plati Plati on Persoane.IdPersoana = Plati.IdPersoana\n\r"
         "inner join rep_detalii Detalii on Plati.IdPlata = Detalii.IdPlata\n\r\n\r"},
        {"one aggregate and two plain fields group by both, in field order",
         {nota, field(3, 12, ";7;12", "Suma", "money", "max"), nume},
         "select Plati.Nota as \"Nota\", MAX(Plati.Suma) as \"Suma\", Persoane.Nume as \"Nume\"\n\r"
         "from _Persoana Persoane\n\rinner join rep_plati Plati on Persoane.IdPersoana = Plati.IdPersoana\n\r\n\r"
         "group by Plati.Nota, Persoane.Nume"},
    };
    // The checks are non-fatal, so one wrong shape does not hide the others; `what` tells which
    // case failed.
    for (const auto& c : cases) {
        const auto st = pv::reports::BuildDesignerSql(con, c.fields, {});
        EXPECT_EQ(st.sql, c.sql) << c.what;
        EXPECT_NO_THROW(pv::reports::RunDesignerStatement(con, st, false)) << c.what;
    }
}

TEST_P(QueryDesignerTest, ConditionsAreBoundAndTheFreeFilterIsTheDesignersAndReadOnly)
{
    auto& con = connection();
    // The operator goes in as raw text, which lets the refusals below pass one that is no operator
    // at all.
    auto cond = [](const DesignerField& f, const char* op, const QString& value) {
        return DesignerCondition{f, QString::fromLatin1(op), value};
    };
    // A date and a text condition, on a link no field uses: it is joined.
    auto st = pv::reports::BuildDesignerSql(con, {nume},
                                            {cond(data, ">=", QStringLiteral("01/03/2024")),
                                             cond(nota, "=", QStringLiteral("O'Brien"))});
    // The values appear only as :f1 and :f2, numbered in the order of the conditions; neither the
    // date nor the name may show up in the text.
    EXPECT_EQ(st.sql, QStringLiteral("select Persoane.Nume as \"Nume\"\n\rfrom _Persoana Persoane\n\r"
                                     "inner join rep_plati Plati on Persoane.IdPersoana = Plati.IdPersoana\n\r"
                                     "where Plati.Data >= :f1 and \n\rPlati.Nota = :f2\n\r"));
    // Payment 1 is dated exactly 2024-03-01, so it sits on the edge that >= includes, and it alone
    // carries the note O'Brien. That leaves one row, Ana.
    auto rows = pv::reports::RunDesignerStatement(con, st, false);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.rows[0][0].toString(), QStringLiteral("Ana"));
    // A hostile value is a value.
    st = pv::reports::BuildDesignerSql(con, {nume}, {cond(nota, "=", QStringLiteral("x' or '1'='1"))});
    // Pasted into the text, the quote would end the literal and '1'='1' would match all three
    // payments. Bound, the whole string is compared with Nota and matches none.
    EXPECT_EQ(pv::reports::RunDesignerStatement(con, st, false).rowCount(), 0);
    // The computed filter text quotes its literals.
    EXPECT_EQ(pv::reports::DesignerFilterText(con, {cond(nota, "like", QStringLiteral("O'B%")),
                                                    cond(suma, ">", QStringLiteral("5,5"))}),
              QStringLiteral("where Plati.Nota like 'O''B%' and \n\rPlati.Suma > 5.5"));

    // Refusals: a name that is not a plain name, an operator of its own, a
    // value its column cannot take, an unknown aggregate.
    DesignerField badColumn = nume;
    // Only the column of the copy is changed; its id, link and type stay valid, so the refusal has
    // to come from the name.
    badColumn.column = QStringLiteral("Nume from _Utilizator --");
    EXPECT_THROW(pv::reports::BuildDesignerSql(con, {badColumn}, {}), pv::db::DbError);
    EXPECT_THROW(pv::reports::BuildDesignerSql(con, {nume}, {cond(nota, "= 'a' or 1 =", QStringLiteral("1"))}),
                 pv::db::DbError);
    // Suma is declared as money, so the value must be a number as a whole. "1; drop" begins with a
    // digit, which a reading that stops at the first bad character would accept.
    EXPECT_THROW(pv::reports::BuildDesignerSql(con, {nume}, {cond(suma, "=", QStringLiteral("1; drop"))}),
                 pv::db::DbError);
    EXPECT_THROW(pv::reports::BuildDesignerSql(con, {field(3, 12, ";7;12", "Suma", "money", "count(*);")}, {}),
                 pv::db::DbError);
    // The alias comes from Rep_ViewLink and not from the DesignerField, so the table itself has to
    // change. Earlier builds on this connection already used link 12, so an alias remembered from
    // them would miss this update.
    con.execute(QStringLiteral("update Rep_ViewLink set Alias = 'Plati p; delete' where IdViewLink = 12"));
    EXPECT_THROW(pv::reports::BuildDesignerSql(con, {suma}, {}), pv::db::DbError);
    // The statements further down expect the alias Plati again.
    con.execute(QStringLiteral("update Rep_ViewLink set Alias = 'Plati' where IdViewLink = 12"));

    // The free filter: an empty text leaves no where part, the conditions'
    // links still joined; only the designer may run it, and read-only.
    st = pv::reports::BuildDesignerSql(con, {nume}, {cond(nota, "=", QStringLiteral("y"))}, true, QString());
    EXPECT_EQ(st.sql, QStringLiteral("select Persoane.Nume as \"Nume\"\n\rfrom _Persoana Persoane\n\r"
                                     "inner join rep_plati Plati on Persoane.IdPersoana = Plati.IdPersoana\n\r\n\r"));
    // The last argument of RunDesignerStatement says whether a designer is asking. The same
    // statement is refused without it, even though its free filter is empty.
    EXPECT_THROW(pv::reports::RunDesignerStatement(con, st, false), pv::db::DbError);
    // Three rows, one for each payment, with Ana twice. Had the condition Nota = 'y' stayed in
    // force, only Dan's payment would be left.
    EXPECT_EQ(pv::reports::RunDesignerStatement(con, st, true).rowCount(), 3);
    // Each text tries to empty rep_plati. In the last one PostgreSQL reads E'\'' as a complete
    // literal holding one apostrophe, while a scan that ignores the backslash takes the commit and
    // the delete for quoted text.
    for (const QString& filter :
         {QStringLiteral("where Plati.IdPlata in (select IdPlata from rep_plati); delete from rep_plati"),
          // A commit would end the read-only block and the delete would stay.
          QStringLiteral("where 1 = 1; commit; delete from rep_plati"),
          QStringLiteral("where Persoane.Nume <> E'\\'' ; commit; delete from rep_plati; select '")}) {
        st = pv::reports::BuildDesignerSql(con, {nume}, {}, true, filter);
        try {
            pv::reports::RunDesignerStatement(con, st, true);
        } catch (const pv::db::DbError&) {
            // Refused outright is as good as run without its write.
        }
        // A failed run may leave its transaction open, and PostgreSQL rejects further statements
        // in a failed transaction, so it is closed before the count.
        if (con.inTransaction())
            con.rollbackTrans();
        EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from rep_plati")).toInt(), 3) << filter.toStdString();
    }
    // The connection writes again afterwards.
    EXPECT_NO_THROW(con.execute(QStringLiteral("insert into rep_detalii values (2, 'C')")));
}

// The free filter calls only the functions of the formulas' list: what
// ends or signals other sessions, sleeps, reads the server's files, takes
// or drops advisory locks (the session's own liveness lock among them) or
// changes the role is refused with the user's message before it reaches
// the server; other sessions and this one's liveness lock stay. A filter
// of columns, values and the listed functions still runs.
TEST_P(QueryDesignerTest, TheFreeFilterReachesNoOtherSessionAndNoServerFunction)
{
    auto& con = connection();
    const bool postgres = con.engine() == pv::db::Engine::PostgreSQL;
    // A second session gives the first probe something to end, and it is asked afterwards whether
    // it is still there.
    auto other = database().connect();
    // `said` is only a fragment of the expected message, so the wording around it may change.
    struct Probe {
        const char* filter;
        const char* said;
    };
    // The same function is written bare, with its schema and in quotes, and the message must name
    // it as pg_sleep each time. The probes that add a second command after a semicolon are to be
    // refused for that, with a message about a single command.
    const Probe probes[] = {
        {"where (select count(pg_terminate_backend(pid)) from pg_stat_activity where pid <> pg_backend_pid()) >= 0",
         "nu poate apela functia pg_terminate_backend"},
        {"where pg_cancel_backend(1) is not null", "nu poate apela functia pg_cancel_backend"},
        {"where pg_sleep(5) is not null", "nu poate apela functia pg_sleep"},
        {"where pg_catalog.pg_sleep(5) is not null", "nu poate apela functia pg_sleep"},
        {"where \"pg_sleep\"(5) is not null", "nu poate apela functia pg_sleep"},
        {"where length(pg_read_file('/etc/hostname')) > 0", "nu poate apela functia pg_read_file"},
        {"where pg_advisory_unlock_all() is null", "nu poate apela functia pg_advisory_unlock_all"},
        {"where pg_try_advisory_lock(1)", "nu poate apela functia pg_try_advisory_lock"},
        {"where set_config('role', 'postgres', true) is not null", "nu poate apela functia set_config"},
        {"where 1 = 1; set role postgres", "o singura comanda"},
        {"where 1 = 1; reset role", "o singura comanda"},
        {"where 1 = 1; set session authorization postgres", "o singura comanda"},
    };
    for (const Probe& p : probes) {
        // Building stands outside the try on purpose: the text must be accepted here and refused
        // only when the statement is run.
        const auto st = pv::reports::BuildDesignerSql(con, {nume}, {}, true, QString::fromLatin1(p.filter));
        try {
            pv::reports::RunDesignerStatement(con, st, true);
            ADD_FAILURE() << p.filter << ": ran";
        } catch (const pv::db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(p.said))) << p.filter << ": " << e.message().toStdString();
        }
        // A refusal must not leave a transaction behind, or the next probe would run inside it.
        EXPECT_FALSE(con.inTransaction()) << p.filter;
    }
    EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from rep_plati")).toInt(), 3);
    // Each session asks about the other, so both must have kept what marks them as alive,
    // including the one that sent pg_advisory_unlock_all.
    EXPECT_TRUE(con.isSessionAlive(other->sessionId()));
    EXPECT_TRUE(other->isSessionAlive(con.sessionId()));
    if (postgres)
        EXPECT_EQ(con.scalar(QStringLiteral("select current_user")).toString(), QStringLiteral("postgres"));
    // Columns, values and listed functions.
    const auto st = pv::reports::BuildDesignerSql(
        con, {nume, suma}, {}, true, QStringLiteral("where Plati.Suma > 5 and upper(Persoane.Nume) like 'A%' and coalesce(Plati.Nota, '') <> ''"));
    // Suma > 5 keeps payments 1 (10.5) and 3 (7.25), the name pattern keeps Ana's, and its note is
    // not empty, so one row is left. The filter can name Plati because the field `suma` brings
    // link 12 into the joins; no condition is passed that would do it.
    const auto rows = pv::reports::RunDesignerStatement(con, st, true);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.rows[0][0].toString(), QStringLiteral("Ana"));
}

TEST_P(QueryDesignerTest, OnlyDesignersChangeTheDeclarations)
{
    auto& con = connection();
    con.execute(QStringLiteral("insert into _Drept (IdDrept, Nume, Rang) values (2, 'Vizibil', 1)"));
    con.execute(QStringLiteral("insert into _Grup (IdGrup, Nume) values (60, 'Proiectanti'), (61, 'Altii')"));
    // User 901 enters the group that receives the right below, and 902 enters a group that
    // receives nothing, so the two differ only in that grant.
    con.execute(QStringLiteral("insert into _GrupXUtilizator (IdGrup, IdPersoana, IdSpatiu) values (60, 901, 1), (61, 902, 1)"));
    // The action is found by its DelphiTag, so the test need not know its IdActiune. If no action
    // had that tag, nothing would be granted and the update by 901 at the end would fail.
    con.execute(QStringLiteral("insert into _GrupXActiuneXDrept (IdGrup, IdActiune, IdDrept) "
                               "select 60, IdActiune, 2 from _Actiune where DelphiTag = -4361"));
    // Registers a user on the shared connection, so a later call changes whom the following
    // statements are run for.
    auto login = [&](int user) {
        pv::db::Params p = pv::db::params({{QStringLiteral("@IdConnection"), 0}, {QStringLiteral("@IP"), QString()},
                                           {QStringLiteral("@HostName"), QString()}, {QStringLiteral("@IdUser"), user},
                                           {QStringLiteral("@Versiune"), QString()},
                                           {QStringLiteral("@NewIdConnection"), 0}});
        con.callProcedure(QStringLiteral("_RegisterConnection"), p);
    };
    login(902);
    // Plain SQL without the designer in between, so the refusal has to come from below it. SetUp
    // wrote to three of these tables itself, before any login made by this test.
    for (const char* sql : {"update Rep_ViewLink set LinkSQL = '1 = 1' where IdViewLink = 12",
                            "insert into Rep_View (IdView, Name, DBName) values (9, 'X', '_Utilizator')",
                            "update Rep_Operator set Operand = '= 1 or 1 =' where IdOperator = 1",
                            "delete from Rep_ViewField where IdField = 1"})
        EXPECT_THROW(con.execute(QString::fromLatin1(sql)), pv::db::DbError) << sql;
    // A report definition is anyone's to compose.
    EXPECT_NO_THROW(con.execute(QStringLiteral("insert into Rep_Report (IdReport, Name, IdOperator) values (5, 'A mea', 902)")));
    // This is the link that 902 was not allowed to change. The alias is set to the value it
    // already has, so only the permission is tested and the data stay the same.
    login(901);
    EXPECT_NO_THROW(con.execute(QStringLiteral("update Rep_ViewLink set Alias = 'Plati' where IdViewLink = 12")));
}

} // namespace

// TEST_P only defines the tests; without this instantiation none of them would run.
PV_INSTANTIATE_DB_TEST(QueryDesignerTest);
