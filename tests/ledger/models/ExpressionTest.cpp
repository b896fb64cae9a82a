// The expression language of templates and models, without a database: a
// table of expressions over a few rows and what they give, and what is
// refused.
#include <gtest/gtest.h>

#include "ledger/database/PostingExpression.h"
#include "platform/db/DbTypes.h"

using namespace pv;
using namespace pv::ledger;

namespace {

const RowSchema schema({QStringLiteral("Valoare"), QStringLiteral("Cont"), QStringLiteral("Nimic")});
const QList<Row> rows = {{10.5, QStringLiteral("01"), QVariant()}, {20, QStringLiteral("02"), QVariant()},
                         {0.25, QStringLiteral("01"), QVariant()}};

QString onFirst(const QString& text)
{
    return valueText(PostingExpression::compile(text, schema).evaluate(rows[0]));
}

QString overAll(const QString& text)
{
    QVector<const Row*> group;
    for (const Row& r : rows)
        group << &r;
    return valueText(PostingExpression::compile(text, schema).evaluate(group));
}

TEST(PostingExpressionTest, ValuesOfARow)
{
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
    EXPECT_EQ(overAll(QStringLiteral("sum(Valoare)")), QStringLiteral("30.75"));
    EXPECT_EQ(overAll(QStringLiteral("count(*)")), QStringLiteral("3"));
    EXPECT_EQ(overAll(QStringLiteral("max(Cont) + ':' + min(Cont)")), QStringLiteral("02:01"));
    EXPECT_EQ(overAll(QStringLiteral("sum(case when Cont = '01' then Valoare else 0 end)")), QStringLiteral("10.75"));
    EXPECT_EQ(overAll(QStringLiteral("sum(Nimic)")), QString());
    const auto e = PostingExpression::compile(QStringLiteral("Cont + sum(Valoare)"), schema);
    EXPECT_TRUE(e.hasAggregate());
    EXPECT_EQ(e.plainColumns(), QList<int>{1});
}

TEST(PostingExpressionTest, WhatIsNotAnExpressionIsRefused)
{
    for (const char* text : {"Pret", "Valoare;", "select 1", "(select Valoare)", "exec x", "Valoare -- x",
                             "sum(sum(Valoare))", "'open", "VA{fara punct}", "f(Valoare)", "Valoare +"})
        EXPECT_THROW(PostingExpression::compile(QLatin1String(text), schema), db::DbError) << text;
    EXPECT_THROW(onFirst(QStringLiteral("Valoare / 0")), db::DbError);
    EXPECT_THROW(onFirst(QStringLiteral("VA{Numar._vw_C_Contare_D_Document}")), db::DbError);
}

} // namespace
