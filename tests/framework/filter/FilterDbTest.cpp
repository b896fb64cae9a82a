/*
 * Runs the list filter against real tables. Conditions and sort entries given to a
 * TFilterClientDataset are worked into the SELECT of the TQivClientDataSet it is attached to; the
 * tests then reopen that dataset and compare the ids the server returns. A changed condition shows
 * only after such a reopen. Other tests reach the same path through the filter dialog, through the
 * question asked on opening, or through query parameters that leave the SELECT alone.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "framework/data/FFilterClientDataSetForm.h"
#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::db::FieldType;

namespace {

// Gives each test two small tables, a dataset over them and a filter offering three fields. The
// dataset and the filters are children of owner, so they are deleted with it and the tests need no
// cleanup of their own.
class FilterDbTest : public pv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        connection().executeDirect("create table FP (Id integer primary key, Nume varchar(40), Data timestamp, "
                                   "Activ integer)");
        connection().executeDirect("create table FD (Id integer primary key, P integer, Suma integer)");
        // Rows 1 and 2 share a day but not a time, row 4 lies one minute before 2024, and two
        // names hold an apostrophe and SQL words. Each of these is needed by a test below.
        const struct { int id; const char* nume; QDateTime data; int activ; } rows[] = {
            {1, "O'Brien", QDateTime(QDate(2024, 1, 5), QTime(0, 0)), 1},
            {2, "Abel", QDateTime(QDate(2024, 1, 5), QTime(15, 30)), 1},
            {3, "Abc order by", QDateTime(QDate(2024, 2, 1), QTime(0, 0)), 0},
            {4, "Zeta", QDateTime(QDate(2023, 12, 31), QTime(23, 59)), 1},
        };
        for (const auto& r : rows)
            connection().execute("insert into FP (Id, Nume, Data, Activ) values (:Id, :Nume, :Data, :Activ)",
                                 db::params({{"Id", r.id}, {"Nume", QString::fromUtf8(r.nume)}, {"Data", r.data},
                                             {"Activ", r.activ}}));
        // Details 1 and 2 belong to P 1 and total 30, details 3 and 4 to P 2 and total 70. Rows 3
        // and 4 of FP have none, so their Total is null.
        for (int i = 1; i <= 4; ++i)
            connection().execute("insert into FD (Id, P, Suma) values (:Id, :P, :S)",
                                 db::params({{"Id", i}, {"P", i <= 2 ? 1 : 2}, {"S", i * 10}}));

        d = new TQivClientDataSet(&owner);
        d->Set_Connection(&connection());
        // The subselect has a where and a group by of its own, which must not be taken for those
        // of the outer select. The --filtru-- line stands where the outer condition belongs.
        d->Set_SQL({"select P.Id, P.Nume,", "  (select sum(D.Suma) from FD D where D.P = P.Id group by D.P) as Total",
                    "from FP P", "--filtru--", "order by P.Id"});
        f = new TFilterClientDataset(&owner);
        f->SetClientDataSet(d);
        const struct { const char* name; const char* expr; FieldType type; } fields[] = {
            {"Nume", "P.Nume", FieldType::String},
            {"Data", "P.Data", FieldType::DateTime},
            {"Activ", "P.Activ", FieldType::Integer},
        };
        for (const auto& x : fields) {
            TFilterField* fld = f->FilterFields()->Add();
            fld->SetDisplayName(x.name);
            fld->SetFilterExpression(x.expr);
            fld->SetFilterType(x.type);
        }
        // This only offers the order; nothing is sorted by it until AddOrder is called with its
        // display name.
        TOrderField* o = f->OrderFields()->Add();
        o->SetDisplayName("Nume");
        o->SetOrderExpression("P.Nume");
    }

    // The ids the dataset shows after a reopen.
    QList<int> ids()
    {
        // The condition works on the server, so an open dataset has to run its query again. The
        // ids keep the order in which the rows arrive, which lets the same helper check sorting.
        d->close();
        d->open();
        QList<int> r;
        for (d->first(); !d->eof(); d->next())
            r << d->fieldByName("Id")->value().toInt();
        return r;
    }

    QObject owner;
    TQivClientDataSet* d = nullptr;
    TFilterClientDataset* f = nullptr;
};

TEST_P(FilterDbTest, ConditionsFilterOnTheServer)
{
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4}));
    EXPECT_FALSE(f->CommandTextChanged());

    // The third argument is the text shown to the user, the fourth the value compared. "ab" finds
    // Abel and Abc order by: like matches the beginning, in any case.
    f->AddCondition("Nume", " like ", "ab", "ab");
    EXPECT_TRUE(f->CommandTextChanged());
    EXPECT_EQ(ids(), (QList<int>{2, 3}));
    // Conditions are joined with "and": of rows 2 and 3 only row 2 is active.
    f->AddCondition("Activ", " = ", "1", "1");
    EXPECT_EQ(ids(), (QList<int>{2}));
    EXPECT_EQ(f->GetFilterText(), "Nume like ab\nActiv = 1");

    f->ClearConditions();
    f->AddCondition("Nume", " = ", "O'Brien", "o'brien");
    EXPECT_EQ(ids(), (QList<int>{1}));

    // This overrides the condition on the name, both in the rows returned and in the text shown.
    f->SetNoRecords(true);
    EXPECT_EQ(ids(), QList<int>{});
    EXPECT_EQ(f->GetFilterText(), "Fara inregistrari");
    f->SetNoRecords(false);
    f->ClearConditions();
    f->Apply();
    EXPECT_FALSE(f->CommandTextChanged());
}

TEST_P(FilterDbTest, InjectedValuesMatchTheirTextOnly)
{
    // The quotes belong to the value, so the whole text is compared with the names and none is
    // equal. Were the "or" read as SQL, all four rows would come back.
    f->AddCondition("Nume", " = ", "", "x' or '1'='1");
    EXPECT_EQ(ids(), QList<int>{});
    f->ClearConditions();
    f->AddCondition("Nume", " like ", "", "abc order by");
    EXPECT_EQ(ids(), QList<int>{3});
    f->ClearConditions();
    // An integer field refuses text that is not a number as soon as the condition is added, before
    // any query runs. The count after it confirms that the table still has its four rows.
    EXPECT_THROW(f->AddCondition("Activ", " = ", "", "1); delete from FP where (1=1"), EQivException);
    EXPECT_EQ(connection().select("select count(*) from FP").rows[0][0].toInt(), 4);
}

TEST_P(FilterDbTest, DatesCompareAsDates)
{
    // The value stands for midnight at the start of 5 January. Row 1 is equal to it, while row 2
    // at 15:30 counts as later, so it appears under > but not under = or <=.
    struct { const char* op; QList<int> expected; } cases[] = {
        {" >= ", {1, 2, 3}}, {" < ", {4}}, {" = ", {1}}, {" > ", {2, 3}}, {" <= ", {1, 4}},
    };
    for (const auto& c : cases) {
        f->ClearConditions();
        f->AddCondition("Data", QString::fromLatin1(c.op), "05/01/2024", QDate(2024, 1, 5));
        EXPECT_EQ(ids(), c.expected) << c.op;
    }
    // The same day as typed text and as a day number of a filter file.
    for (const QVariant& v : {QVariant("05/01/2024"), QVariant("45296")}) {
        // The typed text is read day first, and 45296 is the same 5 January 2024 counted in days
        // from 30 December 1899.
        f->ClearConditions();
        f->AddCondition("Data", " = ", "", v);
        EXPECT_EQ(ids(), (QList<int>{1})) << v.toString().toStdString();
    }
}

TEST_P(FilterDbTest, SortEntriesGoAfterTheOwnOrder)
{
    // A list offered with sort fields should not carry an ORDER BY of its own.
    d->Set_SQL({"select P.Id, P.Nume from FP P", "--filtru--"});
    auto* g = new TFilterClientDataset(&owner);
    g->SetClientDataSet(d);
    TOrderField* o = g->OrderFields()->Add();
    o->SetDisplayName("Nume");
    o->SetOrderExpression("P.Nume");
    ASSERT_TRUE(g->AddOrder("Nume"));
    // Turns the entry to descending. The active names then come as Zeta, O'Brien, Abel, which are
    // the ids 4, 1, 2.
    g->ToggleOrder(0);
    TFilterField* act = g->FilterFields()->Add();
    act->SetDisplayName("Activ");
    act->SetFilterExpression("P.Activ");
    act->SetFilterType(FieldType::Integer);
    g->AddCondition("Activ", " = ", "1", 1);
    EXPECT_EQ(ids(), (QList<int>{4, 1, 2}));
}

TEST_P(FilterDbTest, CommentsOfTheBaseSelectNeverHoldTheCondition)
{
    // A condition added behind a line comment would be lost, and one added to a bare "or" would
    // bind to its last part only: the second case would then return row 1 as well. Two dashes
    // inside a block comment or a quoted text do not start a comment. In the sorted case Abc comes
    // before Abel, hence 3, 2.
    const struct { QStringList sql; bool sorted; QList<int> expected; } cases[] = {
        {{"select P.Id, P.Nume from FP P where P.Activ = 1 -- active only", "order by P.Id"}, false, {2}},
        {{"select P.Id, P.Nume from FP P where P.Id = 1 or P.Id = 2 -- the first two", "order by P.Id"}, false, {2}},
        {{"select P.Id, P.Nume from FP P /* no where -- here */", "order by P.Id"}, false, {2, 3}},
        {{"select P.Id, P.Nume from FP P where P.Nume <> '--' -- not a comment, then one", "order by P.Id"}, false,
         {2, 3}},
        {{"select P.Id, P.Nume from FP P where P.Activ = 0 or P.Activ = 1 -- all"}, true, {3, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.join(QLatin1Char('\n')).toStdString());
        d->Set_SQL(c.sql);
        auto* g = new TFilterClientDataset(&owner);
        g->SetClientDataSet(d);
        // Copies the definition from the fixture's filter, so each new filter searches the same
        // expression.
        g->FilterFields()->Add()->Assign(*f->FilterFields()->Find("Nume"));
        g->OrderFields()->Add()->SetDisplayName("Nume");
        g->OrderFields()->Items(0)->SetOrderExpression("P.Nume");
        if (c.sorted)
            g->AddOrder("Nume");
        g->AddCondition("Nume", " like ", "ab", "ab");
        EXPECT_EQ(ids(), c.expected) << d->commandText().toStdString();
    }
}

