// The month's screens opened through their commands, both engines: the
// settlement's results are reachable, and a stage page follows the
// editability rule of its month.
#include <gtest/gtest.h>

#include <memory>

#include <QGroupBox>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "framework/data/ClassRegistry.h"
#include "framework/data/MessageHook.h"
#include "payroll/hr/BOAngajati.h"
#include "payroll/hr/FAngajati.h"
#include "payroll/month/BOLichidare.h"
#include "payroll/month/FAvans.h"
#include "payroll/month/FFirmaGazda.h"
#include "payroll/month/FLichidare.h"
#include "payroll/month/FLunaSalariala.h"
#include "payroll/month/BOPontaj.h"
#include "payroll/month/FPontaj.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBEditors.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/DataAwareControl.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include "shell/MainForm.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/Said.h"

using namespace pv;
using pv::test::Right;

namespace {

// Opens the month's screens by their commands on a database that holds one employer and one open
// month, then checks widgets, datasets and stored rows against each other. Each case starts from
// the rows of SetUp(), where employer 100 and month 100 (March 2025) have no employees; cases that
// need employees turn to the demo company's month or insert one. The usual path is to open a
// screen, close and open its master, locate the month, call GoToDetail() and refresh the actions,
// and only then look at buttons and grids. A change made by direct SQL has to come before that
// reopening, or the screen goes on showing the old row.
class MonthScreensTest : public pv::test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        auto& con = programConnection();
        // Conditional, so a database that already has firm 1 keeps its row and the key is not
        // inserted twice.
        con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume, IsActiv) select 1, 'Firma test SRL', 1 "
                                   "where not exists (select 1 from _Firma where IdFirma = 1)"));
        con.execute(QStringLiteral("insert into _HR_Firme (idFG, IdFirma, Denumire, AreAvans) values (100, 1, 'F1', 1)"));
        // No stage flag is given, so the month starts on the column defaults; the month list case
        // reads them back as "00000", an open month with no stage finalised.
        con.execute(QStringLiteral("insert into _HR_LunaSalariu (IdLunaSalariu, idFG, An, Luna) values (100, 100, 2025, 3)"));
    }
    // The caption must match in full: "D112" does not find "Salveaza D112 (XML)". The search goes
    // down through all descendants of the widget passed, so giving it a panel instead of the form
    // proves that the button sits on that panel. With no match the result is null, which callers
    // assert before use.
    QPushButton* button(QWidget* f, const QString& caption)
    {
        for (auto* b : f->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

TEST_P(MonthScreensTest, TheSettlementsResultsAreReachable)
{
    for (const char* a : {"acLichidare", "acAvansuri", "acFirmeSalarii", "acLunaSalariala"})
        setRight(QString::fromLatin1(a), Right::Full);
    auto* f = openScreen<TFFLichidare>(QStringLiteral("acLichidare"));
    ASSERT_NE(f, nullptr);
    auto* bo = f->Lichidare();
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    f->GoToDetail();
    // Called directly, so the checks below see the state computed for the month just located and
    // do not depend on when the event loop would refresh the actions.
    f->ActionList1Update();
    for (const char* caption : {"Calculeaza dari catre stat", "Salveaza D112 (XML)", "D112", "Stat Salarii",
                                "Centralizator Lichidare", "Centralizator Concedii Medicale", "Fluturasi",
                                "Centralizator Salarii", "Fluturas", "Toti angajatii"}) {
        QPushButton* b = button(f, QString::fromLatin1(caption));
        ASSERT_NE(b, nullptr) << caption;
        EXPECT_TRUE(b->isEnabled()) << caption;
        // isHidden() is true only for a widget that is itself hidden, while isVisible() would also
        // be false because some parent is not shown. The check is therefore about the button and
        // not about the window.
        EXPECT_FALSE(b->isHidden()) << caption;
    }
    // A closed month: nothing is fetched again.
    programConnection().execute(QStringLiteral("update _HR_LunaSalariu set Stare = 1 where IdLunaSalariu = 100"));
    f->BackToList();
    // The month was closed by SQL behind the dataset's back; reopening makes the master read Stare
    // = 1.
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    f->GoToDetail();
    f->ActionList1Update();
    // Only Stare was set and StareLichidare is still 0, so it is the closed month alone that
    // disables the fetch.
    EXPECT_FALSE(button(f, QStringLiteral("Toti angajatii"))->isEnabled());
    // In a closed month the box cannot be used to reopen the stage, unlike the advance case below,
    // where the stage is finalised but the month is open.
    EXPECT_TRUE(f->chkFinalizat()->readOnly());

    EXPECT_NE(openScreen<TFFFirmaGazda>(QStringLiteral("acFirmeSalarii")), nullptr);
    auto* months = openScreen<TFFLunaSalariala>(QStringLiteral("acLunaSalariala"));
    ASSERT_NE(months, nullptr);
    EXPECT_NE(months->acStareLuna(), nullptr);
    // The years run to the current one.
    const QStringList years = months->DBGrid1()->columns().find(QStringLiteral("An"))->pickList();
    // first() and last() must not be called on an empty list, so this has to stop the test and not
    // just record a failure.
    ASSERT_FALSE(years.isEmpty());
    EXPECT_EQ(years.first(), QStringLiteral("2012"));
    // The expected year comes from the clock, so the case does not need changing each January.
    EXPECT_EQ(years.last(), QString::number(QDate::currentDate().year()));
    // The pick list counts from 0, so index 11 is the twelfth month. value() gives an empty string
    // when the list is too short, which fails the comparison instead of crashing.
    EXPECT_EQ(months->DBGrid1()->columns().find(QStringLiteral("Luna"))->pickList().value(11),
        QStringLiteral("Decembrie"));
}

TEST_P(MonthScreensTest, TheMonthListNeitherFinalisesAStageNorChangesAClosedMonth)
{
    setRight(QStringLiteral("acLunaSalariala"), Right::Full);
    // The month list is edited outside the head office.
    setHeadOffice(test::HeadOffice::No);
    startProgram();
    QStringList errors;
    wdg::DataAwareControl::setErrorHandler([&](QWidget*, const QString& m) { errors << m; });
    // The handler holds a reference to the local list of errors. The guard removes it on every way
    // out, including an ASSERT that returns early, so no later case calls into a dead variable.
    const auto restore = qScopeGuard([] { wdg::DataAwareControl::setErrorHandler({}); });
    auto* f = openScreen<TFFLunaSalariala>(QStringLiteral("acLunaSalariala"));
    ASSERT_NE(f, nullptr);
    wdg::DBGrid* grid = f->DBGrid1();
    ds::DataSet* m = grid->dataSet();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->locate(QStringLiteral("IdLunaSalariu"), 100));
    auto* model = grid->model();
    // Looks the column up by field name and takes the grid's current row, so it gives the cell of
    // whichever month was last located. Call it again after each close and open instead of keeping
    // an index. An unknown field gives an invalid index.
    const auto cell = [&](const char* field) {
        const int row = grid->currentIndex().row();
        for (int c = 0; c < grid->columns().count(); ++c)
            if (grid->columns().at(c)->fieldName() == QLatin1String(field))
                return model->index(row, c);
        return QModelIndex();
    };
    auto& con = programConnection();
    // Joins the five flags into one text in the order timesheet, advance, settlement, tickets,
    // month. The cast on the first makes the whole expression text. After the update further down,
    // 1, 1, 1, 0 and 1 read as "11101".
    const auto flags = [&] {
        return con.scalar(QStringLiteral("select cast(StarePontaj as varchar(5)) || StareAvans || StareLichidare || "
                                         "StareTichete || Stare from _HR_LunaSalariu where IdLunaSalariu = 100"))
            .toString();
    };
    // Ticking a stage or the month's state in the list does nothing: no cell
    // takes the tick, and a save writes no flag.
    for (const char* stage : {"StarePontaj", "StareAvans", "StareLichidare", "StareTichete", "Stare"}) {
        const QModelIndex i = cell(stage);
        ASSERT_TRUE(i.isValid()) << stage;
        // The mask joins both bits, so the check fails if the cell can be either ticked or edited.
        EXPECT_FALSE(i.flags() & (Qt::ItemIsUserCheckable | Qt::ItemIsEditable)) << stage;
        // setData() is called although the flags already forbid it: a view asks the flags first,
        // but code can reach the model directly, and there too the tick must be refused.
        EXPECT_FALSE(model->setData(i, Qt::Checked, Qt::CheckStateRole)) << stage;
    }
    // The comment of an open month is typed and saved.
    ASSERT_TRUE(cell("StareComment").isValid());
    EXPECT_TRUE(cell("StareComment").flags() & Qt::ItemIsEditable) << errors.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(model->setData(cell("StareComment"), QStringLiteral("de verificat"), Qt::EditRole));
    // Saves the row whose comment has changed, so the flags read afterwards show that the save
    // carried no stage along with it.
    f->BO->Save();
    EXPECT_EQ(con.scalar(QStringLiteral("select StareComment from _HR_LunaSalariu where IdLunaSalariu = 100")),
              QStringLiteral("de verificat"));
    EXPECT_EQ(flags(), QStringLiteral("00000"));

    // A closed month: its comment cannot be typed, nor the month deleted.
    con.execute(QStringLiteral("update _HR_LunaSalariu set Stare = 1, StarePontaj = 1, StareAvans = 1, "
                               "StareLichidare = 1 where IdLunaSalariu = 100"));
    // The dataset still holds the open month; it must be read again before the closed state can
    // take effect. The pointer stays the same, only the rows are new.
    m->close();
    m->open();
    ASSERT_TRUE(m->locate(QStringLiteral("IdLunaSalariu"), 100));
    errors.clear();
    // Refused in two ways that are both checked: the model returns false, and the reason reaches
    // the error handler. The list was emptied just before, so the exact comparison also shows that
    // the message comes once.
    EXPECT_FALSE(model->setData(cell("StareComment"), QStringLiteral("alt text"), Qt::EditRole));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Luna salariala este inchisa si nu poate fi modificata!")});
    EXPECT_ANY_THROW(m->deleteRecord());
    // Saving after the refused edit and the refused deletion must find nothing to write.
    f->BO->Save();
    // One count covers both refusals: it is 1 only if the row still exists and its comment is
    // still the earlier one.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _HR_LunaSalariu where IdLunaSalariu = 100 and "
                                        "StareComment = 'de verificat'")).toInt(), 1);
    EXPECT_EQ(flags(), QStringLiteral("11101"));
}

