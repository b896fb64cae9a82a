/*
 * Checks how filter choices become SQL, from a single value up to a whole statement. Conditions
 * and sort entries refer by display name to fields offered beforehand; ConditionValueText turns
 * one value into a literal, BuildWhere joins the conditions with AND, and BuildOrderBy joins the
 * sort entries. RewriteSQL puts such texts into a base statement, at a marker, before the outer
 * GROUP BY or ORDER BY, or at the end. Expected texts are compared character by character, so a
 * change of spacing fails too.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/FrameworkDataClasses.h"
#include "framework/data/QivError.h"

using namespace pv;
using pv::db::FieldType;

namespace {

// One call of RewriteSQL: base, where and orderBy are its arguments, noOrderBy is set on the
// dataset first, and name labels a failure.
struct RewriteCase {
    const char* name;
    QString base;
    // Holds the conditions without a leading keyword; RewriteSQL adds WHERE or AND, depending on
    // whether the outer statement already has a WHERE.
    QString where;
    // Unlike where, this text brings its own keywords, as in ORDER BY P.Nume.
    QString orderBy;
    // When true, the condition goes to the end of the base, even behind an ORDER BY or the marker.
    bool noOrderBy;
    QString expected;
};

// An OR in the base's own condition is put in brackets before the new one is joined. AND binds
// tighter than OR, so a = 1 or b = 2 AND x = 1 would let in rows with a = 1 whatever x is.
TEST(FilterRewrite, InsertsConditionsAtTheOuterStatementsPoint)
{
    // Text added behind a -- comment would become part of it, so a line break goes in first: "a =
    // 1 -- note" is followed by "\n AND x = 1". Keywords and -- inside strings, block comments or
    // subqueries do not count, and the marker is found in either letter case used here.
    const QList<RewriteCase> cases = {
        {"marker after WHERE, own ORDER BY kept after it",
         "select * from P where P.Tip = 1\n--FiLtRu--\norder by P.Nume", "UPPER(Nume)  like 'AB%' AND Activ = 1", "",
         false, "select * from P where P.Tip = 1\n AND UPPER(Nume)  like 'AB%' AND Activ = 1 --FiLtRu--\norder by P.Nume"},
        {"no marker, no WHERE", "select * from P", " x = 1", "", false, "select * from P WHERE x = 1"},
        {"GROUP BY on its own line", "select Tip, count(*) from P\ngroup by Tip", "x = 1", "", false,
         "select Tip, count(*) from P WHERE x = 1 \ngroup by Tip"},
        {"subquery with its own WHERE and GROUP BY",
         "select P.Id, (select max(D.Data) from D where D.P = P.Id group by D.P) as U from P order by P.Id", "x = 1", "",
         false,
         "select P.Id, (select max(D.Data) from D where D.P = P.Id group by D.P) as U from P WHERE x = 1  order by P.Id"},
        {"keywords inside a string", "select * from P where P.Nume <> ' group by x where order by'", "x = 1", "", false,
         "select * from P where P.Nume <> ' group by x where order by' AND x = 1"},
        {"keywords inside a comment", "select * from P -- order by later\nwhere a = 1", "x = 1", "", false,
         "select * from P -- order by later\nwhere a = 1 AND x = 1"},
        {"NoOrderBy with the marker last: the condition is not commented out",
         "select * from P where a = 1\n--filtru--", "x = 1", "", true,
         "select * from P where a = 1\n--filtru--\n AND x = 1"},
        {"NoOrderBy appends even before an own ORDER BY", "select * from P order by Id", "x = 1", "", true,
         "select * from P order by Id WHERE x = 1"},
        {"an OR of the base stays inside its own condition", "select * from P where a = 1 or b = 2\norder by Id",
         "x = 1", "", false, "select * from P where ( a = 1 or b = 2) AND x = 1 \norder by Id"},
        {"marker before the outer WHERE", "select * from P\n--filtru--\nwhere a = 1", "x = 1", "", false,
         "select * from P\n--filtru--\nwhere x = 1 AND ( a = 1)"},
        {"sort only", "select * from P", "", "ORDER BY P.Nume", false, "select * from P ORDER BY P.Nume"},
        {"sort after a trailing comment", "select * from P\n--filtru--", "x = 1", "ORDER BY P.Nume", false,
         "select * from P\n WHERE x = 1 --filtru--\nORDER BY P.Nume"},
        {"nothing chosen", "select * from P order by Id", "", "", false, "select * from P order by Id"},
        {"a line comment before the own ORDER BY", "select * from P where a = 1 -- note\norder by Id", "x = 1", "",
         false, "select * from P where a = 1 -- note\n AND x = 1 \norder by Id"},
        {"a line comment after an OR", "select * from P where a = 1 or b = 2 -- note\norder by Id", "x = 1", "",
         false, "select * from P where ( a = 1 or b = 2 -- note\n) AND x = 1 \norder by Id"},
        {"a line comment with no WHERE before GROUP BY", "select Tip from P -- every row\ngroup by Tip", "x = 1", "",
         false, "select Tip from P -- every row\n WHERE x = 1 \ngroup by Tip"},
        {"NoOrderBy after a line comment and an OR", "select * from P where a = 1 or b = 2 -- note", "x = 1", "",
         true, "select * from P where ( a = 1 or b = 2 -- note\n) AND x = 1"},
        {"a block comment holding --", "select * from P where a = 1 /* -- not to the line end */\norder by Id",
         "x = 1", "", false, "select * from P where a = 1 /* -- not to the line end */ AND x = 1 \norder by Id"},
        {"-- inside a string", "select * from P where a = '--'\norder by Id", "x = 1", "", false,
         "select * from P where a = '--' AND x = 1 \norder by Id"},
    };
    for (const RewriteCase& c : cases) {
        // A new dataset for each case, so that NoOrderBy does not carry over.
        TFilterClientDataset f;
        f.SetNoOrderBy(c.noOrderBy);
        EXPECT_EQ(f.RewriteSQL(c.base, c.where, c.orderBy), c.expected) << c.name;
    }
}