TEST_P(FilterDbTest, TextConditionsIgnoreCaseTakeValuesLiterallyAndReadAnyExpressionAsText)
{
    // Percent, underscore and backslash are special to like. Taken literally, "50%" finds only row
    // 5 and not 50abc, and "a\" finds row 7 but not axb.
    const struct { int id; const char* nume; } more[] = {{5, "50%_x"}, {6, "50abc"}, {7, "a\\b"}, {8, "axb"}};
    for (const auto& r : more)
        connection().execute("insert into FP (Id, Nume, Activ) values (:Id, :Nume, 1)",
                             db::params({{"Id", r.id}, {"Nume", QString::fromUtf8(r.nume)}}));
    // Offered as text, though the expressions are numbers.
    for (const auto& x : {std::pair{"Cod", "P.Id"}, std::pair{"Cod calculat", "P.Id * 10 + P.Activ"}}) {
        // The second expression gives 2 * 10 + 1 = 21 for row 2 and 3 * 10 + 0 = 30 for row 3, and
        // both are searched as text.
        TFilterField* fld = f->FilterFields()->Add();
        fld->SetDisplayName(x.first);
        fld->SetFilterExpression(x.second);
        fld->SetFilterType(FieldType::String);
    }
    const struct { const char* field; const char* op; const char* value; QList<int> expected; } cases[] = {
        {"Nume", " = ", "ABEL", {2}},
        {"Nume", " like ", "o'b", {1}},
        {"Nume", " like ", "50%", {5}},
        {"Nume", " like ", "50%_", {5}},
        {"Nume", " like ", "a\\", {7}},
        {"Cod", " like ", "3", {3}},
        {"Cod", " = ", "4", {4}},
        {"Cod calculat", " like ", "21", {2}},
        {"Cod calculat", " = ", "30", {3}},
    };
    for (const auto& c : cases) {
        f->ClearConditions();
        f->AddCondition(c.field, QString::fromLatin1(c.op), "", QString::fromUtf8(c.value));
        EXPECT_EQ(ids(), c.expected) << c.field << c.op << c.value << " " << d->commandText().toStdString();
    }
}

