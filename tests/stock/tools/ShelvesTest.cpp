// The shelves register as a user keeps it, both engines: a shelf typed and
// saved, the cost-centre split and filling limits checked, the big shelf
// chosen from the zone's, its width never passed, coordinates never
// repeated, and the picking-list rules of deleting.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "framework/data/MessageHook.h"
#include "framework/forms/DataSetViewers.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "stock/tools/BORafturi.h"
#include "stock/tools/FRafturi.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;
using pv::test::Click;
using pv::test::Pick;
using pv::test::Type;

namespace {

// One row for split() to enter. Nothing here limits percent, so a case can hold sums such as 99 or
// 101 that the screen must refuse.
struct Split {
    const char* centre; // as the drop-down shows it
    int percent;
};

// Each test runs in the same order: setPicking() and its own rows, then open(), then typing
// through the form's named controls, then acSalveaza. Results are read back from the tables with
// SQL, so a test passes only on what was really stored. The ids 71, 72, 99101 and 99102 set here
// are repeated in the tests' queries.
class ShelvesTest : public pv::test::ScreenTest {
protected:
    // Zone "Picking" (ordinary) and "Rezerva" (the reserve zone), two cost
    // centres, and a big shelf 100 wide in the picking zone.
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before the connection is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto& con = programConnection();
        con.execute(QStringLiteral("insert into _ZonaRaft (IdSpatiu, IdZonaRaft, Nume) values "
                                   "(1, 71, 'Picking'), (1, 72, 'Rezerva')"));
        con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) select 'IdZonaRaftRezerva', '72' "
                                   "where not exists (select 1 from _Initializari where Nume = 'IdZonaRaftRezerva')"));
        // The insert above adds the setting only where it is missing and this update covers a row
        // that already held another value, so either way zone 72 ends up as the reserve zone.
        con.execute(QStringLiteral("update _Initializari set Valoare = '72' where Nume = 'IdZonaRaftRezerva'"));
        con.execute(QStringLiteral("insert into _C_CentruCost (IdCentruCost, Name, IsActiv) values "
                                   "(99101, 'Depozitare', 1), (99102, 'Livrari', 1)"));
        // Both big shelves are 100 wide and in zone 71, but only the first has a flag set
        // (IsAllProd = 1). The pick-list test depends on that difference.
        con.execute(QStringLiteral("insert into _RaftMare (IdSpatiu, IdRaftMare, IdZonaRaft, Rand, Picior, Nivel, "
                                   "Latime, Inaltime, Adancime, IsRezerva, IsAllProd, IsRestrictSell) values "
                                   "(1, 1, 71, 'P', '4', '2', 100, 40, 60, 0, 1, 0), "
                                   "(1, 2, 71, 'Q', '1', '1', 100, 40, 60, 0, 0, 0)"));
    }

    // Only updates, so the TipPickingList row must already exist; without it nothing changes and
    // no error is raised.
    void setPicking(const char* type)
    {
        programConnection().execute(
            QStringLiteral("update _Initializari set Valoare = '%1' where Nume = 'TipPickingList'")
                .arg(QLatin1String(type)));
    }

    // Returns null when the screen does not open, so callers assert on the result before using it.
    // A test that opens the screen a second time calls stopProgram() first.
    TFFRafturi* open()
    {
        startProgram();
        auto* f = openScreen<TFFRafturi>(QStringLiteral("acRaft"));
        // Shown, so the grid's cells open their editors.
        mainForm().show();
        if (f)
            f->show();
        return f;
    }

    // A new shelf typed as a user does with the picking-list type "C".
    void typeShelf(TFFRafturi* f, const QString& zone, const QString& rand, const QString& picior,
                   const QString& compartiment, int latime)
    {
        Click(f, "btnInsert");
        Pick(f, "cbZonaRaft", zone);
        Type(f, "edRand", rand);
        Type(f, "edPicior", picior);
        // The level is fixed at 1, so two typed shelves differ only by zone, rand, picior and
        // compartiment.
        Type(f, "edNivel", QStringLiteral("1"));
        Type(f, "edCompartiment", compartiment);
        Type(f, "edLatime", QString::number(latime));
        // Height 10 and depth 20 are fixed too, so the expected volume is the width times 200: a
        // width of 30 gives 6000.
        Type(f, "edInaltime", QStringLiteral("10"));
        Type(f, "edAdancime", QStringLiteral("20"));
    }

    // The cost-centre rows entered in the shelf's split grid: a row added
    // with Down past the last one, its centre picked, its percent typed.
    static void split(TFFRafturi* f, const QList<Split>& rows)
    {
        auto* grid = pv::test::Control<wdg::DBGrid>(f, "DBGridCentreCost");
        // ASSERT in a helper leaves only the helper: the test is marked failed, but its next lines
        // still run.
        ASSERT_NE(grid, nullptr);
        for (const Split& s : rows) {
            grid->setFocus();
            // Ctrl+End goes to the last row first, because Down adds a row only from there.
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(grid, Qt::Key_Down);
            // Counted after the key presses, so it is the index of the row just added. With an
            // empty list the loop never runs and the shelf keeps no split at all.
            const int row = grid->model()->rowCount() - 1;
            ASSERT_TRUE(pv::test::PickInCell(grid, row, "CentuCost", QString::fromLatin1(s.centre)));
            ASSERT_TRUE(pv::test::TypeInCell(grid, row, "ProcAlocat", QString::number(s.percent)));
        }
    }

    // The default condition counts the whole table, which suits a before and after comparison that
    // does not assume an empty table.
    int shelves(const QString& where = QStringLiteral("1 = 1"))
    {
        return scalar(QStringLiteral("select count(*) from _Raft where ") + where).toInt();
    }
};

} // namespace