TEST_P(MonthScreensTest, TheD112ButtonOpensTheScreenOfTheFormOfTheMonth)
{
    setRight(QStringLiteral("acLichidare"), Right::Full);
    // The demo employer's month, settled in the month of each case.
    const int month = programConnection()
                          .scalar(QStringLiteral("select min(L.IdLunaSalariu) from _HR_LunaSalariu L where exists "
                                                 "(select 1 from _HR_Angajat A where A.IdFG = L.idFG)"))
                          .toInt();
    ASSERT_GT(month, 0);
    // The same month row is given three dates in turn, so the employees stay the same and only the
    // year and month decide which form's screen is expected.
    for (const auto& [an, luna, screen] : {std::tuple{2023, 5, "TFFD1122301Velmora"},
                                           std::tuple{2024, 12, "TFFD1122310Velmora"},
                                           std::tuple{2025, 3, "TFFD1122501Velmora"}}) {
        SCOPED_TRACE(screen);
        auto& con = programConnection();
        con.execute(QStringLiteral("update _HR_LunaSalariu set An = %1, Luna = %2 where IdLunaSalariu = %3")
                        .arg(an)
                        .arg(luna)
                        .arg(month));
        // The order matters: the settlement is computed from the month's timesheet, so the
        // timesheet is made first and the settlement last.
        for (const char* stage : {"_HR_GetPontaj", "_HR_GetAvans", "_HR_GetLichidare"}) {
            db::Params p;
            p.set(QStringLiteral("@IdLunaSalariu"), month);
            p.set(QStringLiteral("@An"), an);
            p.set(QStringLiteral("@Luna"), luna);
            p.set(QStringLiteral("@IdFG"), con.scalar(QStringLiteral("select idFG from _HR_LunaSalariu where IdLunaSalariu = %1").arg(month)));
            con.callProcedure(QString::fromLatin1(stage), p);
        }
        auto* f = openScreen<TFFLichidare>(QStringLiteral("acLichidare"));
        ASSERT_NE(f, nullptr);
        auto* bo = f->Lichidare();
        bo->Master()->close();
        bo->Master()->open();
        ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), month));
        f->GoToDetail();
        QStringList opened;
        // Takes the place of running a dialog: it notes the dialog's class name and returns
        // Rejected at once, so the click below does not wait for a user. The earlier runner is put
        // back right after the click, before any check.
        const ModalRunner previous = SetModalRunner([&](QDialog* d) {
            opened << ClassOrKindName(d);
            return int(QDialog::Rejected);
        });
        button(f, QStringLiteral("D112"))->click();
        SetModalRunner(previous);
        // Comparing the whole list shows that exactly one dialog was opened, not merely that the
        // right one was among them.
        EXPECT_EQ(opened, QStringList{QString::fromLatin1(screen)});
        // Leaves the detail page, so the next date starts from the list again.
        f->BackToList();
    }
}