TEST(FilterRewrite, KeepsTheWholeTextAfterTheInsertionPoint)
{
    // The tail begins right at the insertion point and runs to more than 20000 characters; it must
    // come back unchanged behind the new condition.
    const QString tail = "\norder by P.Nume, '" + QString(20000, QLatin1Char('x')) + "' -- end";
    const QString base = "select * from P where a = 1" + tail;
    TFilterClientDataset f;
    const QString r = f.RewriteSQL(base, "x = 1", "");
    EXPECT_EQ(r, "select * from P where a = 1 AND x = 1 " + tail);
}

// The result is the zero-based index of the blank before the outer GROUP BY or ORDER BY, or -1
// when there is none.
TEST(FilterRewrite, InsertionPointSkipsQuotedIdentifiersAndNesting)
{
    EXPECT_EQ(FilterInsertionPoint("select \"order\" from P"), -1);
    EXPECT_EQ(FilterInsertionPoint("select * from (select * from P order by 1) Q"), -1);
    // "select * from P" takes 15 characters, then come a space and the 11 characters of the
    // comment, filling 0 to 26; 27 is the space before order.
    EXPECT_EQ(FilterInsertionPoint("select * from P /* group */ order by 1"), 27);
    EXPECT_EQ(FilterInsertionPoint("select OrderNo from P"), -1);
}

class FilterWhereTest : public ::testing::Test {
protected:
    // Offers a field and returns it, so that a test can set more on it or put it into a condition
    // built by hand.
    TFilterField* field(const QString& name, const QString& expr, FieldType t)
    {
        TFilterField* fld = f.FilterFields()->Add();
        fld->SetDisplayName(name);
        fld->SetFilterExpression(expr);
        fld->SetFilterType(t);
        return fld;
    }
    TFilterClientDataset f;
};

