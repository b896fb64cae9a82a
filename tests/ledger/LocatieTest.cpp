// The locations list of the ledger's set-up on the demo company, both
// engines: opened through the main window's command, read by name, edited,
// checked, saved (a changed key finds its row by the old one), filtered, and
// read-only without the right or away from the head office.
#include <gtest/gtest.h>

#include <QTest>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDialog>

#include "framework/data/FilterClientDataset.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "ledger/BOLocatie.h"
#include "ledger/FLocatie.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataSource.h"
#include "shell/MainForm.h"
#include "tests/support/Said.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// The demo company with its administrator logged in (without the login
// window) and the main window; the command under test is "acLocatie".
class LocatieTest : public pv::test::ScreenTest {
protected:
    // The list as the user opens it: the main window's command.
    TFFLocatie* openFromMenu() { return openScreen<TFFLocatie>(QStringLiteral("acLocatie")); }

    // Every row of the table, in key order: "key|active|type|name".
    QStringList table()
    {
        QStringList rows;
        pv::db::Query q(&programConnection());
        q.setSql(QStringLiteral("select IdSpatiu, IsActiv, Tip, Denumire from _Locatie order by IdSpatiu"));
        q.open();
        for (; !q.eof(); q.next())
            rows << QStringLiteral("%1|%2|%3|%4")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toString(), q.value(3).toString());
        return rows;
    }
    // `text` typed in the cell of `field` on the current row of the list.
    static void type(TFFLocatie* f, const char* field, const QString& text)
    {
        wdg::DBGrid* grid = f->DBGrid1();
        EXPECT_TRUE(pv::test::TypeInCell(grid, f->dsMaster()->dataSet()->recNo() - 1, field, text)) << field;
        grid->commitEditor(); // the cell Enter opened is written as the next click leaves it
    }
    // Insert in the list: a new row.
    static void insertRow(TFFLocatie* f)
    {
        f->DBGrid1()->setFocus();
        QTest::keyClick(f->DBGrid1(), Qt::Key_Insert);
    }
    // What "Salveaza" says, empty when it saves.
    static QString refusal(TFFLocatie* f)
    {
        pv::test::Said said;
        EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        return said.lines.join(QLatin1Char('\n'));
    }
    static QStringList names(ds::DataSet* m)
    {
        QStringList out;
        for (m->first(); !m->eof(); m->next())
            out << m->fieldByName(QStringLiteral("Denumire"))->asString();
        return out;
    }
};

} // namespace

TEST_P(LocatieTest, TheCommandOpensTheListOrderedByName)
{
    QStringList messages;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        messages << m.text;
        return MessageButton::Ok;
    });
    TFFLocatie* f = openFromMenu();
    ASSERT_NE(f, nullptr) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Locatii"));
    EXPECT_EQ(f->RightsLevel, 2);
    ASSERT_NE(qobject_cast<TFBOLocatie*>(f->BO), nullptr);

    ds::DataSet* m = f->dsMaster()->dataSet();
    ASSERT_TRUE(m && m->isActive());
    EXPECT_EQ(names(m), (QStringList{QStringLiteral("Depozit Arad"), QStringLiteral("Magazin Cluj"),
                                     QStringLiteral("Sediu central")}));

    // Columns in their order, the last a check box of 1 / 0.
    wdg::DBGrid* g = f->DBGrid1();
    EXPECT_FALSE(g->readOnly());
    ASSERT_EQ(g->columns().count(), 4);
    const QStringList fields{"IdSpatiu", "Denumire", "Tip", "IsActiv"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(g->columns().at(i)->fieldName(), fields[i]);
    EXPECT_EQ(g->columns().at(3)->title(), QStringLiteral("Activ"));
    auto* model = g->model();
    auto checkState = [&](int row) { return model->index(row, 3).data(Qt::CheckStateRole).toInt(); };
    EXPECT_EQ(checkState(0), int(Qt::Checked));   // Depozit Arad
    EXPECT_EQ(checkState(1), int(Qt::Unchecked)); // Magazin Cluj

    // A second use of the command brings the same window forward.
    EXPECT_EQ(openFromMenu(), f);
    EXPECT_EQ(mainForm().ChildWindows().size(), 1);
}