TEST_P(MonthScreensTest, AFinalisedAdvanceIsReadOnlyUntilUnticked)
{
    setRight(QStringLiteral("acAvansuri"), Right::Full);
    programConnection().execute(QStringLiteral("update _HR_LunaSalariu set StareAvans = 1 where IdLunaSalariu = 100"));
    auto* f = openScreen<TFFAvans>(QStringLiteral("acAvansuri"));
    ASSERT_NE(f, nullptr);
    auto* bo = f->Stage();
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    f->GoToDetail();
    f->ActionList1Update();
    EXPECT_FALSE(f->btnFetchAll()->isEnabled());
    EXPECT_TRUE(f->DBGrid2()->readOnly());
    EXPECT_FALSE(f->chkFinalizat()->readOnly()); // the month is open: the box can reopen the stage
    // The tick is cleared in the dataset and not saved, so what follows shows that the page goes
    // by the current value of the field and not by the stored one.
    bo->Master()->edit();
    bo->Master()->fieldByName(QStringLiteral("StareAvans"))->setValue(0);
    f->ActionList1Update();
    EXPECT_TRUE(f->btnFetchAll()->isEnabled());
    EXPECT_FALSE(f->DBGrid2()->readOnly());
}

TEST_P(MonthScreensTest, ASettlementWithoutTimesheetSaysSo)
{
    setRight(QStringLiteral("acLichidare"), Right::Full);
    auto& con = programConnection();
    // States the case's precondition outright: whatever else is in the database, month 100 has no
    // timesheet row.
    con.execute(QStringLiteral("delete from _HR_Pontaj where IdLunaSalariu = 100"));
    con.execute(QStringLiteral("update _HR_LunaSalariu set Stare = 0, StareLichidare = 0 where IdLunaSalariu = 100"));
    auto* f = openScreen<TFFLichidare>(QStringLiteral("acLichidare"));
    ASSERT_NE(f, nullptr);
    auto* bo = f->Lichidare();
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    f->GoToDetail();
    f->ActionList1Update();
    pv::test::Said said(MessageButton::Yes);
    QPushButton* all = button(f, QStringLiteral("Toti angajatii"));
    ASSERT_NE(all, nullptr);
    // A disabled button ignores mouse clicks, so without this check a missing message could have
    // the wrong cause. The stage is open and the button enabled; the refusal comes on the click.
    ASSERT_TRUE(all->isEnabled());
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Luna nu are pontaj! Generati intai pontajul lunii (Pontaj), apoi lichidarea.")});
    // The message alone is not enough: the refused settlement must also leave no rows behind.
    EXPECT_EQ(con.scalar(QStringLiteral("select count(*) from _HR_Lichidare where IdLunaSalariu = 100")).toInt(), 0);
}