TEST_P(ShelvesTest, ATypedShelfIsStoredWithItsSplitAndItsVolume)
{
    setPicking("C");
    QStringList said;
    // Answers each message with Ok and keeps its text. The lambda holds said by reference, so said
    // is declared first and outlives the hook.
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    TFFRafturi* f = open();
    ASSERT_NE(f, nullptr) << said.join(QLatin1Char('\n')).toStdString();
    // isVisibleTo asks whether the button would show within the form, whatever the state of the
    // windows above it. Under type "N" the same button is expected to be visible.
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("btnAlegeRaftMare"))->isVisibleTo(f));

    typeShelf(f, QStringLiteral("Picking"), QStringLiteral("A"), QStringLiteral("3"), QStringLiteral("1"), 30);
    // 90 and 10 add up to exactly 100, the highest pair accepted; the next test has 100 and 1
    // refused.
    Type(f, "edNivMaxUmplere", QStringLiteral("90"));
    Type(f, "edNivMinimRezerva", QStringLiteral("10"));
    split(f, {{"Depozitare", 70}, {"Livrari", 30}});
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    // The join gives one row per cost centre, so the shelf's own columns appear twice and only the
    // last two differ. NivMinUmplere was never typed and is expected as 0.
    EXPECT_EQ(rows(QStringLiteral("select R.IdZonaRaft, R.Rand, R.Picior, R.Nivel, R.Compartiment, R.Latime, R.Volum, "
                                  "R.IsRezerva, R.NivMinUmplere, R.NivMaxUmplere, R.NivMinimRezerva, C.IdCentruCost, "
                                  "C.ProcAlocat from _Raft R join _RaftXCentruCost C on C.IdSpatiu = R.IdSpatiu and "
                                  "C.IdRaft = R.IdRaft where R.IdZonaRaft = 71 order by C.IdCentruCost")),
              (QStringList{QStringLiteral("71|A|3|1|1|30|6000|0|0|90|10|99101|70"),
                           QStringLiteral("71|A|3|1|1|30|6000|0|0|90|10|99102|30")}));
}

