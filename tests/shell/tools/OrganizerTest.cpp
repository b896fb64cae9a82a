// The organiser on both engines, through its screens: clients checked for name then state and
// numbered by their counter, tasks added to a project only while it is
// listed (changed or deleted only when one exists), the task list's project
// pick, and its urgency colours.
#include <gtest/gtest.h>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "framework/data/MessageHook.h"
#include "framework/data/ModalRun.h"
#include "platform/widgets/DBGrid.h"
#include "shell/tools/Organizer.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

#include <QLabel>
#include <algorithm>

namespace pv {
namespace {

// Each database test opens a screen by its command, types or picks values into grid cells, fires
// the screen's actions and reads the org_ tables back by SQL, so a value is followed from the cell
// through the dataset to the server. The row that insertRow returns is what the cell helpers need
// to address the new record. Messages are caught in short blocks, one for each save. In the
// project test the steps build on each other: the task saved under project 10 is the one record
// the task list shows and moves later. The colour test needs neither screen nor database and calls
// the colour function with a fixed day.
class OrganizerTest : public test::ScreenTest {
protected:
    // A new row of `grid`, as Insert on it starts one; its row.
    static int insertRow(wdg::DBGrid* grid)
    {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Insert);
        // Events queued by the key press are delivered first, so that the current row read next is
        // the inserted one.
        QCoreApplication::processEvents();
        return grid->dataSet()->currentRow();
    }
};

TEST_P(OrganizerTest, ClientNeedsANameThenAState)
{
    auto* f = openShown<TFFClient>("acClienti");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Clienti proiecte"));
    wdg::DBGrid* grid = f->DBGrid1();
    const int row = insertRow(grid);
    // Two blanks, not an empty cell: a name made of blanks has to count as missing.
    ASSERT_TRUE(test::TypeInCell(grid, row, "NAME", QStringLiteral("  ")));
    {
        test::Said said(MessageButton::Ok);
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        // Name and state are both missing here, yet one line is expected: the check stops at the
        // first failure.
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti clientul!")}) << "saved without a name";
    }
    ASSERT_TRUE(test::TypeInCell(grid, row, "NAME", QStringLiteral("Farmacia Vest")));
    {
        test::Said said(MessageButton::Ok);
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_EQ(said.lines, QStringList{QStringLiteral("Introduceti starea!")}) << "saved without a state";
    }
    // The state is picked from the cell's list, not typed as the name is.
    ASSERT_TRUE(test::PickInCell(grid, row, "STATUS", QStringLiteral("Activ")));
    {
        test::Said said(MessageButton::Ok);
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // There is no where clause, so these reads rely on this client being the single row of the
    // table.
    EXPECT_EQ(scalar(QStringLiteral("select NAME from org_Client")).toString(), QStringLiteral("Farmacia Vest"));
    EXPECT_EQ(scalar(QStringLiteral("select STATUS from org_Client")).toString(), QStringLiteral("Activ"));
    // No ID was typed; a value above 0 shows that the row was numbered on its way to the table.
    EXPECT_GT(scalar(QStringLiteral("select ID from org_Client")).toInt(), 0);
}

TEST_P(OrganizerTest, TasksOfAProjectAndTheTaskList)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into org_Client (ID, NAME, STATUS) values (1, 'Beta SRL', 'Activ')"));
    con.execute(QStringLiteral("insert into org_Project (ID, NAME, STATUS, CLIENTID) values (10, 'Site', 'Activ', 1)"));
    // The inactive project exists for the picker check further down, which must leave 11 out.
    con.execute(QStringLiteral("insert into org_Project (ID, NAME, STATUS, CLIENTID) values (11, 'Old', 'Inactiv', 1)"));

    auto* f = openShown<TFFProjects>("acProiecte");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(test::ClickAction(f, "acReciteste")); // the list read
    ASSERT_TRUE(test::ClickRow(f->DBGrid1(), "ID", 10));
    const int project = test::ShownRowOf(f->DBGrid1(), "ID", 10);
    const int clientColumn = f->DBGrid1()->columns().indexOf(QStringLiteral("Client"));
    // The project row stores just CLIENTID 1, so the name seen in this column has to be looked up
    // from org_Client.
    EXPECT_EQ(f->DBGrid1()->model()->index(project, clientColumn).data().toString(), QStringLiteral("Beta SRL"));
    ASSERT_TRUE(test::ClickAction(f, "acMasterDetail"));
    // A project without tasks: a task may be added, none changed or deleted.
    f->ActionList1Update();
    EXPECT_TRUE(f->acAddDetail()->isEnabled());
    EXPECT_FALSE(f->acModifyDetail()->isEnabled());
    EXPECT_FALSE(f->acDeleteDetail()->isEnabled());
    ASSERT_TRUE(test::ClickAction(f, "acAddDetail"));
    wdg::DBGrid* lines = f->DBGrid2();
    ds::DataSet* d = lines->dataSet();
    // Before anything is saved the new task already carries the ID of the project clicked above
    // and a number of its own.
    EXPECT_EQ(d->fieldByName(QStringLiteral("PROJECTID"))->asInteger(), 10);
    EXPECT_GT(d->fieldByName(QStringLiteral("ID"))->asInteger(), 0);
    const int row = d->currentRow();
    ASSERT_TRUE(test::TypeInCell(lines, row, "NAME", QStringLiteral("Pagina")));
    ASSERT_TRUE(test::PickInCell(lines, row, "STATUS", QStringLiteral("Neinceput")));
    // The priority goes in as text and is read back below as the integer 3.
    ASSERT_TRUE(test::TypeInCell(lines, row, "PRIORITY", QStringLiteral("3")));
    {
        test::Said said(MessageButton::Ok);
        ASSERT_TRUE(test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    // Called by hand so that the enabled states reflect the task that now exists, before they are
    // read.
    f->ActionList1Update();
    EXPECT_TRUE(f->acModifyDetail()->isEnabled());
    EXPECT_EQ(scalar(QStringLiteral("select PROJECTID from org_Task where NAME = 'Pagina'")).toInt(), 10);
    EXPECT_EQ(scalar(QStringLiteral("select PRIORITY from org_Task where NAME = 'Pagina'")).toInt(), 3);

    // The task list shows the project and client, and picks active projects only.
    con.execute(QStringLiteral("insert into org_Project (ID, NAME, STATUS, CLIENTID) values (12, 'App', 'Activ', 1)"));
    auto* t = openShown<TFFTask>("acTask");
    ASSERT_NE(t, nullptr);
    ds::DataSet* m = t->DBGrid1()->dataSet();
    ASSERT_TRUE(m->isActive());
    ASSERT_EQ(m->recordCount(), 1);
    // The task itself refers to its project by PROJECTID; both names are reached through it, the
    // client one step further on.
    EXPECT_EQ(m->fieldByName(QStringLiteral("Proiect"))->asString(), QStringLiteral("Site"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Client"))->asString(), QStringLiteral("Beta SRL"));
    QList<int> offered;
    {
        // The hook plays the user in the picker and must be in place before the click, because the
        // dialog runs inside that click. Its return value is the dialog's result.
        ScopedModalHook hook([&](QDialog& d) {
            auto* list = d.findChild<wdg::DBGrid*>();
            // If the grid or its data is absent the dialog is rejected and `offered` stays empty,
            // so the comparison below fails instead of a null pointer being used.
            ds::DataSet* projects = list && list->dataSource() ? list->dataSource()->dataSet() : nullptr;
            if (!projects)
                return int(QDialog::Rejected);
            for (int r = 0; r < projects->recordCount(); ++r)
                offered << projects->value(r, projects->fieldByName(QStringLiteral("IdProiect"))).toInt();
            // Locating moves the picker to project 12, and accepting then takes the row it stands
            // on. If 12 is not listed the pick is cancelled.
            return projects->locate(QStringLiteral("IdProiect"), 12) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        ASSERT_TRUE(test::Click(t, "btnAdaugaClient"));
    }
    // The order of the picker's rows is not under test, so they are sorted before comparing.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (QList<int>{10, 12})) << "an inactive project is offered";
    // The pick changes the open record at once: number, shown name and label move from Site to App
    // together, while the table follows with the save below.
    EXPECT_EQ(m->fieldByName(QStringLiteral("PROJECTID"))->asInteger(), 12);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Proiect"))->asString(), QStringLiteral("App"));
    EXPECT_EQ(test::Control<QLabel>(t, "lblProiect")->text(), QStringLiteral("App"));
    {
        test::Said said(MessageButton::Ok);
        ASSERT_TRUE(test::ClickAction(t, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    }
    EXPECT_EQ(scalar(QStringLiteral("select PROJECTID from org_Task")).toInt(), 12);
}

PV_INSTANTIATE_DB_TEST(OrganizerTest);

TEST(TaskColoursTest, PriorityAndDueDateUnlessFinished)
{
    // A fixed day keeps the expected colours independent of the clock.
    const QDate today(2024, 5, 10);
    QPalette palette;
    // Both colours are set here because a finished task takes its background from the palette:
    // Base normally, Highlight when selected.
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::darkBlue);
    // The expected figures fit a step of 25 per unit: priority 9 gives 9 * 25 = 225 in red and
    // green, and 3 days left give 75 in green and blue. Eleven days would give 275 and stop at
    // 255, which is white; a date already past stays at 0, full red.
    struct Case {
        const char* column;
        QVariant priority;
        QVariant due;
        const char* status;
        bool selected;
        // An invalid QColor means the cell gets no colour of its own, as for a missing date or a
        // column that is neither priority nor end date.
        QColor expected;
    } cases[] = {
        {"Prioritate", 0, QVariant(), "Neinceput", false, QColor(0, 0, 255)},
        {"Prioritate", 9, QVariant(), "In progres", false, QColor(225, 225, 255)},
        {"Data sfarsit", 0, today.addDays(3), "Neinceput", false, QColor(255, 75, 75)},
        {"Data sfarsit", 0, today.addDays(11), "Neinceput", false, QColor(255, 255, 255)},
        {"Data sfarsit", 0, today.addDays(-2), "Neinceput", false, QColor(255, 0, 0)},
        {"Data sfarsit", 0, QVariant(), "Neinceput", false, QColor()},
        {"Task", 5, today, "Neinceput", false, QColor()},
        {"Data sfarsit", 0, today, "Terminat", false, QColor(Qt::white)},
        {"Prioritate", 0, today, "Terminat", true, QColor(Qt::darkBlue)},
    };
    for (const Case& c : cases) {
        TaskCellInput in;
        in.column = QString::fromLatin1(c.column);
        in.priority = c.priority;
        in.dueDate = c.due;
        in.status = QString::fromLatin1(c.status);
        in.selected = c.selected;
        EXPECT_EQ(TaskCellBackground(in, today, palette), c.expected) << c.column << " " << c.status;
    }
}

} // namespace
} // namespace pv