TEST_P(LocatieTest, RowsAddedEditedAndDeletedAreSaved)
{
    TFFLocatie* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOLocatie*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();

    mainForm().show();
    f->show();
    // A new row starts active; its key is the one typed.
    insertRow(f);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 1);
    EXPECT_TRUE(m->fieldByName(QStringLiteral("IdSpatiu"))->isNull());
    type(f, "IdSpatiu", QStringLiteral("40"));
    type(f, "Denumire", QStringLiteral("Punct Brasov"));
    type(f, "Tip", QStringLiteral("Magazin"));

    // The check box of the grid writes 0 when cleared (a click on it).
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdSpatiu", 2));
    pv::test::ClickCell(f->DBGrid1(), m->currentRow(), 3); // the box ticked off (the current cell stays)
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsActiv"))->asInteger(), 0);
    type(f, "Denumire", QStringLiteral("Depozit Arad Nord"));

    // The user deletes a row with Ctrl+Del in the grid, after the question.
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdSpatiu", 3));
    QStringList asked;
    ScopedMessageHook yes([&](const MessageRequest& r) {
        asked << r.text;
        return MessageButton::Yes;
    });
    wdg::DBGrid* g = f->DBGrid1();
    pv::test::ClickCell(g, m->currentRow(), 1);
    QKeyEvent ctrlDel(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(g, &ctrlDel);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Delete record?")});

    f->ActionList1Update();
    ASSERT_TRUE(f->acSalveaza()->isEnabled());
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_FALSE(bo->HasChanges());
    EXPECT_EQ(table(), (QStringList{QStringLiteral("1|1|Sediu|Sediu central"),
                                    QStringLiteral("2|0|Depozit|Depozit Arad Nord"),
                                    QStringLiteral("40|1|Magazin|Punct Brasov")}));

    // Re-read: the saved rows in name order.
    EXPECT_TRUE(pv::test::ClickAction(f, "acReciteste"));
    EXPECT_EQ(names(m), (QStringList{QStringLiteral("Depozit Arad Nord"), QStringLiteral("Punct Brasov"),
                                     QStringLiteral("Sediu central")}));
}

TEST_P(LocatieTest, ARowIsCheckedForKeyNameAndTypeInThatOrder)
{
    TFFLocatie* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOLocatie*>(f->BO);
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    mainForm().show();
    f->show();
    insertRow(f);
    struct Step {
        const char* field;
        QString value;
        const char* refusal; // nullptr: the row posts
    };
    // Each value given in turn moves the refusal to the next check; a name
    // or type of blanks is no name or type.
    const Step steps[] = {
        {"Tip", QStringLiteral("Depozit"), "Introduceti IdSpatiu-ul!"},
        {"Denumire", QStringLiteral("Depozit Iasi"), "Introduceti IdSpatiu-ul!"},
        {"IdSpatiu", QStringLiteral("7"), nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.field);
        type(f, s.field, s.value);
        if (!s.refusal)
            break;
        EXPECT_EQ(refusal(f), QString::fromLatin1(s.refusal));
    }
    const std::pair<const char*, const char*> order[] = {
        {"Denumire", "Introduceti Denumirea!"}, {"Tip", "Introduceti tipul!"}};
    // With the key given: the name is asked before the type.
    type(f, "Denumire", QStringLiteral("   "));
    type(f, "Tip", QString());
    for (const auto& [field, said] : order) {
        SCOPED_TRACE(field);
        EXPECT_EQ(refusal(f), QString::fromLatin1(said));
        type(f, field, QStringLiteral("Depozit Iasi"));
    }
    EXPECT_EQ(refusal(f), QString());
    EXPECT_EQ(scalar(QStringLiteral("select Denumire from _Locatie where IdSpatiu = 7")).toString(),
              QStringLiteral("Depozit Iasi"));
}