TEST_P(ShelvesTest, TheSplitAndTheReserveLevelAreCheckedBeforeAnythingIsStored)
{
    setPicking("C");
    // Each refused case breaks a single rule. A reserve shelf is stored with no split; a picking
    // shelf is refused with none, with 60 + 39 = 99 and with 60 + 41 = 101. The repeated centre
    // adds up to 100, so only the duplicate rule can stop it, and a reserve level of 1 exceeds 100
    // - 100 = 0.
    struct Case {
        const char* zone;
        QList<Split> split;
        const char* maxFill;
        const char* minReserve;
        const char* refusal; // nullptr: stored
    } cases[] = {
        {"Rezerva", {}, "100", "0", nullptr},
        {"Picking", {}, "100", "0", "Suma procentelor de alocare pe centrele de cost trebuie sa fie egal cu 100!"},
        {"Picking", {{"Depozitare", 60}, {"Livrari", 39}}, "100", "0",
         "Suma procentelor de alocare pe centrele de cost trebuie sa fie egal cu 100!"},
        {"Picking", {{"Depozitare", 60}, {"Livrari", 41}}, "100", "0",
         "Suma procentelor de alocare pe centrele de cost trebuie sa fie egal cu 100!"},
        {"Picking", {{"Depozitare", 50}, {"Depozitare", 50}}, "100", "0", "Nu puteti aloca de doua ori pe acelasi centru de cost!"},
        {"Picking", {{"Depozitare", 100}}, "100", "1",
         "Nivelul minim de rezerva trebuie sa fie mai mic decat 100 - Nivelul maxim de umplere"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Traces count from 0, while the picior typed below is already incremented and runs from 1
        // to 6.
        SCOPED_TRACE(n);
        QStringList said;
        ScopedMessageHook hook([&](const MessageRequest& m) {
            said << m.text;
            return MessageButton::Ok;
        });
        TFFRafturi* f = open();
        ASSERT_NE(f, nullptr);
        const int before = shelves();
        // A new picior for each case keeps the coordinates distinct, so the duplicate-coordinates
        // refusal cannot stand in for the expected one.
        typeShelf(f, QLatin1String(c.zone), QStringLiteral("S"), QString::number(++n), QStringLiteral("1"), 10);
        Type(f, "edNivMaxUmplere", QLatin1String(c.maxFill));
        Type(f, "edNivMinimRezerva", QLatin1String(c.minReserve));
        split(f, c.split);
        pv::test::ClickAction(f, "acSalveaza");
        if (c.refusal) {
            // Comparing the whole list also proves that the refusal is said once and that no
            // second message follows.
            EXPECT_EQ(said, QStringList{QLatin1String(c.refusal)});
            EXPECT_EQ(shelves(), before);
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(shelves(), before + 1);
        }
        // A refused shelf is still unsaved on the screen here, so the program is stopped and the
        // next case opens a fresh one.
        stopProgram();
    }
}

TEST_P(ShelvesTest, TheBigShelfComesFromThePickListAndItsWidthIsNeverPassed)
{
    setPicking("N");
    auto& con = programConnection();
    // Big shelf 1 holds a shelf 60 wide; big shelf 2 is already over-full.
    con.execute(QStringLiteral("insert into _Raft (IdSpatiu, IdRaft, IdZonaRaft, Rand, Picior, Nivel, Compartiment, "
                               "Latime, IsRezerva, IsAllProd, IdRaftMare) values "
                               "(1, 901, 71, 'P', '4', '2', '1', 60, 0, 1, 1), "
                               "(1, 902, 71, 'Q', '1', '1', '1', 80, 0, 0, 2), "
                               "(1, 903, 71, 'Q', '1', '1', '2', 80, 0, 0, 2)"));
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        return MessageButton::Ok;
    });
    QStringList offered;
    // Stands in for the user in the modal pick list: it notes each row offered, takes the first
    // one and hands back the dialog's result.
    ScopedModalHook pick([&](QDialog& d) {
        ds::DataSet* s = d.findChild<wdg::DBGrid*>()->dataSet();
        for (s->first(); !s->eof(); s->next())
            offered << s->fieldByName(QStringLiteral("Raft"))->asString() + QLatin1Char('/')
                           + s->fieldByName(QStringLiteral("LatimeOcupata"))->asString();
        // The loop leaves the cursor at the end, so it is moved back to the first row before
        // btnAdauga takes the current one.
        s->first();
        d.findChild<QPushButton*>(QStringLiteral("btnAdauga"))->click();
        return d.result();
    });
    TFFRafturi* f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("btnAlegeRaftMare"))->isVisibleTo(f));

    // Without a zone there is nothing to choose from.
    Click(f, "btnInsert");
    Click(f, "btnAlegeRaftMare");
    EXPECT_EQ(said, QStringList{QStringLiteral("Alegeti zona de rafturi!")});
    // An empty list shows that the refusal came before any row was offered.
    EXPECT_TRUE(offered.isEmpty());
    said.clear();

    // Only the big shelf with a flag is offered; its coordinates and flags
    // come with it. 60 + 50 passes its 100.
    Pick(f, "cbZonaRaft", QStringLiteral("Picking"));
    Click(f, "btnAlegeRaftMare");
    // The 60 after the slash is the occupied width, which comes from shelf 901.
    EXPECT_EQ(offered, QStringList{QStringLiteral("Picking - P-4-2/60")});
    // Read from the form's dataset before any save, so these values can only come from the chosen
    // big shelf.
    ds::DataSet* m = f->dsMaster()->dataSet();
    EXPECT_EQ(m->fieldByName(QStringLiteral("Rand"))->asString(), QStringLiteral("P"));
    EXPECT_EQ(m->fieldByName(QStringLiteral("IsAllProd"))->asInteger(), 1);
    EXPECT_EQ(m->fieldByName(QStringLiteral("Inaltime"))->asInteger(), 40);
    // Shelf 901 already holds compartment 1 at P-4-2, so 2 avoids the duplicate-coordinates
    // refusal.
    Type(f, "edCompartiment", QStringLiteral("2"));
    Type(f, "edLatime", QStringLiteral("50"));
    split(f, {{"Depozitare", 100}});
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_EQ(said, QStringList{QStringLiteral("Exista rafturi mari al caror latime a fost depasita de suma "
                                               "latimilor compartimentelor!")});
    // The one shelf counted is 901: the refused one, at 60 + 50 = 110, left no row, and the next
    // check shows that its split left none either.
    EXPECT_EQ(shelves(QStringLiteral("IdRaftMare = 1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _RaftXCentruCost where IdCentruCost = 99101")).toInt(), 0);

    // 40 fits, though big shelf 2 stays over-full: it is not this shelf's.
    said.clear();
    // The same unsaved shelf is corrected, with its split still in place. 60 + 40 is exactly 100,
    // so a full big shelf is accepted; big shelf 2 stands at 80 + 80 = 160.
    Type(f, "edLatime", QStringLiteral("40"));
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    // Height 40 and depth 60 were copied from the big shelf, so the volume is 40 * 40 * 60 =
    // 96000.
    EXPECT_EQ(rows(QStringLiteral("select Compartiment, Latime, Volum from _Raft where IdRaftMare = 1 and IdRaft <> 901")),
              QStringList{QStringLiteral("2|40|96000")});
}