// The timesheet made again for every employee of the demo's month: while
// its procedure runs a window says that the timesheet of that month is
// being made and, once the four employees' annexes are done, "4 din 4".
TEST_P(MonthScreensTest, TheTimesheetSaysWhatRunsAndHowFarItHasGot)
{
    setRight(QStringLiteral("acPontaj"), Right::Full);
    auto& con = programConnection();
    // Keys above 1000 leave out the fixture's month 100, which has no employees.
    const int demoMonth = con.scalar(QStringLiteral("select min(IdLunaSalariu) from _HR_LunaSalariu "
                                                    "where IdLunaSalariu > 1000")).toInt();
    ASSERT_GT(demoMonth, 1000);
    auto& registry = db::ProcedureRegistry::instance();
    const db::ProcedureDef* real = registry.find(QStringLiteral("_HR_GetPontaj"));
    ASSERT_NE(real, nullptr);
    // Copied by value, since the registered entry is about to be replaced and the original must
    // still be there to call and to put back.
    const db::ProcedureDef original = *real;
    QStringList before, after;
    // Text of the first progress window on screen, or an empty string when none is visible, so a
    // missing window fails the text checks below.
    const auto visibleText = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
                return p->labelText();
        return QString();
    };
    db::ProcedureDef watched = original;
    // The click returns only when the work is done, and by then the window is gone. Wrapping the
    // procedure gives a look at the window from inside the call, just before and just after the
    // real body runs.
    watched.body = [&, original](db::ProcCall& call) {
        before << visibleText();
        original.body(call);
        after << visibleText();
    };
    registry.add(watched);
    // The registry is shared by the whole process and the wrapper refers to local variables, so
    // the original must go back even if an ASSERT ends the case early.
    const auto restore = qScopeGuard([&] { registry.add(original); });
    auto* f = openScreen<TFFPontaj>(QStringLiteral("acPontaj"));
    ASSERT_NE(f, nullptr);
    f->Pontaj()->ChooseMonth(demoMonth);
    ASSERT_EQ(f->Pontaj()->Master()->recordCount(), 4);
    // Drops whatever choosing the month may have recorded, so the sizes of 1 below count the
    // click's run alone.
    before.clear();
    after.clear();
    const QString month = con.scalar(QStringLiteral("select cast(Luna as varchar(2)) || '/' || cast(An as varchar(4)) "
                                                    "from _HR_LunaSalariu where IdLunaSalariu = :m"),
                                     db::params({{QStringLiteral("m"), demoMonth}})).toString();
    pv::test::Said said(MessageButton::Yes);
    QPushButton* all = button(f, QStringLiteral("Toti angajatii"));
    ASSERT_NE(all, nullptr);
    QTest::mouseClick(all, Qt::LeftButton);
    ASSERT_EQ(before.size(), 1) << said.text();
    EXPECT_TRUE(before[0].startsWith(QStringLiteral("Se genereaza pontajul"))) << before[0].toStdString();
    // The text has the form "3/2025" and section 1 is the part after the slash, so this looks for
    // the year.
    EXPECT_TRUE(before[0].contains(month.section(u'/', 1))) << before[0].toStdString();
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("Se genereaza pontajul"))) << after[0].toStdString();
    // Read after the body has finished but before the window closes: the last progress step was
    // shown, with all four employees counted.
    EXPECT_TRUE(after[0].endsWith(QStringLiteral(": 4 din 4"))) << after[0].toStdString();
    // Done, the window is gone.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w))
            EXPECT_FALSE(p->isVisible());
    // Making the timesheet again replaces the employees' rows; it neither doubles nor loses any.
    EXPECT_EQ(f->Pontaj()->Master()->recordCount(), 4);
}

