// The designer's screens from the report chooser: an object and its columns
// declared, a hierarchy of two links joined, a report of a plain and a
// summed field with a condition made and saved, then run from the chooser's
// "Rapoarte configurabile" and checked against the sums of the test's rows.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QMouseEvent>

#include "framework/data/MessageHook.h"
#include "reports/catalogue/FAlegereRaport.h"
#include "reports/tools/FReport.h"
#include "reports/tools/FViewLink.h"
#include "reports/tools/FViews.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

namespace {

// A click (or a double click) on a row of a list or tree, where the user
// sees it.
void clickRow(QAbstractItemView* view, const QModelIndex& index, bool twice = false)
{
    // The order matters: pending events may still change the view, the layout must be done before
    // the row has a place, and the row must be scrolled into view before its rectangle is taken,
    // since visualRect is in viewport coordinates and may lie outside the visible part.
    QCoreApplication::processEvents();
    view->doItemsLayout();
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        // The second press of a double click arrives as the double click.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        // The event is sent straight to the viewport, which is where an item view receives its
        // mouse input; the release after it ends the second press.
        QCoreApplication::sendEvent(view->viewport(), &dbl);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Lets work queued by the click finish before the caller reads the result.
    QCoreApplication::processEvents();
}

// Finds a field by its own text and its parent's, since the same column name can occur under two
// objects, as IdPersoana does. Top-level items have no parent and do not match. The pointer is
// good only while the tree keeps its items, so the test looks fields up again after a change.
QTreeWidgetItem* treeItem(QTreeWidget* tree, const QString& parent, const QString& text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        // (PostgreSQL names the test's columns in lower case.)
        if ((*it)->text(0).compare(text, Qt::CaseInsensitive) == 0 && (*it)->parent()
            && (*it)->parent()->text(0) == parent)
            return *it;
    return nullptr;
}

// Starts from two bare tables and one unrelated report. Unlike a fixture with a ready definition,
// it leaves the objects, the link and the report to be made through the screens, so the test
// covers the path from declaration to result.
class DesignerScreensTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        auto& con = programConnection();
        // Above 6 there are 10 and 7 for Ana, 9.25 for Dan and nothing for Ion, so a filtered sum
        // differs from a plain one for Ana and Dan and leaves Ion out. Report 990 is there to be
        // picked while another one has unsaved changes.
        for (const char* sql : {
                 "create table dsg_pers (IdPersoana integer, Nume varchar(50))",
                 "create table dsg_plati (IdPlata integer, IdPersoana integer, Suma numeric(18,4))",
                 "insert into dsg_pers values (1, 'Ana'), (2, 'Dan'), (3, 'Ion')",
                 "insert into dsg_plati values (1, 1, 10), (2, 1, 5.5), (3, 1, 7), (4, 2, 2), (5, 2, 9.25), (6, 3, 1)",
                 "insert into Rep_Report (IdReport, Name) values (990, 'Alt raport')"})
            con.execute(QString::fromLatin1(sql));
    }

    pv::TFFAlegereRaport* chooser()
    {
        mainForm().CatalogueAction(QStringLiteral("acRaport"))->trigger();
        pv::TFFAlegereRaport* found = nullptr;
        for (QWidget* w : mainForm().ChildWindows())
            if (auto* f = qobject_cast<pv::TFFAlegereRaport*>(w))
                found = f;
        return found;
    }

    // Joins all the cells of a row with a bar and sorts the rows. Each cell must have an item,
    // since its text is read without a check for null.
    static QStringList rows(QTableWidget* g)
    {
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c)
                cells << g->item(r, c)->text();
            out << cells.join(QLatin1Char('|'));
        }
        out.sort();
        return out;
    }
};