TEST_P(ShelvesTest, CoordinatesAreUniqueAndPickingTypeADeletesOnlyReserveOrAllProductShelves)
{
    auto& con = programConnection();
    // Shelf 911 is a reserve shelf; 912 has neither flag and occupies the coordinates that are
    // typed again below.
    con.execute(QStringLiteral("insert into _Raft (IdSpatiu, IdRaft, IdZonaRaft, Rand, Picior, Nivel, Compartiment, "
                               "Latime, IsRezerva, IsAllProd) values "
                               "(1, 911, 72, 'R', '1', '1', '1', 10, 1, 0), "
                               "(1, 912, 71, 'B', '1', '1', '1', 10, 0, 0)"));
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& m) {
        said << m.text;
        // Yes/No questions get Yes, so a request to confirm a deletion does not stop it; other
        // messages get Ok.
        return m.buttons == MessageButtons::YesNo ? MessageButton::Yes : MessageButton::Ok;
    });
    setPicking("C");
    {
        TFFRafturi* f = open();
        ASSERT_NE(f, nullptr);
        typeShelf(f, QStringLiteral("Picking"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("1"), 10);
        // A full split leaves the repeated coordinates as the only reason to refuse.
        split(f, {{"Depozitare", 100}});
        pv::test::ClickAction(f, "acSalveaza");
        EXPECT_EQ(said, QStringList{QStringLiteral("Exista deja un raft cu aceleasi coordonate!")});
        EXPECT_EQ(shelves(QStringLiteral("IdZonaRaft in (71, 72)")), 2);
        // Stopped before the type changes to "A", so the second half starts the program with the
        // new setting. The block also ends the life of f, which must not be used after this.
        stopProgram();
    }
    setPicking("A");
    said.clear();
    TFFRafturi* f = open();
    ASSERT_NE(f, nullptr);
    // The picking shelf's deletion is refused and leaves nothing to save;
    // the reserve shelf's is saved.
    for (const auto& [id, deleted] : {std::pair{912, false}, std::pair{911, true}}) {
        ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdRaft", id));
        Click(f, "btnDelete");
        // Called directly so that the save action's state is brought up to date before it is read.
        f->ActionList1Update();
        // An enabled save action is the sign of a pending change. The refused shelf goes first, so
        // the single save that follows stores only the deletion of 911.
        EXPECT_EQ(f->acSalveaza()->isEnabled(), deleted) << id;
        if (deleted)
            pv::test::ClickAction(f, "acSalveaza");
    }
    EXPECT_EQ(rows(QStringLiteral("select IdRaft from _Raft where IdRaft in (911, 912)")).join(QLatin1Char(';')), QStringLiteral("912"))
        << said.join(QLatin1Char('\n')).toStdString();
}

// TEST_P bodies are only patterns; without this instantiation none of the tests above would run.
PV_INSTANTIATE_DB_TEST(ShelvesTest);
