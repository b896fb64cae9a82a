// The report-view browser, through its controls.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QFontMetrics>
#include <QTableWidget>

#include "framework/data/FilterOrderDialog.h"
#include "framework/data/MessageHook.h"
#include "reports/tools/FFRapoarteFixe.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace {

// Drives the report-view screen against a live database and reads the results back from its grid.
// The fixture creates one table and five views, three of which have names the screen offers, and
// hooks the filter dialog so that pressing btnExecuta never waits for a user. A test picks a view
// in cbViews, presses btnExecuta and compares the rows, while btnReciteste repeats the last run.
// The closing test needs no database: it checks the mapping of type names to filter kinds that the
// filter test relies on.
class ReportViewBrowserTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        con.execute(QStringLiteral("create table rap_date (nume varchar(300), cant integer)"));
        // The 200-character name is far wider than a column may grow, so the first test can
        // measure the width limit.
        con.execute(QStringLiteral("insert into rap_date values ('scurt', 1), ('") + QString(200, QLatin1Char('x')) +
                    QStringLiteral("', 2)"));
        // "_" in the pattern stands for any one character: xvw_rap_ matches too.
        con.execute(QStringLiteral("create view _vw_rap_stoc as select nume, cant from rap_date"));
        con.execute(QStringLiteral("create view xvw_rap_alfa as select cant from rap_date where cant > 1"));
        // Created after _vw_rap_stoc yet expected before it, so the offered list has to be sorted
        // by name, not by creation.
        con.execute(QStringLiteral("create view _vw_rap_b as select cant from rap_date"));
        // Not offered: the pattern needs one character before "vw_rap_", and here there is none.
        con.execute(QStringLiteral("create view vw_rap_nu as select cant from rap_date"));
        con.execute(QStringLiteral("create view _vw_alt as select cant from rap_date"));
        // "Executa" asks the view's filter: taken as it is unless a test
        // answers it otherwise.
        pv::TFilterOrderDialog::ShowHook = [this](pv::TFilterOrderDialog& d) { return answer ? answer(d) : int(QDialog::Accepted); };
    }
    void TearDown() override
    {
        // The hook is static and its lambda holds this fixture's pointer. Left set, it would
        // outlive the fixture and be called on a destroyed object.
        pv::TFilterOrderDialog::ShowHook = nullptr;
        ScreenTest::TearDown();
    }
    // Read at each showing of the dialog, so a test can change it between two clicks. Empty means
    // the filter is accepted unchanged.
    std::function<int(pv::TFilterOrderDialog&)> answer;
};

