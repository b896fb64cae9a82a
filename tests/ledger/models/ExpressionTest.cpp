// The expression language of templates and models, without a database: a
// table of expressions over a few rows and what they give, and what is
// refused.
#include <gtest/gtest.h>

#include "ledger/database/PostingExpression.h"
#include "platform/db/DbTypes.h"

using namespace pv;
using namespace pv::ledger;

namespace {

// Values in a Row follow the order of these names: Valoare is column 0, Cont 1 and Nimic 2. Nimic
// is null in all the rows, which gives the tests a null operand.
const RowSchema schema({QStringLiteral("Valoare"), QStringLiteral("Cont"), QStringLiteral("Nimic")});
const QList<Row> rows = {{10.5, QStringLiteral("01"), QVariant()}, {20, QStringLiteral("02"), QVariant()},
                         {0.25, QStringLiteral("01"), QVariant()}};

// Compiles and evaluates in one go against the first row, where Valoare is 10.5 and Cont is '01';
// an error from either step reaches the caller.
QString onFirst(const QString& text)
{
    return valueText(PostingExpression::compile(text, schema).evaluate(rows[0]));
}

// The group holds pointers into the constant rows above, so no row is copied and the pointers stay
// valid during evaluation.
QString overAll(const QString& text)
{
    QVector<const Row*> group;
    for (const Row& r : rows)
        group << &r;
    return valueText(PostingExpression::compile(text, schema).evaluate(group));
}

TEST(PostingExpressionTest, ValuesOfARow)
{
    // Expected results are worked out from the first row: 10.5 * 2 + 1 is 22, and 10.5 / 3 is 3.5.
    // A null operand makes the whole sum null, shown as empty text, while coalesce skips it. In
    // the "not" case, 10.5 < 5 is false, so the negation lets the branch give 1.
    const QList<std::pair<const char*, const char*>> cases = {
        {"Valoare * 2 + 1", "22"},
        {"'4111.' + Cont", "4111.01"},
        {"'4111' || '.' || Cont", "4111.01"},
        {"Valoare + Nimic", ""},
        {"coalesce(Nimic, Valoare)", "10.5"},
        {"case when Valoare > 10 then 'mare' else 'mic' end", "mare"},
        {"case when Nimic is null and not Valoare < 5 then 1 end", "1"},
        {"round(Valoare / 3, 2)", "3.5"},
        {"left(upper('abc'), 2) + right('xyz', 1)", "ABz"},
        {"'O''Neil'", "O'Neil"},
        {"[Valoare] - -1", "11.5"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(onFirst(QLatin1String(c.first)), QLatin1String(c.second)) << c.first;
}

TEST(PostingExpressionTest, AggregatesRunOverTheGroup)
{
    // 10.5 + 20 + 0.25 over the three rows.
    EXPECT_EQ(overAll(QStringLiteral("sum(Valoare)")), QStringLiteral("30.75"));
    EXPECT_EQ(overAll(QStringLiteral("count(*)")), QStringLiteral("3"));
    EXPECT_EQ(overAll(QStringLiteral("max(Cont) + ':' + min(Cont)")), QStringLiteral("02:01"));
    // Only the first and third rows have Cont '01', so the sum is 10.5 + 0.25.
    EXPECT_EQ(overAll(QStringLiteral("sum(case when Cont = '01' then Valoare else 0 end)")), QStringLiteral("10.75"));
    // A sum over nothing but nulls is null, hence empty text and not "0".
    EXPECT_EQ(overAll(QStringLiteral("sum(Nimic)")), QString());
    const auto e = PostingExpression::compile(QStringLiteral("Cont + sum(Valoare)"), schema);
    EXPECT_TRUE(e.hasAggregate());
    // Only columns used outside an aggregate are listed, by schema position: Cont is 1, while
    // Valoare appears just inside sum.
    EXPECT_EQ(e.plainColumns(), QList<int>{1});
}

TEST(PostingExpressionTest, WhatIsNotAnExpressionIsRefused)
{
    // These must fail while compiling, before any row is involved.
    for (const char* text : {"Pret", "Valoare;", "select 1", "(select Valoare)", "exec x", "Valoare -- x",
                             "sum(sum(Valoare))", "'open", "VA{fara punct}", "f(Valoare)", "Valoare +"})
        EXPECT_THROW(PostingExpression::compile(QLatin1String(text), schema), db::DbError) << text;
    // These two go through onFirst, so the test accepts the error from compiling or from
    // evaluating.
    EXPECT_THROW(onFirst(QStringLiteral("Valoare / 0")), db::DbError);
    EXPECT_THROW(onFirst(QStringLiteral("VA{Numar._vw_C_Contare_D_Document}")), db::DbError);
}

// Nesting is bounded: deep enough for any rule, refused with a message
// beyond (thousands of "(" or "not" overflowed the stack before).
TEST(PostingExpressionTest, NestingBeyondTheLimitIsRefusedWithAMessage)
{
    // Puts n openers before the inner text and n closers after it: n = 2 with parentheses gives
    // "((Valoare))". Prefix operators such as "not " pass an empty closer, which skips the second
    // loop.
    const auto nested = [](int n, const QString& open, const QString& inner, const QString& close) {
        QString text;
        for (int i = 0; i < n; ++i)
            text += open;
        text += inner;
        for (int i = 0; i < n && !close.isEmpty(); ++i)
            text += close;
        return text;
    };
    // Deep, still allowed: the value comes out.
    EXPECT_EQ(onFirst(nested(90, QStringLiteral("("), QStringLiteral("Valoare"), QStringLiteral(")"))), QStringLiteral("10.5"));
    // An even number of negations leaves 1 = 1 true; an odd count would flip the expected value.
    EXPECT_EQ(onFirst(nested(90, QStringLiteral("not "), QStringLiteral("1 = 1"), QString())), QStringLiteral("true"));
    // A long flat chain is accepted too: 10.5 plus 500 ones is 510.5. The chains of 100000 below
    // are refused.
    EXPECT_EQ(onFirst(QStringLiteral("Valoare") + QStringLiteral(" + 1").repeated(500)), QStringLiteral("510.5"));
    const QString hostile[] = {
        nested(5000, QStringLiteral("("), QStringLiteral("Valoare"), QStringLiteral(")")),
        nested(200000, QStringLiteral("("), QString(), QString()),
        nested(100000, QStringLiteral("not "), QStringLiteral("1 = 1"), QString()),
        nested(100000, QStringLiteral("-"), QStringLiteral("1"), QString()),
        nested(5000, QStringLiteral("coalesce("), QStringLiteral("Valoare"), QStringLiteral(")")),
        nested(5000, QStringLiteral("case when 1 = 1 then "), QStringLiteral("1"), QStringLiteral(" end")),
        QStringLiteral("1") + QStringLiteral(" + 1").repeated(100000),
        QStringLiteral("1 = 1") + QStringLiteral(" and 1 = 1").repeated(100000),
    };
    // Caught by hand because the message is checked as well as the type: it has to mention the
    // levels and stay under 400 characters, however long the refused text is.
    for (const QString& text : hostile) {
        try {
            PostingExpression::compile(text, schema);
            ADD_FAILURE() << "accepted " << text.left(40).toStdString();
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("niveluri"))) << e.message().left(300).toStdString();
            EXPECT_LT(e.message().size(), 400) << "the message shows the start of the text only";
        }
    }
}

} // namespace
