// The report-view browser, through its controls.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QTableWidget>

#include "framework/data/MessageHook.h"
#include "reports/tools/FFRapoarteFixe.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace {

class ReportViewBrowserTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        con.execute(QStringLiteral("create table rap_date (nume varchar(300), cant integer)"));
        con.execute(QStringLiteral("insert into rap_date values ('scurt', 1), ('") + QString(200, QLatin1Char('x')) +
                    QStringLiteral("', 2)"));
        // "_" in the pattern stands for any one character: xvw_rap_ matches too.
        con.execute(QStringLiteral("create view _vw_rap_stoc as select nume, cant from rap_date"));
        con.execute(QStringLiteral("create view xvw_rap_alfa as select cant from rap_date where cant > 1"));
        con.execute(QStringLiteral("create view _vw_rap_b as select cant from rap_date"));
        con.execute(QStringLiteral("create view vw_rap_nu as select cant from rap_date"));
        con.execute(QStringLiteral("create view _vw_alt as select cant from rap_date"));
    }
};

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
    EXPECT_EQ(gridRows(f->grdMaster), (QStringList{"scurt|1", wide + "|2"}));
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
    programConnection().execute(QStringLiteral("drop view _vw_rap_b"));
    QStringList shown;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& r) {
        shown << r.text;
        return pv::MessageButton::Ok;
    });
    pv::test::Click(f, "btnExecuta");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("_vw_rap_b"), Qt::CaseInsensitive)) << shown.first().toStdString();
    EXPECT_TRUE(mainForm().ChildWindows().contains(f));
    EXPECT_EQ(f->grdMaster->rowCount(), 0);
}

PV_INSTANTIATE_DB_TEST(ReportViewBrowserTest);

} // namespace