TEST_P(MonthScreensTest, TheSettlementsEmployeePanelSlidesInAndOut)
{
    auto* f = openScreen<TFFLichidare>(QStringLiteral("acLichidare"));
    ASSERT_NE(f, nullptr);
    auto* bo = f->Lichidare();
    bo->Master()->close();
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    f->GoToDetail();
    QGroupBox* panel = f->EmployeePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isHidden());
    // It slides: shown at once, at its full height within the 200 ms.
    const auto settle = [] {
        // Twenty waits of 25 ms make at least 500 ms, well over the 200 ms of the slide. qWait()
        // keeps the event loop running, without which the animation would not move.
        for (int i = 0; i < 20; ++i)
            QTest::qWait(25);
    };
    // Emitted directly in place of a user's action on the first row. No event loop runs before the
    // next checks, so they catch the panel at the start of its slide.
    emit f->DBGrid2()->cellActivated(0, 0);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_LT(panel->maximumHeight(), panel->sizeHint().height());
    settle();
    EXPECT_FALSE(panel->isHidden());
    // Once open, the height limit is lifted altogether; a limit left at the slide's last value
    // would keep the panel from growing with its layout.
    EXPECT_EQ(panel->maximumHeight(), QWIDGETSIZE_MAX);
    // The row's own actions and its six lists live on the panel.
    for (const char* caption : {"Fluturas", "Readucere lichidare persoana", "Configurare angajat"})
        EXPECT_NE(button(panel, QString::fromLatin1(caption)), nullptr) << caption;
    QStringList lists;
    for (auto* b : panel->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("..."))
            lists << b->objectName();
    // Sorted so that the comparison does not depend on the order in which the buttons were
    // created.
    lists.sort();
    EXPECT_EQ(lists, (QStringList{QStringLiteral("btnListaAlteDrepturi"), QStringLiteral("btnListaGarantii"),
                         QStringLiteral("btnListaPenalizari"), QStringLiteral("btnListaPopriri"),
                         QStringLiteral("btnListaPremii"), QStringLiteral("btnListaRetineri")}));
    QTest::mouseDClick(panel, Qt::LeftButton);
    EXPECT_FALSE(panel->isHidden()); // still sliding out
    settle();
    EXPECT_TRUE(panel->isHidden());

    // In the cost-centre grid only the realisation, other rights, bonuses
    // and penalties are typed.
    wdg::DBGrid* centres = f->CostCentreGrid();
    ASSERT_NE(centres, nullptr);
    EXPECT_NE(centres->dataSet(), nullptr);
    for (const char* field : {"ProcRealizare", "AlteDrepturi", "Premii", "Penalizari"})
        EXPECT_FALSE(centres->columns().find(QString::fromLatin1(field))->readOnly()) << field;
    for (const char* field : {"SalariuBrutZL", "TotalSalarii", "RestPlata"})
        EXPECT_TRUE(centres->columns().find(QString::fromLatin1(field))->readOnly()) << field;
}