// The steps build on one another: the link needs both declared objects, the report needs the link,
// and the last part deletes what the first parts made. A step that the rest depends on is
// therefore an ASSERT, which ends the test there.
TEST_P(DesignerScreensTest, ADesignedReportIsDeclaredMadeSavedAndRunFromTheChooser)
{
    QStringList messages;
    // Yes is the answer to whatever is asked, so the deletion of the link at the end goes through.
    // The messages are cleared where one was expected, so that the later checks for silence hold.
    pv::ScopedMessageHook hook([&](const pv::MessageRequest& m) {
        messages << m.text;
        return pv::MessageButton::Yes;
    });
    auto& con = programConnection();
    pv::TFFAlegereRaport* ch = chooser();
    ASSERT_NE(ch, nullptr);
    // The rows are clicked where they are shown.
    mainForm().show();
    // clickRow works by positions on the screen, so the window has to be shown and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm()));

    // The objects: picked twice, their columns are listed once.
    ASSERT_TRUE(pv::test::Click(ch, "btnEditareView"));
    auto* views = qobject_cast<pv::reports::TFFViews*>(ch->ViewsForm());
    ASSERT_NE(views, nullptr);
    views->show();
    ASSERT_TRUE(pv::test::Click(views, "btnAdauga"));
    // Saving an object without a name from the database is refused with a message. value(0) gives
    // an empty text if there was none, so the check fails without reading past the list.
    ASSERT_TRUE(pv::test::Click(views, "btnSalveaza"));
    EXPECT_EQ(messages.value(0), QStringLiteral("Introduceti numele obiectului din baza de date!"));
    messages.clear();
    ASSERT_TRUE(pv::test::Pick(views, "cbObiecte", QStringLiteral("dsg_pers")));
    ASSERT_TRUE(pv::test::Click(views, "btnAlege"));
    ASSERT_TRUE(pv::test::Click(views, "btnAlege"));
    EXPECT_EQ(views->grdCampuri->rowCount(), 2);
    ASSERT_TRUE(pv::test::Type(views, "edtNume", QStringLiteral("Persoane")));
    ASSERT_TRUE(pv::test::Click(views, "btnSalveaza"));
    ASSERT_TRUE(pv::test::Click(views, "btnAdauga"));
    ASSERT_TRUE(pv::test::Pick(views, "cbObiecte", QStringLiteral("dsg_plati")));
    ASSERT_TRUE(pv::test::Click(views, "btnAlege"));
    ASSERT_TRUE(pv::test::Type(views, "edtNume", QStringLiteral("Plati")));
    ASSERT_TRUE(pv::test::Click(views, "btnSalveaza"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // Reads back what the two saves stored, one row for each column of each object, in a fixed
    // order so that it can be compared as one text.
    const auto declared = con.select(QStringLiteral(
        "select V.Name, V.DBName, F.DBName, F.Type, F.IsVisible from Rep_View V inner join Rep_ViewField F "
        "on F.IdView = V.IdView where V.DBName like 'dsg%' order by V.Name, F.DBName"));
    QStringList declaredText;
    for (const auto& r : declared.rows)
        declaredText << QStringLiteral("%1 %2 %3 %4 %5").arg(r.value(0).toString(), r.value(1).toString(),
                                                             r.value(2).toString(), r.value(3).toString(),
                                                             r.value(4).toString())
                            .toLower();
    // Integer columns are declared as int and the numeric(18,4) one as money, each of them
    // visible. Both sides are put in lower case because the engines differ in how they name the
    // columns.
    const QString expectedDeclared = QStringList{QStringLiteral("Persoane dsg_pers IdPersoana int 1"),
                                                 QStringLiteral("Persoane dsg_pers Nume varchar 1"),
                                                 QStringLiteral("Plati dsg_plati IdPersoana int 1"),
                                                 QStringLiteral("Plati dsg_plati IdPlata int 1"),
                                                 QStringLiteral("Plati dsg_plati Suma money 1")}
                                         .join(QLatin1Char(','))
                                         .toLower();
    EXPECT_EQ(declaredText.join(QLatin1Char(',')).toStdString(), expectedDeclared.toStdString());

    // The hierarchy: Persoane, and Plati below it joined on the person.
    ASSERT_TRUE(pv::test::Click(ch, "btnEditareLegaturi"));
    auto* links = qobject_cast<pv::reports::TFFViewLink*>(ch->ViewLinksForm());
    ASSERT_NE(links, nullptr);
    links->show();
    ASSERT_TRUE(pv::test::Pick(links, "cbView", QStringLiteral("Persoane")));
    ASSERT_TRUE(pv::test::Click(links, "btnAdaugaIerarhie"));
    // A link just added is the current one, so its id is read at once. The child is then added
    // below the current link, which is why nothing else is picked in the tree between the two
    // buttons.
    const int root = links->CurrentLinkId();
    ASSERT_GT(root, 0);
    ASSERT_TRUE(pv::test::Pick(links, "cbView", QStringLiteral("Plati")));
    ASSERT_TRUE(pv::test::Click(links, "btnAdaugaCopil"));
    const int child = links->CurrentLinkId();
    ASSERT_NE(child, root);
    // MatchFixedString ignores case unless told otherwise, so the column is found under either
    // engine's spelling.
    const auto masterItems = links->lstCampMaster->findItems(QStringLiteral("IdPersoana"), Qt::MatchFixedString);
    const auto detailItems = links->lstCampDetaliu->findItems(QStringLiteral("IdPersoana"), Qt::MatchFixedString);
    ASSERT_EQ(masterItems.size(), 1);
    ASSERT_EQ(detailItems.size(), 1);
    // A double click on a column writes it into the join text, the master's as [p].column and the
    // detail's as [c].column. The cursor is moved to the end before typing, so that the equals
    // sign follows the first column and the second column follows the sign.
    clickRow(links->lstCampMaster, links->lstCampMaster->indexFromItem(masterItems[0]), true);
    links->memoLinkSQL->moveCursor(QTextCursor::End);
    QTest::keyClicks(links->memoLinkSQL, QStringLiteral(" = "));
    clickRow(links->lstCampDetaliu, links->lstCampDetaliu->indexFromItem(detailItems[0]), true);
    ASSERT_TRUE(pv::test::Click(links, "btnSalveaza"));
    const auto link = con.select(QStringLiteral("select IdViewLinkParent, ParentHistory, IdMasterLink, LinkSQL, Alias "
                                                "from Rep_ViewLink where IdViewLink = :l"),
                                 pv::db::params({{QStringLiteral("l"), child}}));
    ASSERT_EQ(link.rowCount(), 1);
    EXPECT_EQ(link.rows[0].value(0).toInt(), root);
    // The history is the chain of link ids from the root down: with root 5 and child 6 it would be
    // ;5;6.
    EXPECT_EQ(link.rows[0].value(1).toString(), QStringLiteral(";%1;%2").arg(root).arg(child));
    EXPECT_EQ(link.rows[0].value(2).toInt(), root);
    // (PostgreSQL names the test's columns in lower case.)
    EXPECT_EQ(link.rows[0].value(3).toString().toLower(), QStringLiteral("[p].idpersoana = [c].idpersoana"));
    EXPECT_EQ(link.rows[0].value(4).toString(), QStringLiteral("Plati"));

    // The report: the person's name, the sum of the payments above 6.
    ASSERT_TRUE(pv::test::Click(ch, "btnRapoarteConfigurabile"));
    auto* rep = qobject_cast<pv::reports::TFFReport*>(ch->LastDesignedReports());
    ASSERT_NE(rep, nullptr);
    ASSERT_TRUE(pv::test::Click(rep, "btnRaportNou"));
    ASSERT_TRUE(pv::test::Type(rep, "edtNumeRaport", QStringLiteral("Plati pe persoane")));
    QTreeWidgetItem* nume = treeItem(rep->treeCampuri, QStringLiteral("Persoane"), QStringLiteral("Nume"));
    QTreeWidgetItem* suma = treeItem(rep->treeCampuri, QStringLiteral("Plati"), QStringLiteral("Suma"));
    ASSERT_NE(nume, nullptr);
    ASSERT_NE(suma, nullptr);
    // Both ways of choosing a field are used: here a click and the button, further down a double
    // click.
    clickRow(rep->treeCampuri, rep->treeCampuri->indexFromItem(nume));
    ASSERT_TRUE(pv::test::Click(rep, "btnAdaugaCamp"));
    // Once a field is chosen only its hierarchy is offered; a field is
    // chosen once.
    nume = treeItem(rep->treeCampuri, QStringLiteral("Persoane"), QStringLiteral("Nume"));
    ASSERT_NE(nume, nullptr);
    clickRow(rep->treeCampuri, rep->treeCampuri->indexFromItem(nume), true);
    EXPECT_EQ(rep->grdCampuriRaport->rowCount(), 1);
    // Looked up again because choosing a field changes what the tree offers, and the item found
    // before may be gone.
    suma = treeItem(rep->treeCampuri, QStringLiteral("Plati"), QStringLiteral("Suma"));
    ASSERT_NE(suma, nullptr);
    clickRow(rep->treeCampuri, rep->treeCampuri->indexFromItem(suma), true);
    ASSERT_EQ(rep->grdCampuriRaport->rowCount(), 2);
    // The aggregate goes to the current row of the chosen fields, so the row of the sum, the
    // second one, is clicked first.
    clickRow(rep->grdCampuriRaport, rep->grdCampuriRaport->model()->index(1, 0));
    ASSERT_TRUE(pv::test::Pick(rep, "cbAgregat", QStringLiteral("SUM")));
    // The condition is made on the field selected in the tree, not on the row selected among the
    // report's fields.
    suma = treeItem(rep->treeCampuri, QStringLiteral("Plati"), QStringLiteral("Suma"));
    clickRow(rep->treeCampuri, rep->treeCampuri->indexFromItem(suma));
    ASSERT_TRUE(pv::test::Click(rep, "btnAdaugaCampFiltru"));
    ASSERT_TRUE(pv::test::Pick(rep, "cbOperator", QStringLiteral("mai mare")));
    ASSERT_TRUE(pv::test::Type(rep, "edtValoare", QStringLiteral("6")));
    EXPECT_EQ(rows(rep->grdConditii).join(QLatin1Char(',')).toLower(), QStringLiteral("suma|mai mare|6"));

    // The sums of the payments above 6 per person, from the test's own rows.
    QMap<QString, double> expected;
    // The expected sums are worked out here instead of being read from the database. A person is
    // added to the map at 0 with the first payment above 6, so Ana gets 10 + 7 = 17, Dan 9.25, and
    // Ion has no entry, which makes two rows.
    const QMap<int, QString> names{{1, QStringLiteral("Ana")}, {2, QStringLiteral("Dan")}, {3, QStringLiteral("Ion")}};
    const QList<QPair<int, double>> payments{{1, 10}, {1, 5.5}, {1, 7}, {2, 2}, {2, 9.25}, {3, 1}};
    for (const auto& p : payments)
        if (p.second > 6)
            expected[names[p.first]] += p.second;
    const auto expectRows = [&](pv::reports::TFFReport* form) {
        ASSERT_EQ(form->grdRezultat->rowCount(), expected.size());
        for (int r = 0; r < form->grdRezultat->rowCount(); ++r) {
            const QString who = form->grdRezultat->item(r, 0)->text();
            ASSERT_TRUE(expected.contains(who)) << who.toStdString();
            EXPECT_DOUBLE_EQ(form->grdRezultat->item(r, 1)->text().toDouble(), expected[who]) << who.toStdString();
        }
    };

    // Unsaved: no other report, but the definition as it stands runs.
    ASSERT_TRUE(pv::test::Pick(rep, "cbRapoarte", QStringLiteral("Alt raport")));
    EXPECT_EQ(messages.value(0), QStringLiteral("Nu puteti trece la un alt raport daca aveti modificari"));
    // The refused pick is undone in the list too: the new report is not in it yet, so no entry
    // stays selected.
    EXPECT_EQ(rep->cbRapoarte->currentIndex(), -1);
    messages.clear();
    ASSERT_TRUE(pv::test::Click(rep, "btnExecuta"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    expectRows(rep);
    // Running has not saved anything: the form still counts as modified, and the report's name is
    // not in the database.
    EXPECT_TRUE(rep->IsModified());
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from Rep_Report where Name = 'Plati pe persoane'")).toInt(), 0);
    ASSERT_TRUE(pv::test::Click(rep, "btnSalveaza"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(rep->IsModified());
    const int idReport = rep->CurrentReportId();
    ASSERT_GT(idReport, 0);
    // In Rep_Report this column holds the user who made the report, whereas in Rep_FilterField the
    // same name is the comparison of a condition.
    EXPECT_EQ(con.scalar(QStringLiteral("select IdOperator from Rep_Report where IdReport = :r"),
                         pv::db::params({{QStringLiteral("r"), idReport}}))
                  .toInt(),
              userId());
    // The condition belongs to a filter, and the filter to the report, so one save has to write
    // all three.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from Rep_FilterField C inner join Rep_Filter F on "
                                        "F.IdFilter = C.IdFilter where F.IdReport = :r"),
                         pv::db::params({{QStringLiteral("r"), idReport}}))
                  .toInt(),
              1);

    // Run from the chooser in a window of its own.
    rep->close();
    ASSERT_TRUE(pv::test::Click(ch, "btnRapoarteConfigurabile"));
    // The form is asked for again after the close, and the report is picked by name, so the result
    // below comes from the stored definition.
    rep = qobject_cast<pv::reports::TFFReport*>(ch->LastDesignedReports());
    ASSERT_NE(rep, nullptr);
    ASSERT_TRUE(pv::test::Pick(rep, "cbRapoarte", QStringLiteral("Plati pe persoane")));
    ASSERT_TRUE(pv::test::Click(rep, "btnExecuta"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    expectRows(rep);

    // Taking a field off and saving drops it from the saved report.
    clickRow(rep->grdCampuriRaport, rep->grdCampuriRaport->model()->index(1, 0), true);
    ASSERT_TRUE(pv::test::Click(rep, "btnSalveaza"));
    // The double click took the sum off the report; the person's name is the one field left.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from Rep_ReportField where IdReport = :r"),
                         pv::db::params({{QStringLiteral("r"), idReport}}))
                  .toInt(),
              1);

    // Deleting a link asks, then takes the links below it and the fields
    // chosen from them.
    messages.clear();
    // Another selection is made first, and then the root is found by the id its item carries in
    // the user role, since the tree may hold other hierarchies.
    links->treeLegaturi->setCurrentItem(links->treeLegaturi->topLevelItem(0));
    QList<QTreeWidgetItem*> rootItems;
    for (QTreeWidgetItemIterator it(links->treeLegaturi); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == root)
            rootItems << *it;
    ASSERT_EQ(rootItems.size(), 1);
    clickRow(links->treeLegaturi, links->treeLegaturi->indexFromItem(rootItems[0]));
    // The button deletes the current link along with what hangs on it, so the test makes sure that
    // this is the root before pressing it.
    ASSERT_EQ(links->CurrentLinkId(), root);
    ASSERT_TRUE(pv::test::Click(links, "btnStergeLegatura"));
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Se vor sterge toate inregistrarile"))) << messages.value(0).toStdString();
    // Only the root was chosen for deletion, so a count of 0 shows that the child went with it.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from Rep_ViewLink where IdViewLink in (:a, :b)"),
                         pv::db::params({{QStringLiteral("a"), root}, {QStringLiteral("b"), child}}))
                  .toInt(),
              0);
    // The name field was still in the report before this and came from the root link, so the count
    // falls from 1 to 0.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from Rep_ReportField where IdReport = :r"),
                         pv::db::params({{QStringLiteral("r"), idReport}}))
                  .toInt(),
              0);
}