TEST_P(LocatieTest, ChangingTheKeyUpdatesTheRowFoundByItsOldKey)
{
    TFFLocatie* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->dsMaster()->dataSet();
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdSpatiu", 2));
    type(f, "IdSpatiu", QStringLiteral("20"));
    type(f, "Tip", QStringLiteral("Depozit mare"));
    EXPECT_EQ(refusal(f), QString());
    EXPECT_FALSE(f->BO->HasChanges());
    EXPECT_EQ(table(), (QStringList{QStringLiteral("1|1|Sediu|Sediu central"),
                                    QStringLiteral("3|0|Magazin|Magazin Cluj"),
                                    QStringLiteral("20|1|Depozit mare|Depozit Arad")}));

    // A key another row holds is refused by the database; nothing is
    // written and the change stays to be put right.
    QStringList errors;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        errors << r.text;
        return MessageButton::Ok;
    });
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdSpatiu", 20));
    type(f, "IdSpatiu", QStringLiteral("1"));
    EXPECT_FALSE(refusal(f).isEmpty());
    EXPECT_TRUE(f->BO->HasChanges());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Locatie")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select Denumire from _Locatie where IdSpatiu = 1")).toString(),
              QStringLiteral("Sediu central"));
}

TEST_P(LocatieTest, TheFilterOffersLocationAndType)
{
    TFFLocatie* f = openFromMenu();
    ASSERT_NE(f, nullptr);
    auto* bo = qobject_cast<TFBOLocatie*>(f->BO);
    ASSERT_NE(bo, nullptr);
    TFilterClientDataset* filter = bo->Filter();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->FilterFields()->Count(), 2);
    EXPECT_EQ(filter->FilterFields()->Items(0)->DisplayName(), QStringLiteral("Locatie"));
    EXPECT_EQ(filter->FilterFields()->Items(1)->DisplayName(), QStringLiteral("Tip"));

    struct Case {
        const char* field;
        const char* operand;
        const char* value;
        QStringList expected;
    };
    const Case cases[] = {
        // Typed in any case, an apostrophe kept as text.
        {"Tip", " = ", "depozit", {QStringLiteral("Depozit Arad")}},
        {"Locatie", " like ", "s", {QStringLiteral("Sediu central")}},
        {"Locatie", " like ", "o'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        filter->ClearConditions();
        filter->AddCondition(QString::fromLatin1(c.field), QString::fromLatin1(c.operand),
                             QString::fromLatin1(c.value), QString::fromLatin1(c.value));
        EXPECT_TRUE(pv::test::ClickAction(f, "acReciteste"));
        EXPECT_EQ(names(bo->Master()), c.expected);
    }
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Locatie")).toInt(), 3);
}

TEST_P(LocatieTest, WithoutTheRightOrAwayFromTheHeadOfficeTheListIsReadOnly)
{
    using pv::test::HeadOffice;
    using pv::test::Right;
    struct Case {
        const char* name;
        Right right; // the administrators' level for the command
        HeadOffice headOffice;
        bool editable;
    };
    const Case cases[] = {
        {"full right at the head office", Right::Full, HeadOffice::Yes, true},
        {"view right only", Right::View, HeadOffice::Yes, false},
        {"not the head office", Right::Full, HeadOffice::No, false},
        {"head-office flag ignored", Right::Full, HeadOffice::Ignored, true},
        {"view right, flag ignored", Right::View, HeadOffice::Ignored, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRight(QStringLiteral("acLocatie"), c.right);
        setHeadOffice(c.headOffice);
        startProgram();
        TFFLocatie* f = openFromMenu();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->DBGrid1()->readOnly(), !c.editable);
        // The grid refuses the check box as well when it may not edit.
        ds::DataSet* m = f->dsMaster()->dataSet();
        ASSERT_TRUE(m->locate(QStringLiteral("IdSpatiu"), 1));
        const QModelIndex active = f->DBGrid1()->model()->index(m->currentRow(), 3);
        EXPECT_EQ(f->DBGrid1()->model()->setData(active, int(Qt::Unchecked), Qt::CheckStateRole), c.editable);
        if (c.editable)
            f->BO->CancelChangesWithoutQuestion();
    }
}

PV_INSTANTIATE_DB_TEST(LocatieTest);