TEST_P(MonthScreensTest, AnHourTitleOfTheTimesheetOpensTheEmployeesLeavesAndRedoesTheirHours)
{
    startProgram();
    auto& con = programConnection();
    const int month = con.scalar(QStringLiteral("select min(IdLunaSalariu) from _HR_LunaSalariu where IdLunaSalariu > 1000"))
                          .toInt();
    ASSERT_GT(month, 0);
    std::unique_ptr<TFBOPontaj> bo(CreateBO<TFBOPontaj>());
    bo->ChooseMonth(month);
    const int popescu = con.scalar(QStringLiteral("select A.IdAngajat from _HR_Angajat A inner join _Persoana P on "
                                                  "P.IdPersoana = A.IdPersoana where P.NumeFamilie = 'Popescu'"))
                            .toInt();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdAngajat"), popescu));
    // Brings the detail rows in line with the employee just located; they are the days added up at
    // the end.
    bo->SyncMasterDetail();
    // What the user enters in the employee form: an annual leave over the
    // whole month.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    // Written by SQL because the employee form is only recorded here, not filled in. The leave
    // covers the current calendar month: one month on and one day back gives its last day, as 1
    // February 2025 gives 1 March and then 28 February. The zero worked hours below rely on the
    // demo month being that same month.
    con.execute(QStringLiteral("insert into _HR_AngajatConcediu (IdConcediu, IdAngajat, IdTipConcediu, DeLa, PanaLa) "
                               "values (900001, %1, -522001, '%2 00:00:00', '%3 00:00:00')")
                    .arg(popescu)
                    .arg(first.toString(Qt::ISODate), first.addMonths(1).addDays(-1).toString(Qt::ISODate)));
    modals.clear();
    // Opens the employee form and, once it returns, makes his hours again. The leave was already
    // stored, so the new hours must reflect it.
    bo->EditLeavesFromColumn(QStringLiteral("OreConcediuOdihna"));
    EXPECT_EQ(modals, QStringList{QStringLiteral("pv::TFFAngajati")});
    // His work days now carry leave hours, not worked hours.
    ds::DataSet* days = bo->Detail();
    int leave = 0, worked = 0;
    // Totals over all his days: a single day still holding worked hours is enough to fail the
    // case.
    for (days->first(); !days->eof(); days->next()) {
        leave += days->fieldByName(QStringLiteral("OreConcediuOdihna"))->asInteger();
        worked += days->fieldByName(QStringLiteral("OreLucrate"))->asInteger();
    }
    EXPECT_GT(leave, 0);
    EXPECT_EQ(worked, 0);
}

