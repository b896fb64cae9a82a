// The organiser on both engines: clients checked for name then state and
// numbered by their counter, tasks added to a project only while it is
// listed (changed or deleted only when one exists), the task list's project
// pick, and its urgency colours.
#include <gtest/gtest.h>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "shell/tools/Organizer.h"
#include "tests/support/ScreenTest.h"

namespace pv {
namespace {

class OrganizerTest : public test::ScreenTest {
protected:
};

TEST_P(OrganizerTest, ClientNeedsANameThenAState)
{
    auto* f = openScreen<TFFClient>(QStringLiteral("acClienti"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Clienti proiecte"));
    auto* bo = qobject_cast<TFBOClient*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    bo->AddMaster();
    m->fieldByName(QStringLiteral("NAME"))->setValue(QStringLiteral("  "));
    try {
        m->post();
        FAIL() << "posted without a name";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Introduceti clientul!"));
    }
    m->fieldByName(QStringLiteral("NAME"))->setValue(QStringLiteral("Farmacia Vest"));
    try {
        m->post();
        FAIL() << "posted without a state";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Introduceti starea!"));
    }
    m->fieldByName(QStringLiteral("STATUS"))->setValue(QStringLiteral("Activ"));
    m->post();
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select NAME from org_Client")).toString(), QStringLiteral("Farmacia Vest"));
    EXPECT_GT(scalar(QStringLiteral("select ID from org_Client")).toInt(), 0);
}

TEST_P(OrganizerTest, TasksOfAProjectAndTheTaskList)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into org_Client (ID, NAME, STATUS) values (1, 'Beta SRL', 'Activ')"));
    con.execute(QStringLiteral("insert into org_Project (ID, NAME, STATUS, CLIENTID) values (10, 'Site', 'Activ', 1)"));
    con.execute(QStringLiteral("insert into org_Project (ID, NAME, STATUS, CLIENTID) values (11, 'Old', 'Inactiv', 1)"));

    auto* f = openScreen<TFFProjects>(QStringLiteral("acProiecte"));
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOProjects*>(f->BO);
    ASSERT_NE(bo, nullptr);
    if (!bo->Master()->isActive())
        bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("ID"), 10));
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Client"))->asString(), QStringLiteral("Beta SRL"));
    bo->SyncMasterDetail();
    // A project without tasks: a task may be added, none changed or deleted.
    EXPECT_TRUE(bo->CanInsertDetail());
    EXPECT_FALSE(bo->CanModifyDetail());
    EXPECT_FALSE(bo->CanDeleteDetail());
    bo->AddDetail();
    ds::DataSet* d = bo->Detail();
    EXPECT_EQ(d->fieldByName(QStringLiteral("PROJECTID"))->asInteger(), 10);
    EXPECT_GT(d->fieldByName(QStringLiteral("ID"))->asInteger(), 0);
    d->fieldByName(QStringLiteral("NAME"))->setValue(QStringLiteral("Pagina"));
    d->fieldByName(QStringLiteral("STATUS"))->setValue(QStringLiteral("Neinceput"));
    d->fieldByName(QStringLiteral("PRIORITY"))->setValue(3);
    d->post();
    bo->Save();
    EXPECT_TRUE(bo->CanModifyDetail());
    EXPECT_EQ(scalar(QStringLiteral("select PROJECTID from org_Task where NAME = 'Pagina'")).toInt(), 10);

    // The task list shows the project and client, and picks active projects only.
    auto* t = openScreen<TFFTask>(QStringLiteral("acTask"));
    ASSERT_NE(t, nullptr);
    auto* tasks = qobject_cast<TFBOTask*>(t->BO);
    ASSERT_NE(tasks, nullptr);
    ds::DataSet* m = tasks->Master();
    ASSERT_TRUE(m->isActive());
    ASSERT_EQ(m->recordCount(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Proiect"))->asString(), QStringLiteral("Site"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("Client"))->asString(), QStringLiteral("Beta SRL"));
    TQivClientDataSet* pick = tasks->ProiecteActive();
    ASSERT_NE(pick, nullptr);
    if (!pick->isActive())
        pick->open();
    EXPECT_EQ(pick->recordCount(), 1);
    con.execute(QStringLiteral("insert into org_Project (ID, NAME, STATUS, CLIENTID) values (12, 'App', 'Activ', 1)"));
    pick->close();
    pick->open();
    ASSERT_TRUE(pick->locate(QStringLiteral("IdProiect"), 12));
    tasks->AssignChosenProject();
    EXPECT_EQ(m->fieldByName(QStringLiteral("PROJECTID"))->asInteger(), 12);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Proiect"))->asString(), QStringLiteral("App"));
    tasks->Save();
    EXPECT_EQ(scalar(QStringLiteral("select PROJECTID from org_Task")).toInt(), 12);
}

PV_INSTANTIATE_DB_TEST(OrganizerTest);

TEST(TaskColoursTest, PriorityAndDueDateUnlessFinished)
{
    const QDate today(2024, 5, 10);
    QPalette palette;
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, Qt::darkBlue);
    struct Case {
        const char* column;
        QVariant priority;
        QVariant due;
        const char* status;
        bool selected;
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