// The user added here is given no rights, and the program is started again as that user before any
// screen is opened.
TEST_P(DesignerScreensTest, WithoutTheDesignersRightTheDeclarationsAndTheFilterTextAreNotOffered)
{
    addUser(2, QStringLiteral("Ion"));
    startProgram(2);
    pv::TFFAlegereRaport* ch = chooser();
    ASSERT_NE(ch, nullptr);
    for (const char* name : {"btnEditareView", "btnEditareLegaturi"}) {
        auto* b = ch->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        // isVisibleTo tells whether the button would show if the chooser were shown, so the check
        // does not pass merely because the window is not on the screen.
        EXPECT_FALSE(b->isVisibleTo(ch)) << name;
    }
    // Report definitions are every user's; the filter's text is not.
    ASSERT_TRUE(pv::test::Click(ch, "btnRapoarteConfigurabile"));
    auto* rep = qobject_cast<pv::reports::TFFReport*>(ch->LastDesignedReports());
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(rep->memoFiltru->isReadOnly());
    // The views screen opened some other way saves nothing for this user.
    pv::reports::TFFViews views;
    // The form is made directly, without the chooser and its hidden button, so the screen itself
    // has to keep these buttons disabled.
    for (const char* name : {"btnAdauga", "btnAlege", "btnSalveaza"})
        EXPECT_FALSE(views.findChild<QPushButton*>(QString::fromLatin1(name))->isEnabled()) << name;
}

} // namespace

PV_INSTANTIATE_DB_TEST(DesignerScreensTest);