// How the timesheet's grids colour their cells, and which leaves page a
// column's title opens.
TEST(TimesheetScreen, CellColoursAndTheLeavesPageOfAColumn)
{
    // One cell and the colours expected for it. ziua is the day of the week, with 6 tinted as
    // Saturday and 7 as Sunday. A default QColor is invalid and means that the cell gets no colour
    // of its own.
    struct Case {
        const char* field;
        int value;
        QVariant ziua;
        bool dayGrid;
        QColor fore, back, line;
    };
    const QColor blue(Qt::blue), grey(0xC8, 0xC8, 0xC8), saturday(0xC8, 0xC8, 0xFF), sunday(0xFF, 0xC8, 0xC8),
        red(Qt::red);
    // The first and last rows both hold 8 hours: on a weekday of the day grid they give blue text
    // and a red line, while outside the day grid, even with day 7, the text is blue but there is
    // no tint and no line. "Zi" takes the Sunday tint but no text colour, although its value is 3.
    for (const Case& c : {Case{"OreLucrate", 8, 1, true, blue, QColor(), red},
             Case{"OreLucrate", 0, 1, true, grey, QColor(), QColor()},
             Case{"OreNoapte", 0, 6, true, grey, saturday, QColor()},
             Case{"OreLucrate", 0, 7, true, grey, sunday, QColor()}, Case{"Zi", 3, 7, true, QColor(), sunday, QColor()},
             Case{"OreLucrate", 8, 7, false, blue, QColor(), QColor()}}) {
        // Declared anew for each case, so a colour that is not set compares equal to QColor() and
        // nothing carries over from the case before.
        QColor fore, back, line;
        TFFPontaj::CellColours(QString::fromLatin1(c.field), c.value, c.ziua, c.dayGrid, fore, back, &line);
        EXPECT_EQ(fore, c.fore) << c.field << " " << c.value;
        EXPECT_EQ(back, c.back) << c.field << " " << c.ziua.toInt();
        EXPECT_EQ(line, c.line) << c.field << " " << c.value << " " << c.dayGrid;
    }
    // The second name differs from the first only in a capital letter and must lead to the same
    // page.
    for (const char* field : {"OreConcediuOdihna", "OreCOncediuOdihna", "OreConcediuFaraPlata", "OreSomajTehnic"})
        EXPECT_EQ(TFBOPontaj::LeavePage(QString::fromLatin1(field)), 3) << field;
    for (const char* field : {"OreConcediuBoala", "OreLucrate"})
        EXPECT_EQ(TFBOPontaj::LeavePage(QString::fromLatin1(field)), 4) << field;
}