TEST_F(FilterWhereTest, LikeAndIntegerConditionsInListOrder)
{
    field("Nume", "Nume", FieldType::String);
    field("Activ", "Activ", FieldType::Integer);
    f.AddConditionEntry("Nume", " like ", "Nume starts with ab", "ab");
    f.AddConditionEntry("Activ", " = ", "Activ = 1", 1);
    // The typed ab becomes 'AB%': upper case because the column is compared through UPPER, and a
    // closing % for "starts with". The integer stays bare, without quotes or a cast.
    EXPECT_EQ(f.BuildWhere(), " UPPER(CAST(Nume AS VARCHAR))  like 'AB%' AND Activ = 1");
    EXPECT_FALSE(f.AddConditionEntry("Necunoscut", " = ", "x", 1));
}

TEST_F(FilterWhereTest, TemplatesNoOperandAndIsNull)
{
    // Operand and value take the place of ##, so the comparison lands inside the subquery instead
    // of after the expression.
    field("Cont", "exists (select 1 from L where L.Simbol ## and L.Doc = D.Id)", FieldType::String);
    TFilterField* fara = field("Fara cont", "D.Cont is null", FieldType::String);
    fara->SetNoOperand(true);
    field("Data", "D.Data", FieldType::DateTime);
    f.AddConditionEntry("Cont", " like ", "Cont starts with 401", "401");
    f.AddConditionEntry("Fara cont", " = ", "Fara cont", "ignored");
    f.AddConditionEntry("Data", " is null ", "Data is null", QVariant());
    EXPECT_EQ(f.BuildWhere(), "exists (select 1 from L where L.Simbol  like '401%' and L.Doc = D.Id)"
                              " AND D.Cont is null AND D.Data is null ");
    EXPECT_TRUE(f.Conditions()[1].Operand.isEmpty()); // cleared for good

    // The hook gets the field's expression and the value, and its result is used as it stands: D
    // from "D.Cont is null" plus "ignored" gives Dignored. The value is thus kept although the
    // operand was cleared.
    f.OnFilterValue = [](const QString& filter, const QString& from) -> QString { return filter.left(1) + from; };
    EXPECT_EQ(f.ConditionValueText(f.Conditions()[1]), "Dignored");
}

// The #days(...)# part compares a column that may hold a time with a whole day. For = on 3
// February 2025 it accepts from midnight up to, but not including, the next midnight, so 14:30 on
// that day matches. For the same reason <= and > use the next day, while < and >= need only the
// day itself.
TEST_F(FilterWhereTest, ADaysColumnIsComparedByWholeDays)
{
    field("Zi", "exists (select 1 from N where N.P = P.Id and #days(N.Data)#)", FieldType::DateTime);
    const QString day = "'2025-02-03 00:00:00.000'", next = "'2025-02-04 00:00:00.000'";
    const struct {
        const char* operand;
        QString condition;
    } cases[] = {
        {" = ", "(N.Data >= " + day + " and N.Data < " + next + ")"},
        {" <> ", "(N.Data < " + day + " or N.Data >= " + next + ")"},
        {" < ", "N.Data < " + day},
        {" >= ", "N.Data >= " + day},
        {" <= ", "N.Data < " + next},
        {" > ", "N.Data >= " + next},
    };
    for (const auto& c : cases) {
        // BuildWhere joins all the conditions in the list, so the one of the previous case has to
        // go.
        f.ClearConditions();
        ASSERT_TRUE(f.AddConditionEntry("Zi", c.operand, "Zi", QStringLiteral("03/02/2025")));
        EXPECT_EQ(f.BuildWhere(), "exists (select 1 from N where N.P = P.Id and " + c.condition + ")") << c.operand;
    }
    f.ClearConditions();
    f.AddConditionEntry("Zi", " = ", "Zi", QStringLiteral("nu e data"));
    // The text is accepted when it is added; the error comes only when the SQL is built.
    EXPECT_THROW(f.BuildWhere(), std::exception);
}

