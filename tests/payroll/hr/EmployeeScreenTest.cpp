// The employee file's screen, both engines: opened from its command on the
// list, and opened by another stage's screen on one employee's leave page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "payroll/hr/BOAngajati.h"
#include "payroll/hr/FAngajati.h"
#include "payroll/hr/FOrganigrama.h"
#include "payroll/hr/BORetineri.h"
#include "payroll/hr/FRetineri.h"
#include "platform/widgets/DataAwareControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <QPushButton>
#include <QTreeWidget>
#include "framework/data/DictionaryLookups.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/data/MessageHook.h"
#include "payroll/hr/BOOrganigrama.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Procedures.h"
#include "platform/widgets/Containers.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Said.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// The employee lock belongs to the salary-month side; where that side is not
// built in, a stand-in grants every lock and remembers whom it locked.
QList<qint64>& lockedEmployees()
{
    // Function-local statics outlive the single test: the procedure body registered below keeps
    // appending to this same list, so a test that compares it must start from an empty one.
    static QList<qint64> ids;
    return ids;
}

bool& standInLock()
{
    static bool standIn = false;
    return standIn;
}

void ensureLockProcedure()
{
    auto& registry = db::ProcedureRegistry::instance();
    if (registry.find(QStringLiteral("_LockHR")))
        return;
    standInLock() = true;
    db::ProcedureDef def;
    def.name = QStringLiteral("_LockHR");
    def.params = {{QStringLiteral("@IdAngajat"), db::FieldType::Integer},
        {QStringLiteral("@IdLunaSalariu"), db::FieldType::Integer}, {QStringLiteral("@IsLock"), db::FieldType::Integer},
        {QStringLiteral("@LockComment"), db::FieldType::String, db::ParamDirection::Input, 50, QString()}};
    // Just the calls with `@IsLock` = 1 are noted. A call with another value leaves the list as it
    // is, so the list is a log of locks taken, duplicates included, and not the set of locks held
    // now.
    def.body = [](db::ProcCall& call) {
        if (call.inInt(QStringLiteral("@IsLock")) == 1)
            lockedEmployees() << call.inInt(QStringLiteral("@IdAngajat"));
    };
    registry.add(def);
}

// Fixture for the employee, chart and deductions screens. Before each test it makes sure that a
// lock procedure is registered, empties the log of locks and creates the two tables the screens
// read if the database lacks them; the tests then work through `programConnection()` and the
// opened screen.
class EmployeeScreenTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip raised in the base `SetUp` ends that function and not this one, so without this
        // check the code below would go on to use the connection of a test that is not going to
        // run.
        if (IsSkipped())
            return;
        ensureLockProcedure();
        lockedEmployees().clear();
        // "if not exists" lets the same statements run on a database that already has these
        // tables, whose rows are then kept. They are executed one at a time, one statement per
        // call.
        for (const char* sql :
            {"create table if not exists _HR_Boala (IdBoala integer not null primary key, Cod varchar(20), "
             "Denumire varchar(200), IsActiv smallint, IdDicLegatura integer, HasCNP smallint, HasAvizExpert smallint)",
                "create table if not exists _HR_Calendar (IdCalendar integer not null primary key, "
                "Denumire varchar(100), IsActiv smallint)"})
            programConnection().execute(QString::fromLatin1(sql));
    }
};

} // namespace

// Opens page 3 directly for one employee and checks what that sets up: the record view, a master
// narrowed to his row, partial saving and his lock. It then moves to page 4 to see the same
// `Leaves()` set change its contents with `LeaveKind`.
TEST_P(EmployeeScreenTest, OpenedOnALeavePageShowsThatEmployeesLeavesAndLocksHim)
{
    auto* f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
    ASSERT_NE(f, nullptr);
    TFBOAngajati* bo = f->BOAngajati();
    ASSERT_NE(bo, nullptr);
    EXPECT_FALSE(f->InRecordView);

    const int popescu = programConnection()
                            .scalar(QStringLiteral("select A.IdAngajat from _HR_Angajat A inner join _Persoana P on "
                                                   "P.IdPersoana = A.IdPersoana where P.NumeFamilie = 'Popescu'"))
                            .toInt();
    // Opened as another stage's screen opens it (no control of this screen).
    f->OpenDocument(3, popescu);
    EXPECT_TRUE(f->InRecordView);
    EXPECT_EQ(bo->Master()->recordCount(), 1);
    EXPECT_EQ(f->cxPageControl1()->currentWidget()->objectName(), QStringLiteral("tbConcediu"));
    EXPECT_TRUE(bo->PartialSave);
    EXPECT_EQ(bo->LeaveKind, QStringLiteral("AC"));
    // His summer leave; no medical one shows on this page.
    EXPECT_EQ(bo->Leaves()->recordCount(), 1);
    EXPECT_EQ(bo->Leaves()->fieldByName(QStringLiteral("Tip"))->asString(), QStringLiteral("CO"));
    // Comparing the whole list, not just looking for him in it, also proves that he was locked
    // once and that nobody else was.
    if (standInLock())
        EXPECT_EQ(lockedEmployees(), QList<qint64>{popescu});

    // The medical page shows the medical leaves only.
    ASSERT_TRUE(pv::test::ClickTab(f->cxPageControl1(), 4));
    // The kind goes from AC to CM and the same data set from one row to none: his one leave on the
    // other page is of type CO, which must not appear here.
    EXPECT_EQ(bo->LeaveKind, QStringLiteral("CM"));
    EXPECT_EQ(bo->Leaves()->recordCount(), 0);
}

