// "Rapoarte configurabile" from the report chooser: a saved report
// definition runs with its saved filter; the filter's text runs only for
// users with the designer's right, who also keep the reports' categories.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/forms/FMaster.h"
#include "platform/widgets/DBGrid.h"
#include "reports/catalogue/FAlegereRaport.h"
#include "reports/catalogue/FRapoarteProc.h"
#include "reports/tools/FReport.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace {

// Drives the designed reports form through its buttons, lists and grids, and checks what it shows
// and what it stores. SetUp writes a small table of payments and a complete report definition, and
// open() reaches the form through the report chooser. One test follows a saved filter from its
// conditions to its text, and then to a user who may not run the text. The other makes categories,
// gives one to the report and deletes it. Both hook the program's messages before opening the
// form, so the test collects and answers them.
class DesignedReportsTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal failure or a skip in the base SetUp returns from that function only, so it is
        // checked here before the connection is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // The rows hang together by their ids: report 71 shows field 51 through link 61 and sums
        // field 52 through link 62, a child of 61. Filter 91 has one condition, on field 52, and
        // no text yet. The payments are 10 and 5 for person 951 and 7 for person 952.
        for (const char* sql : {
                 "create table rep_sume (IdPersoana integer, Suma numeric(18,4))",
                 "insert into _Persoana (IdPersoana, Nume) values (951, 'Pers A'), (952, 'Pers B')",
                 "insert into rep_sume values (951, 10), (951, 5), (952, 7)",
                 "insert into Rep_View (IdView, Name, DBName) values (51, 'Persoane', '_Persoana'), (52, 'Sume', 'rep_sume')",
                 "insert into Rep_ViewField (IdField, IdView, DBName, Caption, Type) values "
                 "(51, 51, 'Nume', 'Nume', 'varchar'), (52, 52, 'Suma', 'Suma', 'money')",
                 "insert into Rep_ViewLink (IdViewLink, IdView, IdViewLinkParent, LinkSQL, ParentHistory, Alias, IdMasterLink) "
                 "values (61, 51, null, null, ';61', 'P', 61), (62, 52, 61, '[p].IdPersoana = [c].IdPersoana', ';61;62', 'S', 61)",
                 "insert into Rep_Report (IdReport, Name) values (71, 'Sume pe persoane')",
                 "insert into Rep_ReportField (IdRepField, IdReport, IdField, IdViewLink, Caption, Aggregate) "
                 "values (81, 71, 51, 61, 'Nume', ''), (82, 71, 52, 62, 'Total', 'SUM')",
                 "insert into Rep_Filter (IdFilter, IdReport, Name, Value) values (91, 71, 'Peste 8', null)",
                 "insert into Rep_FilterField (IdFilterField, IdField, IdViewLink, IdFilter, IdOperator, FieldValue) "
                 "values (92, 52, 62, 91, 3, '6')"})
            con.execute(QString::fromLatin1(sql));
    }
    // Gives null when the chooser is not found, its button cannot be clicked or the form is of
    // another type, so callers assert the result before using it.
    pv::reports::TFFReport* open()
    {
        QAction* a = mainForm().CatalogueAction(QStringLiteral("acRaport"));
        a->trigger();
        pv::TFFAlegereRaport* chooser = nullptr;
        for (QWidget* w : mainForm().ChildWindows())
            if (auto* f = qobject_cast<pv::TFFAlegereRaport*>(w))
                chooser = f;
        if (!chooser || !pv::test::Click(chooser, "btnRapoarteConfigurabile"))
            return nullptr;
        return qobject_cast<pv::reports::TFFReport*>(chooser->LastDesignedReports());
    }
    // Reads the first two columns as name|total and sorts the lines, so the checks do not depend
    // on the order in which the rows come back.
    static QStringList rows(QTableWidget* g)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r)
            out << g->item(r, 0)->text() + QLatin1Char('|') + g->item(r, 1)->text();
        out.sort();
        return out;
    }
};

TEST_P(DesignedReportsTest, RunsWithItsFilterAndTheFilterTextIsTheDesigners)
{
    // Declared before the hook, which holds a reference to it, so that it outlives the hook. It is
    // not cleared in this test, so the later count of one message covers the whole run.
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Ok;
    });
    auto* f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbRapoarte", QStringLiteral("Sume pe persoane")));
    // The saved condition: each payment above 6.
    ASSERT_TRUE(pv::test::Click(f, "btnExecuta"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // The condition is applied to single payments before they are summed: of 10 and 5 only the 10
    // passes, giving 10 and not 15.
    EXPECT_EQ(rows(f->grdRezultat), (QStringList{QStringLiteral("Pers A|10"), QStringLiteral("Pers B|7")}));

    // The computed text, edited by the designer, runs as the filter.
    ASSERT_TRUE(pv::test::Click(f, "btnCalculeazaFiltru"));
    // The text takes the alias S from link 62, and the condition's operator 3 is written as >.
    EXPECT_EQ(f->memoFiltru->toPlainText(), QStringLiteral("where S.Suma > 6"));
    ASSERT_TRUE(pv::test::Click(f, "btnSalveaza"));
    EXPECT_EQ(programConnection().scalar(QStringLiteral("select Value from Rep_Filter where IdFilter = 91")).toString(),
              QStringLiteral("where S.Suma > 6"));
    // The text is made to differ from the saved condition, so the result tells which of the two
    // ran: below 8 leaves 5 and 7, above 6 leaves 10 and 7. The form is opened again to pick up
    // the changed text.
    programConnection().execute(QStringLiteral("update Rep_Filter set Value = 'where S.Suma < 8' where IdFilter = 91"));
    f->close();
    f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbRapoarte", QStringLiteral("Sume pe persoane")));
    pv::test::Tick(f->chkFiltruCalculat);
    ASSERT_TRUE(pv::test::Click(f, "btnExecuta"));
    EXPECT_EQ(rows(f->grdRezultat), (QStringList{QStringLiteral("Pers A|5"), QStringLiteral("Pers B|7")}));

    // Another user without the designer's right: the saved conditions run,
    // the text does not.
    addUser(2, QStringLiteral("Ion"));
    startProgram(2);
    f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(pv::test::Pick(f, "cbRapoarte", QStringLiteral("Sume pe persoane")));
    // Nor are the categories theirs to change.
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("btnCategorii"))->isHidden());
    pv::test::Tick(f->chkFiltruCalculat);
    // Execute is called directly because its result matters here: the refusal returns false and
    // gives one message, instead of running the saved conditions in the text's place.
    EXPECT_FALSE(f->Execute());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Filtrul scris ca text"))) << messages[0].toStdString();
    // With the box cleared the saved conditions apply again, and the same report runs for this
    // user with its two persons.
    pv::test::Tick(f->chkFiltruCalculat, false);
    EXPECT_TRUE(f->Execute());
    EXPECT_EQ(f->grdRezultat->rowCount(), 2);
}