TEST_P(MonthScreensTest, AnExceptionPickedOnTheEmployeeReachesTheMonthsDeclarationFile)
{
    // A part-time employee of the month's firm, 4 hours a day for 2100 lei
    // (keys after those of the demo company).
    auto& con = programConnection();
    // Next free key of a table: the highest one plus 1, or 1 when the table is empty, because
    // max() is then null and coalesce makes it 0.
    const auto next = [&](const char* key, const char* table) {
        return con.scalar(QStringLiteral("select coalesce(max(%1), 0) + 1 from %2")
                              .arg(QString::fromLatin1(key), QString::fromLatin1(table)))
            .toInt();
    };
    const int person = next("IdPersoana", "_Persoana"), emp = next("IdAngajat", "_HR_Angajat"),
              contract = next("IdContract", "_HR_AngajatContract"),
              annex = next("IdContractAditional", "_HR_AngajatContractAditional"),
              calendar = next("IdCalendar", "_HR_Calendar");
    con.execute(QStringLiteral("insert into _HR_Calendar (IdCalendar, Denumire, IsSambataLiber, IsDuminicaLiber) "
                               "values (%1, 'Std', 1, 1)").arg(calendar));
    con.execute(QStringLiteral("insert into _Persoana (IdPersoana, Nume, NumeFamilie, Prenume, CNP) "
                               "values (%1, 'Vlad Ilie', 'Vlad', 'Ilie', '1990101400017')").arg(person));
    // Joined to employer 100, which makes him the one employee of month 100.
    con.execute(QStringLiteral("insert into _HR_Angajat (IdAngajat, IdPersoana, IdFG) values (%1, %2, 100)")
                    .arg(emp).arg(person));
    con.execute(QStringLiteral("insert into _HR_AngajatContract (IdContract, IdAngajat, DeLa, IsActiv, IdCalendar) "
                               "values (%1, %2, '2024-01-01 00:00:00', 1, %3)").arg(contract).arg(emp).arg(calendar));
    con.execute(QStringLiteral("insert into _HR_AngajatContractAditional (IdContractAditional, IdAngajat, IdContract, "
                               "DeLa, SalIncadrare, OreLucruZi, Avans) values (%1, %2, %3, '2024-01-01 00:00:00', "
                               "2100, 4, 0)").arg(annex).arg(emp).arg(contract));

    // The clerk picks on his card why he owes no CAS and CASS on the
    // minimum wage, and saves.
    auto* f = openScreen<TFFAngajati>(QStringLiteral("acSalSalariati"));
    ASSERT_NE(f, nullptr);
    f->OpenDocument(0, emp);
    auto* reason = f->findChild<wdg::DBLookupCombo*>(QStringLiteral("cbMotivExceptie"));
    ASSERT_NE(reason, nullptr);
    const int i = reason->findText(QStringLiteral("Contract cu timp partial - elev sau student"));
    ASSERT_GE(i, 0) << reason->count();
    reason->setCurrentIndex(i);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so it is emitted by hand for the control to treat this as a pick.
    emit reason->activated(i);
    QStringList asked;
    {
        // Any question would be noted and answered No. The list must stay empty: the save goes
        // through without asking anything. The inner block ends the hook before the rest of the
        // case.
        ScopedMessageHook hook([&](const MessageRequest& m) {
            asked << m.text;
            return MessageButton::No;
        });
        f->acSalveaza()->trigger();
    }
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(con.scalar(QStringLiteral("select MotivExceptie from _HR_Angajat where IdAngajat = %1").arg(emp)).toInt(), 1);

    // The month fetched and its declaration saved from the settlement: the
    // reason is the person's, and no top-up raised his bases.
    for (const char* proc : {"_HR_GetPontaj", "_HR_GetLichidare"}) {
        db::Params p;
        p.set(QStringLiteral("@An"), 2025);
        p.set(QStringLiteral("@Luna"), 3);
        p.set(QStringLiteral("@IdFG"), 100);
        p.set(QStringLiteral("@IdLunaSalariu"), 100);
        p.set(QStringLiteral("@IdAngajat"), QVariant());
        p.set(QStringLiteral("@Diference"), QVariant());
        // This parameter goes to the timesheet procedure alone; the settlement is called without
        // it.
        if (QLatin1String(proc) == QLatin1String("_HR_GetPontaj"))
            p.set(QStringLiteral("@JustConcedii"), 0);
        con.callProcedure(QString::fromLatin1(proc), p);
    }
    std::unique_ptr<TFBOLichidare> bo(CreateBO<TFBOLichidare>());
    bo->Master()->open();
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdLunaSalariu"), 100));
    bo->GoToDetail();
    QTemporaryDir dir;
    {
        ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
        // The path is given without an extension, and the file is then read as d112.xml.
        bo->SaveDeclaratie112(dir.filePath(QStringLiteral("d112")));
    }
    QFile file(dir.filePath(QStringLiteral("d112.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(file.readAll());
    QString motiv, casBase;
    bool his = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("asigurat")) {
            // Holds from one insured person's element to the start of the next, so the nested
            // asiguratA elements that follow are known to be his or somebody else's.
            his = xml.attributes().value(QLatin1String("cnpAsig")) == QLatin1String("1990101400017");
            if (his)
                motiv = xml.attributes().value(QLatin1String("motivExc")).toString();
        }
        if (his && xml.name() == QLatin1String("asiguratA"))
            casBase = xml.attributes().value(QLatin1String("A_13")).toString();
    }
    // atEnd() is also true after a parsing error, so the loop could have stopped halfway through a
    // broken file.
    EXPECT_FALSE(xml.hasError());
    EXPECT_EQ(motiv, QStringLiteral("1"));
    // His base is his own pay of 2100 lei for 4 hours a day; a top-up to the minimum wage would
    // have given a higher figure.
    EXPECT_EQ(casBase, QStringLiteral("2100"));
}

// TEST_P cases run only through an instantiation, here once for each engine. The colour case above
// is a plain TEST that needs no database, so it runs once and is not part of this.
PV_INSTANTIATE_DB_TEST(MonthScreensTest);

} // namespace
