/*
 * Checks how SQL text is scanned for named parameters and how exec statements are recognised and
 * taken apart. ScannedSql gathers the names once, then render rebuilds the text, asking a callback
 * what to put at each parameter. The exec tests go through free functions that return a procedure
 * with its arguments or throw DbError.
 */
#include <gtest/gtest.h>

#include "platform/db/SqlScanner.h"

using namespace pv::db;

namespace {

// The names are expected in order of first appearance and in the spelling first met.
struct ScanCase {
    const char* sql;
    QStringList names;
    const char* rendered; // parameters as ?N, comments kept
};

class ScannerTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScannerTable, FindsParametersOutsideQuotesAndComments)
{
    const ScanCase& c = GetParam();
    ScannedSql s(QString::fromUtf8(c.sql));
    EXPECT_EQ(s.paramNames(), c.names) << c.sql;
    // The callback gets the parameter's number counted from 1, so a repeated name yields the same
    // ?N again. Passing false keeps the comments in the output.
    EXPECT_EQ(s.render([](int i) { return QStringLiteral("?%1").arg(i); }, false), QString::fromUtf8(c.rendered))
        << c.sql;
}

// A colon starts a parameter only where a name can follow: the double colon of a cast, 12:30, :1
// and a lone colon stay as text. Block comments nest, so the first closing mark in the nested case
// doesn't end the outer comment. An unterminated quote runs to the end of the text without an
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerTable,
    ::testing::Values(
        ScanCase{"select * from T where a = :A and b = :b_2", {"A", "b_2"}, "select * from T where a = ?1 and b = ?2"},
        ScanCase{"where x = ':NotAParam' and y = :Y", {"Y"}, "where x = ':NotAParam' and y = ?1"},
        ScanCase{"where \"odd:Name\" = :V", {"V"}, "where \"odd:Name\" = ?1"},
        ScanCase{"select 'it''s :x' , :p", {"p"}, "select 'it''s :x' , ?1"},
        ScanCase{"select a::int from t where b = :B", {"B"}, "select a::int from t where b = ?1"},
        ScanCase{"-- filter :Ignored\nselect :Kept", {"Kept"}, "-- filter :Ignored\nselect ?1"},
        ScanCase{"select /* :no */ :Yes /* a /* nested :no */ still */", {"Yes"},
                 "select /* :no */ ?1 /* a /* nested :no */ still */"},
        // The same name in any case is one parameter.
        ScanCase{"where IdSpatiu = :IdSpatiu or :idspatiu is null", {"IdSpatiu"},
                 "where IdSpatiu = ?1 or ?1 is null"},
        ScanCase{"where Id = :OLD_IdDocument and x = :old_Nr", {"OLD_IdDocument", "old_Nr"},
                 "where Id = ?1 and x = ?2"},
        ScanCase{"select 12:30, :1, a : b", {}, "select 12:30, :1, a : b"},
        ScanCase{"select ':unterminated", {}, "select ':unterminated"}));

TEST(SqlScanner, StripsCommentsWhenRendering)
{
    // Each comment becomes one space, so the words around it can't join. With the space already
    // before it, that makes two, and the newline ending the line comment stays.
    ScannedSql s(QStringLiteral("select 1 -- why?\n, :A /* what? */"));
    EXPECT_EQ(s.render([](int) { return QStringLiteral("$1"); }, true), QStringLiteral("select 1  \n, $1  "));
}

TEST(SqlScanner, RecognisesExec)
{
    // Leading blanks and comments are skipped before the first word is compared, in either case.
    // That word must match whole, so executed_at doesn't count.
    EXPECT_TRUE(isExecStatement(QStringLiteral("  -- note\n EXEC _GetNextId 'x'")));
    EXPECT_TRUE(isExecStatement(QStringLiteral("execute dbo._X")));
    EXPECT_FALSE(isExecStatement(QStringLiteral("select exec from t")));
    EXPECT_FALSE(isExecStatement(QStringLiteral("executed_at")));
}

TEST(SqlScanner, ParsesExecArguments)
{
    const ExecStatement st = parseExecStatement(
        QStringLiteral("exec dbo._P 'O''Brien', -12, 3.5, null, :Par, @Named = N'x', @Out = 0 output"));
    // The schema prefix is dropped from the procedure name.
    EXPECT_EQ(st.procedure, QStringLiteral("_P"));
    // A wrong count must stop the test here, since the checks below index up to 6.
    ASSERT_EQ(st.arguments.size(), 7);
    EXPECT_EQ(st.arguments[0].literal.toString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(st.arguments[1].literal.toLongLong(), -12);
    EXPECT_DOUBLE_EQ(st.arguments[2].literal.toDouble(), 3.5);
    EXPECT_EQ(st.arguments[3].kind, ExecArgument::Null);
    EXPECT_EQ(st.arguments[4].kind, ExecArgument::Parameter);
    EXPECT_EQ(st.arguments[4].param, QStringLiteral("Par"));
    // A named argument keeps its @, while a parameter such as :Par is stored without the colon.
    EXPECT_EQ(st.arguments[5].name, QStringLiteral("@Named"));
    EXPECT_EQ(st.arguments[5].literal.toString(), QStringLiteral("x"));
    EXPECT_TRUE(st.arguments[6].output);
    EXPECT_FALSE(st.arguments[5].output);
}

TEST(SqlScanner, RejectsMalformedExec)
{
    // An open quote, two values without a comma and a second statement after a semicolon must each
    // throw instead of giving a partial result.
    EXPECT_THROW(parseExecStatement(QStringLiteral("exec _P 'open")), DbError);
    EXPECT_THROW(parseExecStatement(QStringLiteral("exec _P 1 2")), DbError);
    EXPECT_THROW(parseExecStatement(QStringLiteral("exec _P 1; drop table x")), DbError);
}

} // namespace
