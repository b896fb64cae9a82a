// The nomenclatures on the demo company, both engines: each opened from its
// command, a new row's key and defaults, the required fields in order, the
// "DA" / "nu" flags, the one sequence of dictionary elements, and a partner
// type read without a name.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/data/BONomenclator.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "framework/forms/FMaster.h"
#include "ledger/accounts/AccountPicker.h"
#include "masterdata/nomenclatures/BOGestiune.h"
#include "masterdata/nomenclatures/FGestiune.h"
#include "platform/widgets/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Lets a test name a command and work on the business object behind it, mostly without touching
// the widgets. An object behind a child window is reached through its form, while one built here
// is owned by the fixture. GoogleTest makes a new fixture for each test, so neither the built
// objects nor the started flag carry over to the next one.
class NomenclaturesTest : public pv::test::ScreenTest {
protected:
    // The list's business object: through its command for the screens
    // that open as child windows; the modal ones (which the screen fixture
    // does not show) made by their kind's name, as their form makes them.
    TFBONomenclator* open(const QString& action)
    {
        const ActionDef* entry = FindActionDef(action);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this method must return
        // a pointer. The null is therefore tested again by hand, and callers check the result with
        // ASSERT_NE.
        EXPECT_NE(entry, nullptr) << action.toStdString();
        if (!entry)
            return nullptr;
        const QString form = entry->target;
        if (entry->opening == ActionOpening::Child) {
            auto* f = openScreen<TFFMaster>(action);
            EXPECT_NE(f, nullptr) << action.toStdString();
            // The cast also yields null when the form's object is of another kind, so the caller's
            // null check covers that case too.
            return f ? qobject_cast<TFBONomenclator*>(f->BO) : nullptr;
        }
        startProgramOnce();
        // The kind's name is the form's class name with its first three characters replaced: a
        // target of "TFFGestiune" gives "TFBOGestiune".
        const QString kind = QStringLiteral("TFBO") + form.mid(3);
        // The list keeps ownership, so the raw pointer handed out stays good while further objects
        // are added: the vector may move its unique_ptrs, but not what they point to.
        m_made.emplace_back(CreateByClassName<TFBONomenclator>(kind, nullptr, kind));
        TFBONomenclator* bo = m_made.back().get();
        bo->Master()->open();
        return bo;
    }
    void startProgramOnce()
    {
        if (!m_started)
            startProgram();
        m_started = true;
    }
    void TearDown() override
    {
        // Destroyed before the base class tears down. Left to the member's own destructor, these
        // objects would outlive TearDown.
        m_made.clear();
        pv::test::ScreenTest::TearDown();
    }
    static ds::Field* F(TFBONomenclator* bo, const char* name)
    {
        return bo->Master()->fieldByName(QString::fromLatin1(name));
    }
    // The message the save of the current row raises, empty when it saves.
    void exec(const QString& sql) { programConnection().execute(sql); }
    static QString saveMessage(TFBONomenclator* bo)
    {
        // The exception is turned into text so that a refused save and a successful one can be
        // compared in the same way, against an expected string.
        try {
            bo->Save();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

private:
    std::vector<std::unique_ptr<TFBONomenclator>> m_made;
    bool m_started = false;
};

TEST_P(NomenclaturesTest, ANewRowTakesItsKeyFromItsCounterAndItsDefaults)
{
    struct Case {
        const char* action;
        const char* key;
        const char* table;
        QList<QPair<const char*, QVariant>> defaults;
    };
    // Defaults are compared as integers, so a flag is written here as 0 or 1. An empty list means
    // that only the key is checked.
    const Case cases[] = {
        {"acTVA", "IdTVA", "_TVA", {{"IsActiv", 0}}},
        {"acTipPartener", "IDTipPartener", "_TipPartener", {{"IsActiv", 0}}},
        {"acJudet", "IdJudet", "_Judet", {{"IdTara", 2}}},
        {"acRezolutie", "IdRezolutie", "_Rezolutie", {{"IsActiv", 1}}},
        {"acDCI", "IdElemDic", "_ElemDictionar", {{"IsActiv", 1}, {"IdDic", 1201}}},
        {"acCauzaPV", "IdElemDic", "_ElemDictionar", {{"IsActiv", 1}, {"IdDic", 1206}}},
        {"acVehicul", "IdVehicul", "_Vehicul", {}},
        {"acPuncteVAmale", "IdPunctVamal", "_PunctVamal", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        TFBONomenclator* bo = open(QString::fromLatin1(c.action));
        ASSERT_NE(bo, nullptr);
        // Read before the row is added, as the highest key already stored. An empty table gives
        // null, which becomes 0, so the new key must then be at least 1. For the dictionary
        // elements the maximum is taken over the whole shared table, not over one IdDic.
        const int before = scalar(QStringLiteral("select max(%1) from %2").arg(c.key, c.table)).toInt();
        bo->AddMaster();
        // Only greater, not exactly one more: a counter may run ahead of the stored rows.
        EXPECT_GT(F(bo, c.key)->asInteger(), before);
        for (const auto& [field, value] : c.defaults)
            EXPECT_EQ(F(bo, field)->value().toInt(), value.toInt()) << field;
        // The row is dropped unsaved, so nothing is left pending when the next case opens its
        // list.
        bo->CancelChangesWithoutQuestion();
    }
}

TEST_P(NomenclaturesTest, RequiredFieldsAreAskedInOrderBeforeTheRowIsSaved)
{
    struct Case {
        const char* action;
        QList<QPair<const char*, QVariant>> values;
        const char* message; // empty: saved
    };
    // The order of the questions shows in the acOras cases: a name of blanks is refused for the
    // name although the county is missing too, and only with "Lipova" filled in is the county
    // asked for. Messages must match in full.
    const Case cases[] = {
        {"acTVA", {}, "Introduceti valoare TVA!"},
        {"acTVA", {{"Valoare", 24}}, ""},
        {"acOras", {{"Nume", "   "}}, "Introduceti numele orasului!"},
        {"acOras", {{"Nume", "Lipova"}}, "Introduceti judetul"},
        {"acOras", {{"Nume", "Lipova"}, {"IdJudet", 2}}, ""},
        {"acDCI", {{"Nume", " "}}, "Introduceti denumirea!"},
        {"acImpachetari", {}, ""}, // a packaging may be saved without a name
        {"acTipPartener", {}, "Introduceti o denumire!"},
        {"acTipPartener", {{"Tip", "  "}}, ""}, // tested as typed, not trimmed
        {"acVehicul", {}, "Introduceni numarul vehiculului!"},
        {"acPuncteVAmale", {{"Cod", "ROAR0100"}}, "Introduceti denumirea!"},
        {"acPuncteVAmale", {{"Nume", "Biroul Vamal de Interior Oradea"}}, ""},
        {"acGestiuneDefinire", {{"SymbolCont", "371"}}, "Completati denumirea gestiunii!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        TFBONomenclator* bo = open(QString::fromLatin1(c.action));
        ASSERT_NE(bo, nullptr);
        bo->AddMaster();
        for (const auto& [field, value] : c.values)
            F(bo, field)->setValue(value);
        EXPECT_EQ(saveMessage(bo), QString::fromUtf8(c.message));
        // A refused save leaves the new row pending, and it must be dropped before the next case.
        // After a successful save there is nothing to cancel.
        if (bo->HasChanges())
            bo->CancelChangesWithoutQuestion();
    }
}

// Typed into the flag's cell of a new row of the list: "DA" (which the
// cell's list completes from "da") sets it, anything else clears it; the
// cell shows "DA" or "nu".
TEST_P(NomenclaturesTest, FlagsShowDaOrNuAndOnlyDaSetsThem)
{
    auto* f = openScreen<TFFMaster>(QStringLiteral("acRezolutie"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    auto* bo = qobject_cast<TFBONomenclator*>(f->BO);
    ASSERT_NE(bo, nullptr);
    wdg::DBGrid* grid = f->DBGrid1();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert);
    // Read after the Insert key, since the grid decides where the new row lands. The cases below
    // all type into this same row.
    const int row = grid->currentIndex().row();
    const int column = grid->columns().indexOf(QStringLiteral("IsInFactura"));
    ASSERT_GE(column, 0);
    ds::Field* flag = F(bo, "IsInFactura");
    // Set and clear alternate, so from the second case on each entry has to change the stored
    // value: "x" comes after "da" and must bring 1 back to 0.
    const struct {
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {{"DA", 1, "DA"}, {"nu", 0, "nu"}, {"da", 1, "DA"}, {"x", 0, "nu"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(pv::test::TypeInCell(grid, row, "IsInFactura", QString::fromLatin1(c.typed)));
        EXPECT_EQ(flag->asInteger(), c.stored) << c.typed;
        EXPECT_EQ(grid->model()->index(row, column).data().toString(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Esc takes the new row back.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_NE(bo->Master()->state(), ds::DataSetState::Insert);
}

TEST_P(NomenclaturesTest, ElementsOfEveryDictionaryTakeKeysFromOneSequence)
{
    QList<int> keys;
    // acDCI comes twice, the second time after elements of other dictionaries were saved, so a
    // counter kept per dictionary could repeat a key.
    for (const char* action : {"acDCI", "acModPlata", "acDepartament", "acDCI"}) {
        TFBONomenclator* bo = open(QString::fromLatin1(action));
        ASSERT_NE(bo, nullptr);
        bo->AddMaster();
        // The number is the count of keys so far, giving "Element 0" to "Element 3", which the
        // queries below find by their prefix.
        F(bo, "Nume")->setValue(QStringLiteral("Element %1").arg(keys.size()));
        keys << F(bo, "IdElemDic")->asInteger();
        EXPECT_EQ(saveMessage(bo), QString());
    }
    const QSet<int> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), keys.size());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemDictionar where Nume like 'Element %'")).toInt(), 4);
    // Four rows but three dictionaries, because acDCI was used twice.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct IdDic) from _ElemDictionar where Nume like 'Element %'")).toInt(), 3);
}

TEST_P(NomenclaturesTest, APartnerTypeReadWithoutANameIsChangedAndDeleted)
{
    // Inserted before the list is opened, so that the row is read with its null name.
    exec(QStringLiteral("insert into _TipPartener (IDTipPartener, IsActiv, Tip) values (90, 1, null)"));
    TFBONomenclator* bo = open(QStringLiteral("acTipPartener"));
    ASSERT_NE(bo, nullptr);
    ds::DataSet* m = bo->Master();
    ASSERT_TRUE(m->locate(QStringLiteral("IDTipPartener"), 90));
    m->edit();
    F(bo, "Tip")->setValue(QStringLiteral("Distribuitor"));
    m->post();
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(scalar(QStringLiteral("select Tip from _TipPartener where IDTipPartener = 90")).toString(), QStringLiteral("Distribuitor"));

    exec(QStringLiteral("update _TipPartener set Tip = null, IsActiv = 1 where IDTipPartener = 90"));
    // The name was cleared directly in the database; without rereading, the dataset would still
    // hold "Distribuitor" and the delete would not start from a null name.
    bo->RefreshData();
    // Located again after the refresh, because deleteRecord acts on whichever row is current.
    ASSERT_TRUE(m->locate(QStringLiteral("IDTipPartener"), 90));
    m->deleteRecord();
    EXPECT_EQ(saveMessage(bo), QString());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _TipPartener where IDTipPartener = 90")).toInt(), 0);
}

TEST_P(NomenclaturesTest, CountiesShowTheirRegionAndTownsTheirCounty)
{
    TFBONomenclator* judete = open(QStringLiteral("acJudet"));
    ASSERT_NE(judete, nullptr);
    // F reads the current row, so the cursor has to be on the county before its region is checked.
    ASSERT_TRUE(judete->Master()->locate(QStringLiteral("Cod"), QStringLiteral("AR")));
    EXPECT_EQ(F(judete, "Regiune")->asString(), QStringLiteral("Vest"));
    EXPECT_EQ(judete->Master()->recordCount(), 42);

    TFBONomenclator* orase = open(QStringLiteral("acOras"));
    ASSERT_NE(orase, nullptr);
    ds::DataSet* m = orase->Master();
    m->first();
    EXPECT_EQ(F(orase, "Judet")->asString(), QStringLiteral("Alba")); // by county, then by town
    ASSERT_TRUE(m->locate(QStringLiteral("Nume"), QStringLiteral("Timisoara")));
    EXPECT_EQ(F(orase, "Judet")->asString(), QStringLiteral("Timis"));
}

// A stock location's account symbol comes from the account picker: a digit
// typed in its column starts the picker's search with it, activating the
// column opens it without one; what is chosen (an account without
// analytics) is the row's symbol.
TEST_P(NomenclaturesTest, AStockLocationsAccountIsChosenWithThePicker)
{
    auto* f = openScreen<TFFGestiune>(QStringLiteral("acGestiuneDefinire"));
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->Gestiune()->Master();
    ASSERT_FALSE(m->isEmpty());
    // Taken from the row that is current as the screen opens. The clicks below go to grid row 0,
    // and the final query relies on both being the same row.
    const QVariant id = m->fieldByName(QStringLiteral("IdGestiune"))->value();
    // Tells three cases apart: -1 while no picker has opened, 0 when it opened without a digit,
    // and the key's code when a digit started it.
    int initialKey = -1;
    QString symbol = QStringLiteral("371");
    // Captures by reference: the test changes symbol between openings to choose another account,
    // and reads initialKey afterwards. Dialogs other than the picker are rejected.
    ScopedModalHook hook([&](QDialog& d) {
        auto* picker = qobject_cast<TFFAlegereCont*>(&d);
        if (!picker)
            return int(QDialog::Rejected);
        initialKey = picker->InitialKey;
        pv::test::TypeInto(picker->Edit1, symbol);
        // The result is whatever the button left. If the picker refuses the account, the dialog is
        // not accepted and the hook returns Rejected.
        picker->btnAdauga->click();
        return picker->result();
    });
    wdg::DBGrid* grid = f->DBGrid1();
    const int column = grid->columns().indexOf(QStringLiteral("SymbolCont"));
    ASSERT_GE(column, 0);
    // Elsewhere than in the account's column a digit is the grid's own.
    pv::test::ClickCell(grid, 0, grid->columns().indexOf(QStringLiteral("Nume")));
    // False means the key was not taken, so the grid handles it itself; initialKey still at -1
    // confirms that no picker opened.
    EXPECT_FALSE(f->GridKeyDown(grid, Qt::Key_3, Qt::NoModifier));
    EXPECT_EQ(initialKey, -1);

    pv::test::ClickCell(grid, 0, column);
    EXPECT_TRUE(f->GridKeyDown(grid, Qt::Key_3, Qt::NoModifier));
    EXPECT_EQ(initialKey, int(Qt::Key_3));
    EXPECT_EQ(m->fieldByName(QStringLiteral("SymbolCont"))->asString(), QStringLiteral("371"));
    // An account with analytics of its own cannot be chosen.
    symbol = QStringLiteral("5121");
    emit grid->cellActivated(0, column);
    // The change from Key_3 to 0 proves that the picker did open. Without this check, the
    // unchanged "371" below could also mean that nothing had happened.
    EXPECT_EQ(initialKey, 0);
    EXPECT_EQ(m->fieldByName(QStringLiteral("SymbolCont"))->asString(), QStringLiteral("371"));
    symbol = QStringLiteral("4426");
    emit grid->cellActivated(0, column);
    EXPECT_EQ(m->fieldByName(QStringLiteral("SymbolCont"))->asString(), QStringLiteral("4426"));
    f->BO->Save();
    EXPECT_EQ(scalar(QStringLiteral("select SymbolCont from _Gestiune where IdGestiune = %1").arg(id.toInt())).toString(),
              QStringLiteral("4426"));
}

} // namespace

// TEST_P bodies run only when their suite is instantiated; without this line none of the tests
// above would run.
PV_INSTANTIATE_DB_TEST(NomenclaturesTest);