// Gives each row as its cell texts joined by "|", for example "scurt|1". A cell without an item
// counts as empty text, so the number of parts stays equal to the number of columns.
QStringList gridRows(QTableWidget* g)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->columnCount(); ++c)
            cells << (g->item(r, c) ? g->item(r, c)->text() : QString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

TEST_P(ReportViewBrowserTest, OffersTheReportViewsAndShowsTheChosenOnesRows)
{
    auto* f = openScreen<pv::reports::TFFRapoarteFixe>(QStringLiteral("acRapoarteFixe"));
    ASSERT_NE(f, nullptr);
    QStringList offered;
    for (int i = 0; i < f->cbViews->count(); ++i)
        offered << f->cbViews->itemText(i);
    EXPECT_EQ(offered, (QStringList{"_vw_rap_b", "_vw_rap_stoc", "xvw_rap_alfa"}));

    pv::test::Click(f, "btnReciteste");   // nothing run yet: nothing happens
    EXPECT_EQ(f->grdMaster->rowCount(), 0);

    ASSERT_TRUE(pv::test::Pick(f, "cbViews", QStringLiteral("_vw_rap_stoc")));
    pv::test::Click(f, "btnExecuta");
    const QString wide(200, QLatin1Char('x'));
    // The cell keeps all 200 characters; only the column's width is limited.
    EXPECT_EQ(gridRows(f->grdMaster), (QStringList{"scurt|1", wide + "|2"}));
    // The limit is 50 average characters: with an average of 7 pixels it is 350, while 200 letters
    // would need roughly four times that. The lower bound of half the limit shows that the column
    // did widen for its content.
    const int cap = QFontMetrics(f->grdMaster->font()).averageCharWidth() * 50;
    EXPECT_LE(f->grdMaster->columnWidth(0), cap);
    EXPECT_GT(f->grdMaster->columnWidth(0), cap / 2);

    // Rows added since are shown after "Reciteste".
    programConnection().execute(QStringLiteral("insert into rap_date values ('nou', 3)"));
    pv::test::Click(f, "btnReciteste");
    EXPECT_EQ(f->grdMaster->rowCount(), 3);
    EXPECT_TRUE(gridRows(f->grdMaster).contains(QStringLiteral("nou|3")));
}

TEST_P(ReportViewBrowserTest, AViewThatCannotBeReadIsReportedAndTheWindowStays)
{
    auto* f = openScreen<pv::reports::TFFRapoarteFixe>(QStringLiteral("acRapoarteFixe"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbViews", QStringLiteral("_vw_rap_b")));
    // Dropped only after it was picked, so the combo box still holds a name that the database no
    // longer knows.
    programConnection().execute(QStringLiteral("drop view _vw_rap_b"));
    QStringList shown;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& r) {
        shown << r.text;
        return pv::MessageButton::Ok;
    });
    pv::test::Click(f, "btnExecuta");
    // Must stop the test on failure, because first() on an empty list is not allowed.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("_vw_rap_b"), Qt::CaseInsensitive)) << shown.first().toStdString();
    EXPECT_TRUE(mainForm().ChildWindows().contains(f));
    EXPECT_EQ(f->grdMaster->rowCount(), 0);
}

TEST_P(ReportViewBrowserTest, TheFilterOffersEveryColumnByItsKindAndStaysForReciteste)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("create table rap_tipuri (nume varchar(40), cant integer, pret numeric(19,4), "
                               "data timestamp(3), cod uuid)"));
    // The doubled quote is SQL's escape, so the stored name is alfa's. The columns data and cod
    // stay null in every row.
    con.execute(QStringLiteral("insert into rap_tipuri (nume, cant, pret) values ('Alfa', 1, 2.5), ('beta', 5, 10), "
                               "('alfa''s', 7, 1)"));
    con.execute(QStringLiteral("create view _vw_rap_tipuri as select nume, cant, pret, data, cod from rap_tipuri"));
    // Each engine names the view's column types its own way; the kinds agree.
    QList<std::optional<pv::db::FieldType>> kinds;
    for (const auto& [column, type] : pv::reports::ReportViewColumns(con, QStringLiteral("_vw_rap_tipuri")))
        kinds << pv::reports::ViewColumnFilterType(type);
    EXPECT_EQ(kinds, (QList<std::optional<pv::db::FieldType>>{pv::db::FieldType::String, pv::db::FieldType::Integer,
                                                              pv::db::FieldType::Float, pv::db::FieldType::DateTime,
                                                              std::nullopt}));
    auto* f = openScreen<pv::reports::TFFRapoarteFixe>(QStringLiteral("acRapoarteFixe"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbViews", QStringLiteral("_vw_rap_tipuri")));

    // Cancelling the filter shows nothing.
    answer = [](pv::TFilterOrderDialog&) { return int(QDialog::Rejected); };
    pv::test::Click(f, "btnExecuta");
    EXPECT_EQ(f->grdMaster->rowCount(), 0);

    QStringList offered;
    answer = [&](pv::TFilterOrderDialog& d) {
        d.show(); // as its exec shows it
        for (int i = 0; i < d.FilterFieldList()->count(); ++i)
            offered << d.FilterFieldList()->item(i)->text();
        // Names starting with "alfa" in any case, quote included as a value.
        pv::test::PickIn(d.OperandBox(), QStringLiteral("starts with"), Qt::MatchExactly);
        // List entries follow the view's column order: 0 is nume and 1 is cant.
        EXPECT_TRUE(pv::test::ClickCell(d.FilterFieldList(), 0, 0));
        pv::test::TypeInto(d.ValueEdit(), QStringLiteral("alfa"));
        d.AddConditionFromEditors();
        // Quantities above 1: "starts with" on a number would be refused.
        EXPECT_TRUE(pv::test::ClickCell(d.FilterFieldList(), 1, 0));
        pv::test::PickIn(d.OperandBox(), QStringLiteral(">"), Qt::MatchExactly);
        pv::test::TypeInto(d.ValueEdit(), QStringLiteral("1"));
        d.AddConditionFromEditors();
        return int(QDialog::Accepted);
    };
    pv::test::Click(f, "btnExecuta");
    // Five entries for five columns: cod is listed too, although its type maps to no filter kind.
    EXPECT_EQ(offered.size(), 5);
    // Both conditions must hold. Alfa has the right start but its quantity is 1, beta has 5 but
    // the wrong start, and only alfa's with 7 passes. The section keeps the first two cells,
    // leaving out the price and the null columns.
    EXPECT_EQ(gridRows(f->grdMaster).value(0).section(QLatin1Char('|'), 0, 1), QStringLiteral("alfa's|7"));
    EXPECT_EQ(f->grdMaster->rowCount(), 1);

    // "Reciteste" keeps the filter and shows the rows added since.
    answer = [](pv::TFilterOrderDialog&) -> int {
        ADD_FAILURE() << "asked again";
        return int(QDialog::Rejected);
    };
    // ALFABET passes both conditions in spite of its capitals, while gama has the quantity but not
    // the name. One row therefore becomes two; without the kept filter there would be five.
    con.execute(QStringLiteral("insert into rap_tipuri (nume, cant) values ('ALFABET', 9), ('gama', 9)"));
    pv::test::Click(f, "btnReciteste");
    EXPECT_EQ(f->grdMaster->rowCount(), 2);
}

TEST(ReportViewColumnKinds, TypeNamesMapToFilterKinds)
{
    using pv::db::FieldType;
    // The spellings cover what a lookup by exact name would miss: a length or precision in
    // brackets, names of several words and mixed case. A type with no filter kind gives nullopt
    // and not a default kind.
    const struct {
        const char* type;
        std::optional<FieldType> kind;
    } cases[] = {{"int", FieldType::Integer},         {"Id", FieldType::Integer},
                 {"bit", FieldType::Integer},         {"integer", FieldType::Integer},
                 {"nvarchar", FieldType::String},     {"varchar(40)", FieldType::String},
                 {"character varying", FieldType::String}, {"datetime", FieldType::DateTime},
                 {"timestamp(3)", FieldType::DateTime}, {"timestamp without time zone", FieldType::DateTime},
                 {"Procent", FieldType::Float},       {"numeric(19,4)", FieldType::Float},
                 {"real", FieldType::Float},          {"uniqueidentifier", std::nullopt},
                 {"blob", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(pv::reports::ViewColumnFilterType(QString::fromLatin1(c.type)), c.kind) << c.type;
}

PV_INSTANTIATE_DB_TEST(ReportViewBrowserTest);

} // namespace