TEST_P(DesignedReportsTest, CategoriesAreKeptByTheDesignerAndAGoneCategoryLeavesItsReports)
{
    QStringList messages;
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        // Yes/no questions are answered Yes, so that a confirmation does not stop a step; other
        // messages get Ok.
        return m.buttons == pv::MessageButtons::YesNo ? pv::MessageButton::Yes : pv::MessageButton::Ok;
    });
    auto* f = open();
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::Click(f, "btnCategorii"));
    // Looks among the visible top-level windows, so a list closed earlier but not yet destroyed is
    // passed over.
    const auto shownList = [] {
        pv::TFFMaster* found = nullptr;
        for (auto* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<pv::TFFMaster*>(w); m && m->isVisible())
                found = m;
        return found;
    };
    pv::TFFMaster* list = shownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Categorii rapoarte"));
    pv::wdg::DBGrid* grid = list->DBGrid1();
    ASSERT_NE(grid, nullptr);
    // The row is read from the current index after the Insert key, so the name goes into the row
    // the grid has just opened. Each category is saved before the next is added.
    const auto add = [&](const QString& name) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        pv::test::TypeInCell(grid, grid->currentIndex().row(), "Name", name);
        list->acSalveaza()->trigger();
    };
    add(QStringLiteral("Salarii"));
    add(QStringLiteral("Vanzari"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    list->close();

    // Offered to the report as soon as the list closes.
    ASSERT_TRUE(pv::test::Pick(f, "cbRapoarte", QStringLiteral("Sume pe persoane")));
    ASSERT_TRUE(pv::test::Pick(f, "cbCategorie", QStringLiteral("Vanzari")));
    ASSERT_TRUE(pv::test::Click(f, "btnSalveaza"));
    auto& con = programConnection();
    // The left join keeps the report's row even when it has no category.
    const QString categoryOf = QStringLiteral("select C.Name from Rep_Report R left join Rep_Category C "
                                              "on C.IdCategory = R.IdCategory where R.IdReport = 71");
    EXPECT_EQ(con.scalar(categoryOf).toString(), QStringLiteral("Vanzari"));
    ASSERT_TRUE(pv::test::Pick(f, "cbCategorieFiltru", QStringLiteral("Salarii")));
    // The entries carry the category in brackets after the name, so the search goes by the start
    // of the text.
    EXPECT_EQ(f->cbRapoarte->findText(QStringLiteral("Sume pe persoane"), Qt::MatchStartsWith), -1);
    ASSERT_TRUE(pv::test::Pick(f, "cbCategorieFiltru", QStringLiteral("Vanzari")));
    EXPECT_EQ(f->cbRapoarte->currentText(), QStringLiteral("Sume pe persoane (Vanzari)"));

    // The category goes; its report stays, without a category.
    ASSERT_TRUE(pv::test::Click(f, "btnCategorii"));
    // The list closed above is not used again; the new window and its grid are looked up afresh.
    list = shownList();
    ASSERT_NE(list, nullptr);
    grid = list->DBGrid1();
    const int column = grid->columns().indexOf(QStringLiteral("Name"));
    // Clicking the row makes it the current one, which is the row that Ctrl+Delete removes. The
    // deletion reaches the database with the save.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (grid->model()->index(row, column).data().toString() == QStringLiteral("Vanzari"))
            pv::test::ClickCell(grid, row, column);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    list->acSalveaza()->trigger();
    list->close();
    // The report is counted first, so that the null read next means a cleared category and not a
    // missing report.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from Rep_Report where IdReport = 71")).toInt(), 1);
    EXPECT_TRUE(con.scalar(QStringLiteral("select IdCategory from Rep_Report where IdReport = 71")).isNull());
    // Salarii is the one left, so the deletion took just the chosen row.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from Rep_Category")).toInt(), 1);
    EXPECT_EQ(f->cbCategorie->findText(QStringLiteral("Vanzari")), -1);
}

} // namespace

PV_INSTANTIATE_DB_TEST(DesignedReportsTest);