// Names are typed in whatever case comes to hand, Romanian letters too: the
// filter dialog's text finds them on both engines in any case they were
// stored, while a different letter (s without its comma) is not found.
TEST_P(FilterDbTest, TypedTextFindsRomanianLettersInEveryCase)
{
    const struct { int id; const char* nume; } more[] = {
        {11, "ȘTEFAN ION"}, {12, "Ștefan Ana"}, {13, "ștefan"}, {14, "Stefan"}, {15, "ȚĂRANU Îon"}, {16, "țăranu"},
        {17, "Â-ȚĂ"},
    };
    for (const auto& r : more)
        connection().execute("insert into FP (Id, Nume, Activ) values (:Id, :Nume, 1)",
                             db::params({{"Id", r.id}, {"Nume", QString::fromUtf8(r.nume)}}));
    TFFilterClientDataSetForm form(f);
    form.show();
    QListWidget* fields = form.FilterFieldList();
    const QList<QListWidgetItem*> nume = fields->findItems("Nume", Qt::MatchExactly);
    ASSERT_EQ(nume.size(), 1);
    // The field is chosen with a real click in the list, because the dialog builds the condition
    // from the selected entry.
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(nume[0]).center());
    ASSERT_TRUE(nume[0]->isSelected());
    auto* add = form.findChild<QPushButton*>("AddFilter");
    ASSERT_NE(add, nullptr);
    // The first two cases give the same rows whatever the case typed. Plain "stefan" finds only
    // row 14, and the added "î" narrows the two matching names to row 15.
    const struct { const char* op; const char* typed; QList<int> expected; } cases[] = {
        {"starts with", "ștefan", {11, 12, 13}},
        {"starts with", "ȘTEFAN", {11, 12, 13}},
        {"starts with", "ȚĂRANU", {15, 16}},
        {"starts with", "țăranu î", {15}},
        {"=", "â-ță", {17}},
        {"starts with", "stefan", {14}},
        {"starts with", "AB", {2, 3}},
        {"=", "zeta", {4}},
    };
    for (const auto& c : cases) {
        f->ClearConditions();
        ASSERT_TRUE(pv::test::Pick(&form, "Operand", QString::fromUtf8(c.op)));
        // Keys are added to what the box already holds, so the previous case's text must go first.
        form.ValueEdit()->clear();
        // A key press per letter carrying its text, as a Romanian keyboard
        // layout sends it (QTest::keyClicks maps Latin-1 letters only).
        for (const QChar ch : QString::fromUtf8(c.typed))
            QTest::sendKeyEvent(QTest::Click, form.ValueEdit(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
        ASSERT_EQ(form.ValueEdit()->text(), QString::fromUtf8(c.typed));
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_EQ(f->Conditions().size(), 1);
        f->Apply(); // what "Filter" on the dialog leads to when the list opens
        EXPECT_EQ(ids(), c.expected) << c.op << " " << c.typed << " " << d->commandText().toStdString();
    }
}

TEST_P(FilterDbTest, ActiveAsksOnOpenAndACancelLeavesTheListClosed)
{
    int asked = 0;
    bool answer = false;
    // The handler returns the current value of answer, so the test can cancel the first opening
    // and accept the second. A false answer ends open() with EAbort.
    f->OnExecute = [&] {
        ++asked;
        return answer;
    };
    f->SetActive(true);
    EXPECT_THROW(d->open(), EAbort);
    EXPECT_FALSE(d->isActive());
    answer = true;
    f->AddConditionEntry("Activ", " = ", "Activ = 0", 0);
    d->open();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(d->recordCount(), 1);
    d->close();
    // Once inactive the filter no longer asks, so the count stays at 2, yet the reopened list
    // still shows only row 3.
    f->SetActive(false);
    d->open();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(d->recordCount(), 1); // the filter in force stays
}

TEST_P(FilterDbTest, EmptyFilterWarningAndParameters)
{
    QStringList seen;
    MessageButton reply = MessageButton::No;
    // Stands in for the message box, keeps its text and answers No. The hook ends with its scope.
    ScopedMessageHook hook([&](const MessageRequest& m) {
        seen << m.text;
        return reply;
    });
    f->SetWarnIfNotFiltered(true);
    EXPECT_THROW(f->Apply(), EAbort);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0], "Nu ati introdus nici o filtrare!\rDoriti sa continuati");
    // The refusal came before any command was written, so the dataset has no filtered text left
    // over.
    EXPECT_TRUE(d->commandText().isEmpty());

    // UseParam: the texts go to the parameters, the SELECT stays.
    d->Set_SQL({"select Id from FP where :Filter = :Filter and :Order = :Order"});
    auto* g = new TFilterClientDataset(&owner);
    g->SetClientDataSet(d);
    g->SetUseParam(true);
    TFilterField* act = g->FilterFields()->Add();
    act->SetDisplayName("Activ");
    act->SetFilterExpression("P.Activ");
    act->SetFilterType(FieldType::Integer);
    // Creates the Filter and Order parameters from the SELECT. It has to run before AddCondition,
    // which writes its text into them at once, without a call to Apply.
    d->fetchParams();
    g->AddCondition("Activ", " = ", "1", 1);
    EXPECT_EQ(d->params().byName("Filter").value.toString(), "P.Activ = 1");
    EXPECT_EQ(d->params().byName("Order").value.toString(), "");
    EXPECT_FALSE(g->CommandTextChanged());
}

// TEST_P bodies run only when they are instantiated, so this line is what sets all the tests above
// going.
PV_INSTANTIATE_DB_TEST(FilterDbTest);

} // namespace
