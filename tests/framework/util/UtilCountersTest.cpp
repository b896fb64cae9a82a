/*
 * Checks the SQL text builders, the parameter and macro setters, the counter routines and the
 * cached application parameters. The first tests need no database: they compare generated text, or
 * register a counter service by hand. Those on UtilDbTest run against the program's connection,
 * where the global data module supplies the counters. Counter service, procedure registry and
 * parameter cache are shared by the whole process, so a test that changes one has to put it back,
 * or the fixture resets it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/data/QivError.h"
#include "framework/data/UtilCounters.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "shell/FBCommon.h"
#include "tests/support/ProgramTest.h"

using namespace pv;

namespace {

// One builder call with the lines it must leave. The call receives a list that already holds a
// line, so replacing and appending can be told apart.
struct BuilderCase {
    const char* name;
    std::function<void(QStringList&)> build;
    QStringList expected;
};

// A non-empty quote does more than wrap the names: columns also get the table in front, as in
// T."A", and parameters are quoted as a whole, as in :"OLD_K1".
const QString Q = QStringLiteral("\"");

TEST(SqlBuilders, WriteTheExactLines)
{
    // Chosen for the wrap limit: two blanks and a bracket make 3, plus 65 letters, plus comma and
    // blank make 70, which stays on one line. With 66 letters it is 71 and the next name moves
    // down.
    const QString long65 = QString(65, QLatin1Char('a'));
    const QString long66 = QString(66, QLatin1Char('b'));
    const BuilderCase cases[] = {
        {"modify without quote",
         [](QStringList& s) { BuildModifySQL("T", "", {"K"}, {"A", "B"}, s); },
         {"update T", "set", "  A = :A,", "  B = :B", "where", "  K = :OLD_K"}},
        {"modify with quote",
         [](QStringList& s) { BuildModifySQL("T", Q, {"K1", "K2"}, {"A"}, s); },
         {"update T", "set", "  T.\"A\" = :\"A\"", "where", "  T.\"K1\" = :\"OLD_K1\" and", "  T.\"K2\" = :\"OLD_K2\""}},
        {"insert without quote",
         [](QStringList& s) { BuildInsertSQL("T", "", {"A", "B"}, s); },
         {"insert into T", "  (A, B)", "values", "  (:A, :B)"}},
        {"insert with quote",
         [](QStringList& s) { BuildInsertSQL("T", Q, {"A", "B"}, s); },
         {"insert into T", "  (T.\"A\", T.\"B\")", "values", "  (:\"A\", :\"B\")"}},
        {"delete, two keys",
         [](QStringList& s) { BuildDeleteSQL("T", "", {"K1", "K2"}, s); },
         {"delete from T", "where", "  K1 = :OLD_K1 and", "  K2 = :OLD_K2"}},
        {"where with one key appends, no and",
         [](QStringList& s) { s = QStringList{"x"}; BuildWhereClause("T.", Q, {"K"}, s); },
         {"x", "where", "  T.\"K\" = :\"OLD_K\""}},
        {"field list wraps past 70 characters, appended",
         [](QStringList& s) {
             // The break comes after the name that crosses the limit, not before it, so the first
             // line grows to 74 characters. The continuation is indented by three blanks to stand
             // under the first name.
             BuildFieldList("", "", "", {"IdAngajatExtensie", "CampulNumarUnuFoarteLung", "CampulNumarDoiFoarteLung",
                                         "CampulNumarTrei", "Ultim"}, s);
         },
         {"left over", "  (IdAngajatExtensie, CampulNumarUnuFoarteLung, CampulNumarDoiFoarteLung, ",
          "   CampulNumarTrei, Ultim)"}},
        {"a line of exactly 70 characters does not wrap",
         [&](QStringList& s) { BuildFieldList("", "", "", {long65, "X"}, s); },
         {"left over", "  (" + long65 + ", X)"}},
        {"one character more wraps",
         [&](QStringList& s) { BuildFieldList("", "", "", {long66, "X"}, s); },
         {"left over", "  (" + long66 + ", ", "   X)"}},
        {"the last field never wraps alone",
         [&](QStringList& s) { BuildFieldList("", ":", "", {long66}, s); },
         {"left over", "  (:" + long66 + ")"}},
    };
    for (const auto& c : cases) {
        // Whole statements must drop this line, while BuildFieldList must keep it and append; the
        // where case puts in a line of its own. The joined text is compared so that a failure
        // prints readably.
        QStringList sql{"left over"};
        c.build(sql);
        EXPECT_EQ(sql.join(QLatin1Char('\n')).toStdString(), c.expected.join(QLatin1Char('\n')).toStdString())
            << c.name;
    }
    EXPECT_EQ(QualifiedTablePrefix("T", ""), QString());
    EXPECT_EQ(QualifiedTablePrefix("T", "["), QStringLiteral("T."));
}

TEST(SqlParams, SetByNameWithoutCase)
{
    pv::db::Query q;
    q.setSql(QStringLiteral("select 1 where a = :IdPartener and b = :Nume"));
    SetQueryParam(q, QStringLiteral("IDPARTENER"), 5);
    // A name the statement lacks is ignored: no error and no new parameter, so the count below
    // stays at 2.
    SetQueryParam(q, QStringLiteral("Lipsa"), 1);
    EXPECT_EQ(q.params().size(), 2);
    EXPECT_EQ(q.params().value(QStringLiteral("IdPartener")).toInt(), 5);
    EXPECT_TRUE(q.params().byName(QStringLiteral("Nume")).isNull());

    pv::db::Command c;
    c.setSql(QStringLiteral("update X set a = :Valoare"));
    SetCommandParam(c, QStringLiteral("valoare"), QStringLiteral("v"));
    SetCommandParam(c, QStringLiteral("Lipsa"), 1);
    EXPECT_EQ(c.params().size(), 1);
    EXPECT_EQ(c.params().value(QStringLiteral("Valoare")).toString(), QStringLiteral("v"));
}

TEST(SqlMacro, LiteralsAndCase)
{
    pv::db::Query q;
    q.setSql(QStringLiteral("select #Id#, #Id#, #id#, #Nume#, #Data#, #Nimic#"));
    // Replaces each #Id# at once but not #id#, since macro names, unlike the parameter names
    // above, depend on case. The value goes into the text as a literal, so an apostrophe is
    // doubled and an empty variant becomes null.
    ReplaceSQLMacro(q, QStringLiteral("Id"), 42);
    ReplaceSQLMacro(q, QStringLiteral("Nume"), QStringLiteral("O'Brien"));
    ReplaceSQLMacro(q, QStringLiteral("Data"), QDate(2021, 3, 5));
    ReplaceSQLMacro(q, QStringLiteral("Nimic"), QVariant());
    EXPECT_EQ(q.sql(), QStringLiteral("select 42, 42, #id#, 'O''Brien', '2021-03-05', null"));
}

// A service registered by hand, for the routines' own behaviour.
TEST(Counters, ServiceRegistrationAndZeroId)
{
    int owner = 0, other = 0;
    // The first function serves GetNextId and the second GetNextDocNumber. A zero id is turned
    // into an exception, whereas the 7 passes through unchanged. The address of owner is the key
    // needed to unregister, which has to happen before the test ends because the service is
    // global.
    RegisterCounterService(&owner, CounterService{[](const QString&) { return 0; },
                                                  [](const QString&) { return 7; }, {}, {}});
    try {
        GetNextId(QStringLiteral("Document"));
        ADD_FAILURE() << "a zero id was handed out";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot generate Id for Document"));
    }
    EXPECT_EQ(GetNextDocNumber(QStringLiteral("N")), 7);
    UnregisterCounterService(&other); // not the owner: stays
    EXPECT_TRUE(HasCounterService());
    UnregisterCounterService(&owner);
    EXPECT_FALSE(HasCounterService());
    EXPECT_THROW(GetNextId(QStringLiteral("Document")), EQivException);
}

// The global data module on a fresh database, registered as the counter service.
class UtilDbTest : public pv::test::ProgramDbTest {
protected:
    void SetUp() override
    {
        // The base class goes first to prepare the database. The parameter cache outlives a single
        // test, so without the reset values read earlier from another database could answer here.
        ProgramDbTest::SetUp();
        ResetAppParamCache();
    }
    pv::db::Connection& con() { return programConnection(); }
};

TEST_P(UtilDbTest, CountersGoThroughTheDataModule)
{
    ASSERT_TRUE(HasCounterService());
    const int a = GetNextId(QStringLiteral("_UtilTest"));
    EXPECT_GT(a, 0);
    EXPECT_EQ(GetNextId(QStringLiteral("_UtilTest")), a + 1);
    const int n = GetNextDocNumber(QStringLiteral("NrUtil"));
    EXPECT_EQ(GetNextDocNumber(QStringLiteral("NrUtil")), n + 1);

    QString numar = QStringLiteral("x");
    const QDateTime day(QDate(2026, 1, 5), QTime(0, 0));
    GetNextMaxDocNumber(QStringLiteral("FF"), 3, numar, day);
    EXPECT_EQ(numar, QStringLiteral("1"));
    GetNextMaxDocNumber(QStringLiteral("FF"), 3, numar, day);
    EXPECT_EQ(numar, QStringLiteral("2"));

    destroyCommon();
    EXPECT_FALSE(HasCounterService());
}

TEST_P(UtilDbTest, MaxDocNumberSendsNullDateAndKeepsOneForNull)
{
    auto& reg = pv::db::ProcedureRegistry::instance();
    // A copy, because adding the stub under the same name takes the place of the registered
    // procedure. It must be put back before this test returns: the stub's body refers to local
    // variables.
    const pv::db::ProcedureDef saved = *reg.find(QStringLiteral("_GetNextNrDocMax"));
    // Starts as a non-null value, so the null found later proves that the stub ran and was given a
    // null date.
    QVariant seenDate = QStringLiteral("unset");
    QVariant seenSerie;
    pv::db::ProcedureDef stub = saved;
    stub.body = [&](pv::db::ProcCall& c) {
        seenDate = c.in(QStringLiteral("@DataDoc"));
        seenSerie = c.in(QStringLiteral("@IdSerieDocument"));
        c.resultFromQuery(QStringLiteral("select cast(null as varchar(255)) as Numar"));
    };
    reg.add(stub);
    QString numar = QStringLiteral("x");
    GetNextMaxDocNumber(QStringLiteral("D"), 5, numar, QDateTime());
    reg.add(saved);
    EXPECT_TRUE(seenDate.isNull());
    // The 5 passed by the caller does not arrive as the series: this parameter reads as 0.
    EXPECT_EQ(seenSerie.toInt(), 0);
    EXPECT_EQ(numar, QStringLiteral("1"));
}

TEST_P(UtilDbTest, AppParamReadsTheTableOnce)
{
    con().execute(QStringLiteral("create table if not exists _AppParam (Cod varchar(50), Valoare varchar(255), "
                                 "ValoareMin varchar(255), ValoareMax varchar(255))"));
    // The rows must be in place before the first GetAppParam, since that call fills the cache.
    con().execute(QStringLiteral("insert into _AppParam (Cod, Valoare, ValoareMin, ValoareMax) values "
                                 "('FACTOUT-CCMANDATORY', '1', '0', '9'), ('EMAIL_ATTACH_PATH', null, '/tmp/a', 'b')"));
    const QVariant def = 42;
    EXPECT_EQ(GetAppParam("factout-ccmandatory", "val", def), QVariant(QStringLiteral("1")));
    EXPECT_EQ(GetAppParam("FACTOUT-CCMANDATORY", "VALMIN", def), QVariant(QStringLiteral("0")));
    EXPECT_EQ(GetAppParam("FACTOUT-CCMANDATORY", "ValMax", def), QVariant(QStringLiteral("9")));
    // The second argument is one of the short names VAL, VALMIN and VALMAX, not a column name;
    // anything else yields the default, as an unknown code does.
    EXPECT_EQ(GetAppParam("FACTOUT-CCMANDATORY", "Valoare", def), def);
    EXPECT_EQ(GetAppParam("NU-EXISTA", "VAL", def), def);
    EXPECT_EQ(GetAppParam("EMAIL_ATTACH_PATH", "VALMIN", def), QVariant(QStringLiteral("/tmp/a")));
    // A null value is an empty text, not the default.
    EXPECT_EQ(GetAppParam("EMAIL_ATTACH_PATH", "VAL", def), QVariant(QString()));

    // Read once: a change is seen only after the cache is dropped.
    con().execute(QStringLiteral("update _AppParam set Valoare = '2' where Cod = 'FACTOUT-CCMANDATORY'"));
    EXPECT_EQ(GetAppParam("FACTOUT-CCMANDATORY", "VAL", def).toString(), QStringLiteral("1"));
    ResetAppParamCache();
    EXPECT_EQ(GetAppParam("FACTOUT-CCMANDATORY", "VAL", def).toString(), QStringLiteral("2"));
}

TEST_P(UtilDbTest, MacroValueWithApostropheStaysOneValue)
{
    con().execute(QStringLiteral("create table UtilMacro (Nume varchar(50))"));
    con().execute(QStringLiteral("insert into UtilMacro (Nume) values ('O''Brien'), ('Ion')"));
    auto count = [&](const QString& value) {
        pv::db::Query q(&con());
        q.setSql(QStringLiteral("select count(*) as n from UtilMacro where Nume = #Nume# or Nume = #Nume#"));
        ReplaceSQLMacro(q, QStringLiteral("Nume"), value);
        q.open();
        return q.value(0).toInt();
    };
    EXPECT_EQ(count(QStringLiteral("O'Brien")), 1);
    // Pasted in without doubling its apostrophes, this text would make the condition true for both
    // rows. As a single value it matches neither, hence 0.
    EXPECT_EQ(count(QStringLiteral("x' or '1'='1")), 0);
}

// "-" or "+" right before a macro with a negative value of each numeric
// kind: "N -#d#" must not become "N --5", a comment that took the where
// clause with it.
TEST_P(UtilDbTest, NegativeMacroAfterASignStaysOneValue)
{
    // Row 1 is read and must keep its 10, row 2 receives the update; a lost where clause would
    // touch or return both.
    con().execute(QStringLiteral("create table UtilMacroSum (Id integer primary key, N numeric(18,4))"));
    con().execute(QStringLiteral("insert into UtilMacroSum (Id, N) values (1, 10), (2, 10)"));
    struct Case {
        const char* sign;
        QVariant value;
        double expected;
    };
    // Amounts read as pv::Money, computed ones as numbers.
    auto number = [](const QVariant& v) {
        return v.typeId() == qMetaTypeId<pv::Money>() ? v.value<pv::Money>().toDouble() : v.toDouble();
    };
    const Case cases[] = {
        {"-", -5, 15},
        {"+", -5, 5},
        {"-", qint64(-5), 15},
        {"-", -2.5, 12.5},
        {"+", -2.5, 7.5},
        {"-", QVariant::fromValue(pv::Money::fromDouble(-1.25)), 11.25},
        {"+", QVariant::fromValue(pv::Money::fromDouble(-1.25)), 8.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sign) + c.value.toString().toStdString());
        // The previous round changed row 2, so both rows go back to 10 before each case.
        con().execute(QStringLiteral("update UtilMacroSum set N = 10"));
        pv::db::Query q(&con());
        // The sign is filled in first and the macro second, leaving no blank between them: N -#d#
        // with -5 has to give 10 - (-5) = 15.
        q.setSql(QStringLiteral("select N %1#d# as V from UtilMacroSum where Id = 1").arg(QLatin1String(c.sign)));
        ReplaceSQLMacro(q, QStringLiteral("d"), c.value);
        q.open();
        ASSERT_FALSE(q.eof());
        EXPECT_DOUBLE_EQ(number(q.value(0)), c.expected);
        q.next();
        EXPECT_TRUE(q.eof());
        q.close();

        pv::db::Query u(&con());
        u.setSql(QStringLiteral("update UtilMacroSum set N = N %1#d# where Id = 2").arg(QLatin1String(c.sign)));
        ReplaceSQLMacro(u, QStringLiteral("d"), c.value);
        u.open(); // runs the update
        u.close();
        EXPECT_DOUBLE_EQ(number(con().scalar(QStringLiteral("select N from UtilMacroSum where Id = 1"))), 10);
        // If the text became N --5, the update would read N = N and leave 10 here, so this
        // comparison catches it even when the statement runs without an error.
        EXPECT_DOUBLE_EQ(number(con().scalar(QStringLiteral("select N from UtilMacroSum where Id = 2"))), c.expected);
    }
}

// The TEST_P bodies above run only for a suite that has been instantiated.
PV_INSTANTIATE_DB_TEST(UtilDbTest);

} // namespace