// Fills in a medical leave by keyboard and mouse, first the grid row with its type and dates, then
// the certificate's boxes, saves with the screen's own action and reads the result back with SQL,
// so that what is checked is the stored row and not the screen's copy.
TEST_P(EmployeeScreenTest, AWholeMedicalCertificateIsTypedOnTheMedicalPage)
{
    auto* f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
    ASSERT_NE(f, nullptr);
    const int popescu = programConnection()
                            .scalar(QStringLiteral("select A.IdAngajat from _HR_Angajat A inner join _Persoana P on "
                                                   "P.IdPersoana = A.IdPersoana where P.NumeFamilie = 'Popescu'"))
                            .toInt();
    f->OpenDocument(3, popescu); // as the month's screens open it
    // Both windows are shown before any typing because a widget that is not visible cannot hold
    // the keyboard focus.
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickTab(f->cxPageControl1(), 4));
    QWidget* page = f->cxPageControl1()->currentWidget();
    ASSERT_EQ(page->objectName(), QStringLiteral("tbConcediiMedicale"));
    auto* grid = page->findChild<wdg::DBGrid*>(QStringLiteral("tbConcediiMedicale_ConcediiMedicale"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_NE(grid->dataSet()->state(), ds::DataSetState::Browse);
    // Read after Insert, when the current row is the new one. Taken earlier it would name the row
    // that was current before, and the cells below would be typed into the wrong leave.
    const int leave = grid->dataSet()->currentRow();
    const bool pickedKind = pv::test::PickInCell(grid, leave, "IdTipConcediu", QStringLiteral("Concediu medical"));
    ASSERT_TRUE(pickedKind);
    ASSERT_TRUE(pv::test::TypeInCell(grid, leave, "DeLa", pv::formatDate(QDate(2025, 3, 10))));
    ASSERT_TRUE(pv::test::TypeInCell(grid, leave, "PanaLa", pv::formatDate(QDate(2025, 3, 14))));
    // The pick was made by text, but the field must hold the key behind that text; the dates
    // likewise must come back as dates and not as the typed strings.
    EXPECT_EQ(grid->dataSet()->fieldByName(QStringLiteral("IdTipConcediu"))->asInteger(), -200063);
    EXPECT_EQ(grid->dataSet()->fieldByName(QStringLiteral("DeLa"))->asDate(), QDate(2025, 3, 10));
    EXPECT_EQ(grid->dataSet()->fieldByName(QStringLiteral("PanaLa"))->asDate(), QDate(2025, 3, 14));

    // The box's own tab of the page clicked first when another one shows.
    const auto reach = [&](QWidget* box) {
        // Climbs from the box to the page. A `QTabWidget` keeps its pages in an inner stacked
        // widget, so a tab page's parent is that stack and its grandparent the tab widget, hence
        // the double `parentWidget()`. `indexOf` >= 0 drops widgets that have such a grandparent
        // without being a page, and a tab already in front is not clicked again.
        for (QWidget* w = box; w && w != page; w = w->parentWidget())
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                if (tabs->indexOf(w) >= 0 && tabs->currentWidget() != w)
                    ASSERT_TRUE(pv::test::ClickTab(tabs, tabs->indexOf(w)));
    };
    // Order matters here: the box is found, its tab is brought forward, and it is checked to be
    // writable before any key is sent. An `ASSERT_` in a lambda returns from the lambda alone, so
    // after a failure the test is marked failed but its body goes on with the next box.
    const auto type = [&](const char* name, const QString& text) {
        auto* e = page->findChild<wdg::DBEdit*>(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        reach(e);
        ASSERT_FALSE(e->isReadOnly()) << name;
        ASSERT_TRUE(pv::test::Type(page, name, text));
    };
    const auto date = [&](const char* name, const QDate& d) { ASSERT_TRUE(pv::test::PickDate(page, name, d)); };
    const auto pick = [&](const char* name, const QString& text) { ASSERT_TRUE(pv::test::Pick(page, name, text)); };
    pick("cbCodIndemnizatie", QStringLiteral("01"));
    type("edtSerieCertificat", QStringLiteral("CCMAC"));
    type("edtNrCertificat", QStringLiteral("4521873"));
    date("edtDataAcordarii", QDate(2025, 3, 10));
    date("edtDataPrimirii", QDate(2025, 3, 17));
    pick("cbLocPrescriere", QStringLiteral("Medic de familie"));
    // A diagnosis with a linked list asks for the linked disease, which is
    // then picked from that list on the same page.
    pick("cbBoala", QStringLiteral("Urgenta"));
    pick("cbBoalaLegatura", QStringLiteral("1 - Urgenta"));
    type("edtCUIEmitent", QStringLiteral("4267117"));
    type("edtParafaMedicEmitent", QStringLiteral("A12345"));
    type("edtSectia", QStringLiteral("Chirurgie"));
    type("edtPlatitorCUI", QStringLiteral("14399840"));
    QStringList asked;
    // Collects the text of each message and answers No, so a question raised by the save cannot
    // wait for a user. The empty list expected below means that the certificate was accepted
    // without a warning or question.
    ScopedMessageHook hook([&](const MessageRequest& m) {
        asked << m.text;
        return MessageButton::No;
    });
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(asked, QStringList());

    // The employee is known through the leave and the certificate number through the certificate,
    // so a row found by this join proves that both records were written and share one
    // `IdConcediu`.
    const auto row = programConnection().select(
        QStringLiteral("select B.SerieCertificat, B.NrCertificat, B.DataPrimirii, B.IdBoala, B.IdCodBoalaLegatura, "
                       "B.CUIEmitent, B.ParafaMedicEmitent, B.Sectia, B.PlatitorCUI from _HR_AngajatConcediuBoala B "
                       "join _HR_AngajatConcediu C on C.IdConcediu = B.IdConcediu where C.IdAngajat = %1 "
                       "and B.NrCertificat = '4521873'")
            .arg(popescu));
    ASSERT_EQ(row.rows.size(), 1) << "the certificate was not saved";
    // The indexes follow the order of the select list: 0 is the series, 2 the date of receipt, 3
    // the disease, 4 the linked disease. Index 1, the number, is not compared because the where
    // clause has already fixed it.
    const auto& r = row.rows[0];
    EXPECT_EQ(r[0].toString(), QStringLiteral("CCMAC"));
    EXPECT_EQ(r[2].toDate(), QDate(2025, 3, 17));
    EXPECT_EQ(r[3].toInt(), 2);
    EXPECT_EQ(r[4].toInt(), -517001);
    EXPECT_EQ(r[5].toString(), QStringLiteral("4267117"));
    EXPECT_EQ(r[6].toString(), QStringLiteral("A12345"));
    EXPECT_EQ(r[7].toString(), QStringLiteral("Chirurgie"));
    EXPECT_EQ(r[8].toString(), QStringLiteral("14399840"));
}

// Checks the drawn tree from the top down, then the staff list that follows the focused node, and
// last the colour and image rules for a deep level, which are asked of the class directly and so
// need no chart that deep.
TEST_P(EmployeeScreenTest, TheOrganisationChartDrawsLevelsAndStaff)
{
    auto* f = openScreen<TFFOrganigrama>(QStringLiteral("acOrganigrama"));
    ASSERT_NE(f, nullptr);
    QTreeWidget* chart = f->Chart();
    ASSERT_EQ(chart->topLevelItemCount(), 1);
    QTreeWidgetItem* director = chart->topLevelItem(0);
    EXPECT_EQ(director->background(0).color(), QColor(Qt::red));
    ASSERT_EQ(director->childCount(), 1);
    // Two levels below the director. `child(0)` of the director exists because of the count just
    // checked; the inner `child(0)` gives null when there is no such item, which the next line
    // catches.
    QTreeWidgetItem* accountant = director->child(0)->child(0);
    ASSERT_NE(accountant, nullptr);
    EXPECT_EQ(accountant->background(0).color(), QColor(Qt::green));
    // The demo's accountant holds that internal function today.
    EXPECT_TRUE(accountant->text(0).endsWith(QStringLiteral("\nIonescu Maria"))) << accountant->text(0).toStdString();
    // Focusing a node lists who held its function.
    mainForm().show();
    f->show();
    ASSERT_TRUE(pv::test::ClickItem(chart, accountant));
    ds::DataSet* staff = f->StaffGrid()->dataSet();
    ASSERT_NE(staff, nullptr);
    ASSERT_EQ(staff->recordCount(), 1);
    EXPECT_EQ(staff->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Ionescu Maria"));
    // Nobody is listed for the director's function, so moving the focus there must empty the list;
    // one row left would be the accountant's, still showing.
    ASSERT_TRUE(pv::test::ClickItem(chart, director));
    EXPECT_EQ(f->StaffGrid()->dataSet()->recordCount(), 0);
    // Deep nodes: yellow with the chart's fourth image, the tree's third.
    EXPECT_EQ(TFFOrganigrama::ChartColor(5), QColor(Qt::yellow));
    // Image indexes count from zero, so 3 is the fourth image and 2 the third.
    EXPECT_EQ(TFFOrganigrama::ChartImage(5), 3);
    EXPECT_EQ(TFFOrganigrama::TreeImage(5), 2);
}

namespace {

// The family name is on the person and the key wanted is on the employee, hence the join. The name
// is taken as Latin-1, so it should be given in plain ASCII letters.
int employeeNamed(pv::db::Connection& c, const char* name)
{
    return c.scalar(QStringLiteral("select A.IdAngajat from _HR_Angajat A inner join _Persoana P on "
                                   "P.IdPersoana = A.IdPersoana where P.NumeFamilie = '%1'")
                        .arg(QLatin1String(name)))
        .toInt();
}

} // namespace

// The employee card as the user meets it from the menu: a row of the list,
// "Vezi Detalii", a field typed, "Salveaza" (enabled by the change) writes
// it; "Vezi Lista" goes back to the list; "Adauga nou" on the card starts a
// new employee.
TEST_P(EmployeeScreenTest, TheCardIsEditedSavedAndLeftByItsButtons)
{
    auto& con = programConnection();
    const int id = employeeNamed(con, "Popescu");
    mainForm().show();
    auto* f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
    ASSERT_NE(f, nullptr);
    QCoreApplication::processEvents(); // the shown list reads its rows
    // Answers Yes and keeps what was said until the test ends. The expectations on `said.lines`
    // therefore cover the steps before them too: the list must still be empty after the save and
    // again after the new card.
    pv::test::Said said(MessageButton::Yes);
    ds::DataSet* list = f->MasterDataSet();
    ASSERT_TRUE(list && list->isActive());
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdAngajat", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(f->InRecordView);
    // Called directly so that the enabled state of the actions is worked out at this point,
    // instead of depending on when the next update would come. Nothing has been changed yet, so
    // saving must be off.
    f->ActionList1Update();
    EXPECT_FALSE(f->acSalveaza()->isEnabled());
    ASSERT_TRUE(pv::test::Type(f, "edtNumeTata", QStringLiteral("Ion")));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(con.scalar(QStringLiteral("select NumeTata from _HR_Angajat where IdAngajat = %1").arg(id)).toString(),
              QStringLiteral("Ion"));

    // "Vezi Lista" back to the list, "Vezi Detalii" again, "Adauga nou".
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    EXPECT_FALSE(f->InRecordView);
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(f->InRecordView);
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewFromDetail"));
    EXPECT_TRUE(f->InRecordView);
    ds::DataSet* card = f->BOAngajati()->Detail();
    // Insert state together with an empty family name shows that the card is a new record and not
    // Popescu's record still open for editing.
    EXPECT_EQ(card->state(), ds::DataSetState::Insert);
    EXPECT_TRUE(card->fieldByName(QStringLiteral("NumeFamilie"))->isNull());
    // The new employee's card takes what is typed.
    ASSERT_TRUE(pv::test::Type(f, "edtNumeFamilie", QStringLiteral("Ionescu")));
    EXPECT_EQ(card->fieldByName(QStringLiteral("NumeFamilie"))->asString(), QStringLiteral("Ionescu"));
    f->ActionList1Update();
    EXPECT_TRUE(f->acSalveaza()->isEnabled());
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // The new employee is still pending with a name typed in. Dropping the change here ends the
    // test without writing it and without a question about it.
    f->BO->CancelChangesWithoutQuestion();
}

// Follows the chain country, county, town. Each pick must store its key in the record and narrow
// the next list, and that filter belongs to this screen's own lists, while the dictionary's shared
// ones stay unfiltered.
TEST_P(EmployeeScreenTest, PersonalPageEditsTheRecordWithItsOwnCountyAndTownLists)
{
    // A country of its own beside the demo company's, with two counties,
    // and a county of another country.
    for (const char* sql : {"insert into _Tara (IdTara, Nume) values (90, 'Tara test'), (91, 'Alta tara')",
             "insert into _Judet (IdJudet, Nume, IdTara) values (910, 'Judet A', 90), (911, 'Judet B', 90), "
             "(912, 'Judet C', 91)",
             "insert into _Oras (IdOras, IdJudet, Nume) values (9100, 910, 'Oras A1'), (9101, 910, 'Oras A2'), "
             "(9102, 911, 'Oras B1')"})
        programConnection().execute(QString::fromLatin1(sql));
    auto* f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
    ASSERT_NE(f, nullptr);
    f->OpenDocument(0, employeeNamed(programConnection(), "Popescu")); // as the month's screens open it
    mainForm().show();
    f->show();
    ds::DataSet* d = f->BOAngajati()->Detail();
    ASSERT_TRUE(d->isActive());
    ASSERT_NE(f->CountyList(), nullptr);
    ASSERT_NE(f->TownList(), nullptr);

    // The record's fields have editors of their kind, not a grid.
    EXPECT_EQ(f->findChild<QWidget*>(QStringLiteral("tbDatePersonale_Detail")), nullptr);
    auto* born = f->findChild<wdg::DBDateEdit*>(QStringLiteral("edtDataNasterii"));
    ASSERT_NE(born, nullptr);
    EXPECT_EQ(born->dataSource()->dataSet(), d);
    ASSERT_NE(f->findChild<wdg::DBLookupCombo*>(QStringLiteral("cbOras")), nullptr);

    ASSERT_TRUE(pv::test::Pick(f, "cbTara", QStringLiteral("Tara test")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdTara"))->asInteger(), 90);
    EXPECT_EQ(f->CountyList()->filter(), QStringLiteral("IdTara = 90"));
    EXPECT_EQ(f->CountyList()->recordCount(), 2);
    ASSERT_TRUE(pv::test::Pick(f, "cbJudet", QStringLiteral("Judet A")));
    EXPECT_EQ(d->fieldByName(QStringLiteral("IdJudet"))->asInteger(), 910);
    EXPECT_EQ(f->TownList()->recordCount(), 2);
    // Reads each row by its index, which looks at the rows without using the list's current
    // record.
    for (int row = 0; row < f->TownList()->recordCount(); ++row)
        EXPECT_EQ(f->TownList()->value(row, f->TownList()->fieldByName(QStringLiteral("IdJudet"))).toInt(), 910);
    // The dictionary's own lists stay whole for every other screen.
    auto* shared = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("Oras")));
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(shared->filtered());
    EXPECT_EQ(shared->recordCount(), programConnection().scalar(QStringLiteral("select count(*) from _Oras")).toInt());
    // A town added since is offered once the dictionaries are read again.
    programConnection().execute(QStringLiteral("insert into _Oras (IdOras, IdJudet, Nume) values (9103, 910, 'Oras A3')"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acRecDic"));
    // From 2 to 3 towns with the filter unchanged: reading the dictionaries again must bring the
    // new row in and keep the list narrowed to county 910.
    EXPECT_EQ(f->TownList()->recordCount(), 3);
    EXPECT_EQ(f->TownList()->filter(), QStringLiteral("IdJudet = 910"));
    // Without a county no town is offered.
    auto* county = pv::test::Control<QComboBox>(f, "cbJudet");
    ASSERT_NE(county, nullptr);
    county->setFocus();
    QTest::keyClick(county, Qt::Key_Delete);
    EXPECT_TRUE(d->fieldByName(QStringLiteral("IdJudet"))->isNull());
    // With the county null, the filter falls back to a key that matches no town, so the list is
    // empty; dropping the filter instead would offer the towns of every county.
    EXPECT_EQ(f->TownList()->filter(), QStringLiteral("IdJudet = -3"));
    EXPECT_EQ(f->TownList()->recordCount(), 0);

    // "caz de boala" shows only for a pensioner.
    auto* caz = f->findChild<wdg::DBCheckBox*>(QStringLiteral("chkPensionarCazBoala"));
    ASSERT_NE(caz, nullptr);
    auto* pensioner = pv::test::Control<QCheckBox>(f, "chkPensionar");
    ASSERT_NE(pensioner, nullptr);
    // Cleared first and then ticked, so that both results are checked whatever the record held at
    // the start.
    ASSERT_TRUE(pv::test::Tick(pensioner, false));
    // `isHidden()` tells whether the box itself was hidden. `isVisible()` would also be false when
    // just a parent or its tab page is not showing, and would prove less.
    EXPECT_TRUE(caz->isHidden());
    ASSERT_TRUE(pv::test::Tick(pensioner, true));
    EXPECT_FALSE(caz->isHidden());
    d->cancel(); // the test's own clean-up
}

// Opens page 1, where the annex grid is for reading only, and shows that its cost-centre box
// passes a key on to a picker instead of taking it as text.
TEST_P(EmployeeScreenTest, AnnexIsEditedOnItsPanelAndItsPickerBoxesRunThePickers)
{
    auto* f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
    ASSERT_NE(f, nullptr);
    f->OpenDocument(1, employeeNamed(programConnection(), "Popescu"));
    EXPECT_EQ(f->cxPageControl1()->currentWidget()->objectName(), QStringLiteral("tbAngajare"));
    wdg::DBGrid* annexes = f->GridOf(QStringLiteral("ParamPlati"));
    ASSERT_NE(annexes, nullptr);
    EXPECT_TRUE(annexes->readOnly());
    ds::DataSet* a = f->BOAngajati()->Set("ParamPlati");
    ASSERT_GT(a->recordCount(), 0);
    // The contract grid shows its codes by name.
    wdg::DBGrid* contracts = f->GridOf(QStringLiteral("Contract"));
    ASSERT_NE(contracts, nullptr);
    ASSERT_NE(contracts->columns().find(QStringLiteral("IdTipVenitFisaFiscala")), nullptr);
    EXPECT_NE(contracts->columns().find(QStringLiteral("IdTipVenitFisaFiscala"))->lookupDataSet(), nullptr);

    // A key typed in the cost-centre box opens the cost-centre list instead
    // of editing the name.
    auto* centre = f->findChild<wdg::DBEdit*>(QStringLiteral("edtCentruCost"));
    ASSERT_NE(centre, nullptr);
    const QString before = a->fieldByName(QStringLiteral("Name"))->asString();
    QStringList shown;
    {
        // Stands in for running the dialog: it notes the title and returns Rejected, so the test
        // does not block and nothing is chosen. The enclosing block ends the hook right after the
        // key.
        ScopedModalHook hook([&](QDialog& d) {
            shown << d.windowTitle();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(centre, Qt::Key_A);
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("Centre de cost")});
    // The unchanged name proves two things at once: the letter A did not get into the field, and a
    // refused dialog writes nothing.
    EXPECT_EQ(a->fieldByName(QStringLiteral("Name"))->asString(), before);
}

TEST_P(EmployeeScreenTest, TheContractsConstructionFlagIsACheckColumnThatIsSaved)
{
    auto* f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
    ASSERT_NE(f, nullptr);
    const qint64 who = employeeNamed(programConnection(), "Popescu");
    f->OpenDocument(1, who); // as the month's screens open it
    mainForm().show();
    f->show();
    wdg::DBGrid* contracts = f->GridOf(QStringLiteral("Contract"));
    ASSERT_NE(contracts, nullptr);
    wdg::GridColumn* col = contracts->columns().find(QStringLiteral("IsConstructii"));
    ASSERT_NE(col, nullptr);
    EXPECT_TRUE(col->checkBox());
    ASSERT_NE(col->field(), nullptr);
    ds::DataSet* c = f->BOAngajati()->Set("Contract");
    ASSERT_GT(c->recordCount(), 0);
    const int id = c->fieldByName(QStringLiteral("IdContract"))->asInteger();
    const QString stored =
        QStringLiteral("select IsConstructii from _HR_AngajatContract where IdContract = %1").arg(id);
    // Checked, saved, read back; cleared, saved again (a click on the cell,
    // Space ticks it).
    const int column = contracts->columns().indexOf(QStringLiteral("IsConstructii"));
    pv::test::Said said(MessageButton::No);
    // First 1 and then 0, so the flag is saved in both directions and the contract ends unchecked.
    for (const int value : {1, 0}) {
        SCOPED_TRACE(value);
        // The row is looked up by the contract's key in each pass, because its position need not
        // be the same after a save.
        const int row = pv::test::ShownRowOf(contracts, "IdContract", id);
        ASSERT_GE(row, 0);
        pv::test::ClickCell(contracts, row, column); // a click on the cell, which may tick it
        // Space is a toggle, so it is pressed just when the click has not already done the work.
        // With 0 stored and 1 wanted, a click that ticks gives 1 and Space is skipped, since it
        // would undo it; a click that merely selects leaves 0, and Space makes it 1.
        if (c->fieldByName(QStringLiteral("IsConstructii"))->asInteger() != value) {
            contracts->setCurrentIndex(contracts->model()->index(row, column));
            QTest::keyClick(contracts, Qt::Key_Space);
        }
        EXPECT_EQ(c->fieldByName(QStringLiteral("IsConstructii"))->asInteger(), value);
        ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        EXPECT_EQ(programConnection().scalar(stored).toInt(), value);
    }
    // A new contract is no construction contract until it is checked.
    contracts->setFocus();
    QTest::keyClick(contracts, Qt::Key_Insert);
    EXPECT_EQ(c->state(), ds::DataSetState::Insert);
    EXPECT_EQ(c->fieldByName(QStringLiteral("IsConstructii"))->asInteger(), 0);
    QTest::keyClick(contracts, Qt::Key_Escape);
}

// Adds a node under the director, tries a forbidden and an allowed move, then deletes the node,
// first refused and then confirmed. The counts return to where they began, so each step relies on
// the one before.
TEST_P(EmployeeScreenTest, TheChartAddsSubordinatesDeletesAndMovesNodes)
{
    auto* f = openScreen<TFFOrganigrama>(QStringLiteral("acOrganigrama"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    QTreeWidget* chart = f->Chart();
    ds::DataSet* m = f->BOOrganigrama()->Master();
    const int before = m->recordCount();
    QTreeWidgetItem* director = chart->topLevelItem(0);
    ASSERT_NE(director, nullptr);
    const QVariant directorId = director->data(0, Qt::UserRole + 1);
    // The item of a node as the chart draws it now.
    const auto itemOf = [chart](const QVariant& node) -> QTreeWidgetItem* {
        // Finds the item by the key kept under `Qt::UserRole + 1` and not by a remembered pointer,
        // since a redraw may replace the items and leave old pointers dangling. Gives null when
        // the node is not drawn.
        for (QTreeWidgetItemIterator it(chart); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1) == node)
                return *it;
        return nullptr;
    };
    // A subordinate of the focused node, one level deeper.
    ASSERT_TRUE(pv::test::ClickItem(chart, director));
    ASSERT_TRUE(pv::test::Click(f, "btnAdaugaSubordonata"));
    ASSERT_EQ(m->recordCount(), before + 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdParinte"))->value().toLongLong(), directorId.toLongLong());
    EXPECT_EQ(m->fieldByName(QStringLiteral("ImageIndex"))->asInteger(), 1);
    const QVariant added = m->fieldByName(QStringLiteral("IdFunctiuni"))->value();
    EXPECT_EQ(f->FocusedNode(), added);
    // Levels count from zero: the director is 0, so his new subordinate is 1.
    EXPECT_EQ(f->FocusedLevel(), 1);

    // Moving: a node never goes under its own branch; a top node is allowed.
    // A node is moved by dragging it over the chart, which the test's hands
    // (key and mouse clicks) cannot do: the chart's drop target is called.
    EXPECT_FALSE(f->MoveNode(directorId, added));
    EXPECT_TRUE(f->MoveNode(added, QVariant()));
    EXPECT_EQ(chart->topLevelItemCount(), 2);
    ASSERT_NE(itemOf(added), nullptr);
    EXPECT_EQ(itemOf(added)->parent(), nullptr);
    // The delete button works on the focused node, so the added one is clicked again after the
    // move; with the director focused the wrong node would be deleted.
    ASSERT_TRUE(pv::test::ClickItem(chart, itemOf(added)));

    // Deleting asks with the node's name; Cancel keeps it.
    QStringList asked;
    {
        ScopedMessageHook cancel([&](const MessageRequest& r) {
            asked << r.text;
            return MessageButton::Cancel;
        });
        ASSERT_TRUE(pv::test::Click(f, "btnStergeFunctie"));
    }
    EXPECT_EQ(m->recordCount(), before + 1);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Doriti stergerea departamentului/functiei "))) << asked[0].toStdString();
    {
        ScopedMessageHook ok([](const MessageRequest&) { return MessageButton::Ok; });
        ASSERT_TRUE(pv::test::Click(f, "btnStergeFunctie"));
    }
    EXPECT_EQ(m->recordCount(), before);
    EXPECT_EQ(f->Chart()->topLevelItemCount(), 1);

    // The dictionaries open on the internal functions.
    modals.clear();
    // `modals` was emptied just before, so the exact comparison that follows concerns this click
    // and no earlier dialog.
    ASSERT_TRUE(pv::test::Click(f, "btnAdaugaNomenclator"));
    EXPECT_EQ(modals, QStringList{QStringLiteral("pv::TFFDictionarHR")});
}

// Prepares a scheduled deduction that already has an applied month, before the screen is opened so
// that it reads these rows. It then compares that record, locked except for its end date, with a
// new row that is free to edit.
TEST_P(EmployeeScreenTest, PaymentsRecordPageIsReadOnlyOnceAppliedButForTheEndOfAScheduledRow)
{
    // The demo's deduction, scheduled without end and applied in a month.
    const int id = programConnection().scalar(QStringLiteral("select min(IdRetinere) from _HR_AngajatRetinere")).toInt();
    const int month =
        programConnection().scalar(QStringLiteral("select coalesce(max(IdLunaSalariu), 0) + 1 from _HR_LunaSalariu"))
            .toInt();
    programConnection().execute(
        QStringLiteral("update _HR_AngajatRetinere set IsProgramata = 1, DataSfarsit = null where IdRetinere = %1")
            .arg(id));
    programConnection().execute(
        QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (%1, 2, 2019, 1)").arg(month));
    // This row ties the deduction to the month inserted just before and is what makes it count as
    // applied. It is also the single row expected later in the grid of applied months.
    programConnection().execute(
        QStringLiteral("insert into _HR_Retinere (IdRetinere, IdLunaSalariu, Valoare) values (%1, %2, 200)")
            .arg(id)
            .arg(month));

    auto* f = openScreen<TFFRetineri>(QStringLiteral("acRetineri"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    ds::DataSet* m = f->BORetineri()->Master();
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdRetinere", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(f->InRecordView);
    const auto readOnly = [f](const char* name) {
        // Asks the data-aware side of the control, so the same check serves edits and combos
        // alike. The name must be that of an existing widget, as the result is used at once.
        return wdg::DataAwareControl::of(f->findChild<QWidget*>(QLatin1String(name)))->readOnly();
    };
    EXPECT_TRUE(readOnly("edtValoare"));
    EXPECT_TRUE(readOnly("cbTip"));
    EXPECT_FALSE(f->btnAlege()->isEnabled());
    EXPECT_FALSE(f->EndDateBox()->isHidden());
    EXPECT_FALSE(f->EndDateBox()->readOnly());
    EXPECT_FALSE(f->btnX()->isHidden());
    EXPECT_EQ(f->AppliedMonthsGrid()->dataSet()->recordCount(), 1);
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    EXPECT_FALSE(f->InRecordView);

    // A new row is editable whole; its end box shows once it is scheduled.
    ASSERT_TRUE(pv::test::ClickAction(f, "acNewMaster"));
    EXPECT_FALSE(readOnly("edtValoare"));
    EXPECT_TRUE(f->btnAlege()->isEnabled());
    EXPECT_TRUE(f->btnX()->isHidden());
    EXPECT_TRUE(f->EndDateBox()->isHidden());
    // The end date box was hidden a moment ago and nothing but this tick has happened since, so
    // its appearance follows from the flag and needs no save.
    ASSERT_TRUE(pv::test::Tick(pv::test::Control<QCheckBox>(f, "chkProgramata")));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsProgramata"))->asInteger(), 1);
    EXPECT_FALSE(f->EndDateBox()->isHidden());
    EXPECT_FALSE(f->EndDateBox()->readOnly());
    EXPECT_EQ(f->AppliedMonthsGrid()->dataSet()->recordCount(), 0);
    // A question raised by the cancel is answered Yes, so the unfinished row is given up and the
    // test does not wait for an answer.
    pv::test::Said yes(MessageButton::Yes);
    ASSERT_TRUE(pv::test::ClickAction(f, "acAnuleaza"));
}

// The `TEST_P` bodies above are patterns: they run once they are instantiated with parameters,
// here the database engines.
PV_INSTANTIATE_DB_TEST(EmployeeScreenTest);