TEST_F(FilterWhereTest, NoRecordsWinsOverConditions)
{
    field("Nume", "Nume", FieldType::String);
    f.AddConditionEntry("Nume", " = ", "Nume = a", "a");
    f.SetNoRecords(true);
    // The false condition stands alone; the one on Nume is not joined to it.
    EXPECT_EQ(f.BuildWhere(), " 1 = 0");
}

TEST_F(FilterWhereTest, ValuesNeverBecomeSql)
{
    TFilterField* s = field("S", "S", FieldType::String);
    TFilterField* i = field("I", "I", FieldType::Integer);
    TFilterField* d = field("F", "F", FieldType::Float);
    TFilterField* t = field("D", "D", FieldType::DateTime);
    auto text = [&](TFilterField* fld, const QString& op, const QVariant& v) {
        return f.ConditionValueText(TFilterFieldResult{fld, op, v, QString()});
    };
    EXPECT_EQ(text(s, " = ", "O'Brien"), "'O''BRIEN'");
    EXPECT_EQ(text(s, " like ", "x' or '1'='1"), "'X'' OR ''1''=''1%'");
    // "starts with" takes the typed text literally.
    EXPECT_EQ(text(s, " like ", "50%_a\\"), "'50\\%\\_A\\\\%' ESCAPE '\\'");
    EXPECT_EQ(text(i, " = ", " 42 "), "42");
    EXPECT_EQ(text(d, " > ", "12,5"), "12.5");
    // A negative number stays one operand after a "-" or "+" of a template
    // ("V -" then "-5" would open a comment on PostgreSQL).
    EXPECT_EQ(text(i, " = ", "-5"), "(-5)");
    EXPECT_EQ(text(d, " = ", "-2,5"), "(-2.5)");
    EXPECT_EQ(text(t, " >= ", QDate(2024, 1, 5)), "'2024-01-05 00:00:00.000'");
    EXPECT_EQ(text(t, " >= ", "05/01/2024"), "'2024-01-05 00:00:00.000'");
    EXPECT_EQ(text(t, " >= ", "45296"), "'2024-01-05 00:00:00.000'"); // day number of the filter files
    // The whole text has to be a number; it is not cut down to its leading 1.
    EXPECT_THROW(text(i, " = ", "1 or 1=1"), EQivException);
    EXPECT_THROW(text(d, " = ", "1; drop table P"), EQivException);
    EXPECT_THROW(text(t, " = ", "2024-01-01' or '1'='1"), EQivException);
}

TEST(FilterOrder, DirectionsAndToggle)
{
    TFilterClientDataset f;
    for (const char* n : {"A", "B", "C"}) {
        TOrderField* o = f.OrderFields()->Add();
        o->SetDisplayName(n);
        o->SetOrderExpression(QStringLiteral("T.%1").arg(QLatin1String(n)));
    }
    EXPECT_EQ(f.BuildOrderBy(), "");
    for (const char* n : {"A", "B", "C"})
        EXPECT_TRUE(f.AddOrder(n));
    f.ToggleOrder(1);
    EXPECT_EQ(f.Orders()[1].Text, "B (desc)");
    EXPECT_EQ(f.BuildOrderBy(), "ORDER BY T.A , T.B desc  , T.C");
    f.ToggleOrder(1);
    EXPECT_EQ(f.BuildOrderBy(), "ORDER BY T.A , T.B , T.C");
}

} // namespace

#include "framework/data/ClassRegistry.h"

namespace {

TEST(FilterClasses, ItemClassesAreCreatableByName)
{
    pv::RegisterFrameworkDataClasses();
    QObject owner;
    auto* o = qobject_cast<pv::TOrderField*>(pv::CreateByClassName("TOrderField", &owner, "lipsa"));
    // This also catches an object of the wrong class, since qobject_cast returns null for it.
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->parent(), &owner);
    EXPECT_TRUE(pv::IsClassRegistered("TFilterField"));
}

} // namespace
