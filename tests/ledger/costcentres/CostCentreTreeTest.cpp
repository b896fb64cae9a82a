// The cost-centre tree with versions on the demo company (type
// "Departamente": Productie with Atelier mecanic and Vopsitorie, and
// Administrativ, in a version of 01/01/2025), both engines.
#include <gtest/gtest.h>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "ledger/costcentres/BOCentruCost.h"
#include "ledger/costcentres/FCentruCost.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/widgets/DBGrid.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

// Fixture for the cost-centre screen. Tests act on the business object's cursor-based datasets,
// call Save, and then read the tables back with SQL, so they check what was stored as well as what
// the screen shows. The hooks below stand in for the user, so no dialog or message box waits for
// an answer.
class CostCentreTreeTest : public pv::test::ScreenTest {
protected:
    // The screen on the demo's type "Departamente".
    TFFCentruCost* openForm()
    {
        auto* f = openScreen<TFFCentruCost>(QStringLiteral("acCentreCost"));
        if (!f)
            return nullptr;
        auto* bo = f->CentruCost();
        // The master cursor must stand on the type before the detail is synchronised, because the
        // tests expect the detail to hold the cost centres of this type alone. A missing type
        // gives null, which callers assert on.
        if (!bo->Master()->locate(QStringLiteral("Name"), QStringLiteral("Departamente")))
            return nullptr;
        bo->SyncMasterDetail();
        return f;
    }
    // For tests that need no controls. Null means that either the screen or the demo type was not
    // found.
    TFBOCentruCost* open()
    {
        TFFCentruCost* f = openForm();
        return f ? f->CentruCost() : nullptr;
    }
    // Makes the named cost centre current, which is how a test chooses the row that AddDetail,
    // DeleteDetail or PickParent works on. The ASSERT leaves only this helper, not the calling
    // test, and it needs a void return type.
    void at(TFBOCentruCost* bo, const char* name)
    {
        ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("Name"), QLatin1String(name))) << name;
    }
    // Adds below whichever cost centre is current, so the call to at() before it decides the
    // parent. The row is posted to the dataset but not saved, and it stays current afterwards;
    // tests rely on that to read its id or its parent.
    void add(TFBOCentruCost* bo, const char* name)
    {
        bo->AddDetail();
        bo->Detail()->fieldByName(QStringLiteral("Name"))->setValue(QLatin1String(name));
        bo->Detail()->post();
    }
    QVariant version(const char* start)
    {
        return scalar(QStringLiteral("select IdVersiune from _C_CentruCostVersiune where DataInceput = '%1'")
                          .arg(QLatin1String(start)));
    }
    // "name|parent|CodTotal" of a version's cost centres.
    QStringList tree(const QVariant& v)
    {
        // The parent is joined within the same version, so a parent renamed in one version shows
        // its own name in each. The left join keeps the roots, whose parent part is empty, as in
        // "Productie||PR".
        return rows(QStringLiteral("select H.Name, coalesce(P.Name, ''), H.CodTotal from _C_CentruCostIstoric H "
                                   "left join _C_CentruCostIstoric P on P.IdCentruCost = H.IdParinte "
                                   "and P.IdVersiune = H.IdVersiune where H.IdVersiune = %1 "
                                   "and H.IdTipCentruCost is not null order by H.Name")
                        .arg(v.toString()));
    }
    // Texts of the messages shown so far, in order. Tests clear it just before the step whose
    // messages they compare.
    QStringList seen;
    // Zero is QDialog::Rejected, so a modal dialog counts as cancelled unless a test installs a
    // hook of its own.
    ScopedModalHook views{[](QDialog&) { return 0; }};
    // Records each message and answers Yes, so confirmations such as the one before a delete or a
    // new version let the step go on.
    ScopedMessageHook hook{[this](const MessageRequest& m) {
        seen << m.text;
        return MessageButton::Yes;
    }};
};

// Collects the parent names from a history dataset in its row order. The cursor is left at the
// end.
QStringList numbersOf(ds::DataSet* d)
{
    QStringList out;
    for (d->first(); !d->eof(); d->next())
        out << d->fieldByName(QStringLiteral("Parinte"))->asString();
    return out;
}

// Runs a step that may be refused and returns the refusal's text, or an empty string when the step
// went through. Only EQivException is caught; another exception leaves the helper and fails the
// test.
QString refusal(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EQivException& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST_P(CostCentreTreeTest, ANewCostCentreGoesIntoItsVersionAndTheLaterOnesAndAChangeStaysInItsVersion)
{
    TFBOCentruCost* bo = open();
    ASSERT_NE(bo, nullptr);
    // Opening the screen has already chosen the demo's only version, so the test need not choose
    // one.
    const QVariant first = bo->ChosenVersion();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(bo->Detail()->recordCount(), 4);
    EXPECT_EQ(bo->VersionName(first), QStringLiteral("01/01/2025 - Versiunea curenta"));

    // The new version becomes the chosen one and starts with the same four cost centres. It also
    // closes the version it derives from: the first one's label now ends at 01/07/2025 instead of
    // "Versiunea curenta".
    const QVariant second = bo->CreateVersion(QDate(2025, 7, 1));
    EXPECT_EQ(bo->ChosenVersion(), second);
    EXPECT_EQ(bo->Detail()->recordCount(), 4);
    EXPECT_EQ(bo->VersionName(first), QStringLiteral("01/01/2025 - 01/07/2025"));
    EXPECT_EQ(bo->VersionName(second), QStringLiteral("01/07/2025 - Versiunea curenta"));
    // A start outside the version derived from is refused by the database.
    EXPECT_THROW(bo->CreateVersion(QDate(2025, 6, 1)), std::exception);

    // Added in the older version while a leaf is current: a child of that
    // leaf, in both versions.
    bo->ChooseVersion(first);
    at(bo, "Vopsitorie");
    add(bo, "Linia 1");
    bo->Save();
    // Added in the later version: not in the older one.
    bo->ChooseVersion(second);
    // The current row decides the parent again: Birou becomes a child of Administrativ.
    at(bo, "Administrativ");
    add(bo, "Birou");
    at(bo, "Productie");
    bo->Detail()->edit();
    // Only the name changes, not the code, so the total codes below Productie must still begin
    // with PR in the later version.
    bo->Detail()->fieldByName(QStringLiteral("Name"))->setValue(QStringLiteral("Fabricatie"));
    bo->Detail()->post();
    bo->Save();

    // CodTotal joins the codes from the root down: PR, then VO, gives PR.VO. Linia 1 was given no
    // code, so its name takes that place, giving "PR.VO.Linia 1". Neither Birou nor the new name
    // Fabricatie may appear in this older version.
    EXPECT_EQ(tree(first), (QStringList{QStringLiteral("Administrativ||AD"), QStringLiteral("Atelier mecanic|Productie|PR.AM"),
                                        QStringLiteral("Linia 1|Vopsitorie|PR.VO.Linia 1"), QStringLiteral("Productie||PR"),
                                        QStringLiteral("Vopsitorie|Productie|PR.VO")}));
    // Linia 1 is here although it was added in the older version, while Birou and the rename exist
    // only here. The children show Fabricatie as parent because they refer to it by id.
    EXPECT_EQ(tree(second), (QStringList{QStringLiteral("Administrativ||AD"), QStringLiteral("Atelier mecanic|Fabricatie|PR.AM"),
                                         QStringLiteral("Birou|Administrativ|AD.Birou"), QStringLiteral("Fabricatie||PR"),
                                         QStringLiteral("Linia 1|Vopsitorie|PR.VO.Linia 1"),
                                         QStringLiteral("Vopsitorie|Fabricatie|PR.VO")}));
}

TEST_P(CostCentreTreeTest, DeletingRefusesAParentAndSaysWhichVersionsKeepTheCostCentre)
{
    TFBOCentruCost* bo = open();
    ASSERT_NE(bo, nullptr);
    const QVariant first = bo->ChosenVersion();
    const QVariant second = bo->CreateVersion(QDate(2025, 7, 1));
    at(bo, "Productie");
    // Productie still has Atelier mecanic and Vopsitorie below it, so the delete is refused before
    // anything changes.
    EXPECT_EQ(refusal([&] { bo->DeleteDetail(); }), QStringLiteral("Nu puteti sterge deoarece centrul de cost are copii!"));
    // Drops earlier messages so that the comparison below sees only those of this delete.
    seen.clear();
    at(bo, "Vopsitorie");
    bo->DeleteDetail();
    // The later version is the chosen one, so the message names the older version as the one that
    // keeps the cost centre.
    EXPECT_EQ(seen, QStringList{QStringLiteral("Centrul de cost este sters doar din versiunea aleasa; ramane in "
                                               "versiunile: 01/01/2025 - 01/07/2025")});
    bo->Save();
    // One row left means that the delete reached the later version's history and spared the older
    // one's.
    EXPECT_EQ(rows(QStringLiteral("select V.DataInceput from _C_CentruCostIstoric H inner join _C_CentruCostVersiune V "
                                  "on V.IdVersiune = H.IdVersiune where H.Name = 'Vopsitorie'"))
                  .size(),
              1);
    // Its sibling's delete leaves Productie without children in the later
    // version: it may go.
    at(bo, "Atelier mecanic");
    bo->DeleteDetail();
    at(bo, "Productie");
    // An empty text means that no refusal was thrown. The child check must therefore count the
    // children in the chosen version, since the older one still has both.
    EXPECT_EQ(refusal([&] { bo->DeleteDetail(); }), QString());
    bo->Save();
    EXPECT_EQ(tree(second), QStringList{QStringLiteral("Administrativ||AD")});
    // The older version keeps its four cost centres after three deletes in the later one.
    EXPECT_EQ(tree(first).size(), 4);
}

TEST_P(CostCentreTreeTest, AParentIsNeverTheCostCentreOrItsDescendantAndItsChangesAreKept)
{
    TFBOCentruCost* bo = open();
    ASSERT_NE(bo, nullptr);
    at(bo, "Vopsitorie");
    add(bo, "Linia 1");
    // The row just added is still current, so this is the id of Linia 1, now a grandchild of
    // Productie through Vopsitorie.
    const QVariant linia = bo->Detail()->fieldByName(QStringLiteral("IdCentruCost"))->value();
    at(bo, "Productie");
    const QVariant productie = bo->Detail()->fieldByName(QStringLiteral("IdCentruCost"))->value();
    // The filter is built for the current row, Productie. It holds one "(IdCentruCost <> id)" term
    // for the cost centre itself and one for each descendant, however deep, including Linia 1,
    // which is not saved yet.
    const QString filter = bo->ExcludeDescendants();
    for (const char* name : {"Productie", "Atelier mecanic", "Vopsitorie", "Linia 1"}) {
        // A lookup reads the id without moving the cursor; Productie has to stay current for the
        // edits further down.
        const QVariant id = bo->Detail()->lookup(QStringLiteral("Name"), QLatin1String(name), QStringLiteral("IdCentruCost"));
        EXPECT_TRUE(filter.contains(QStringLiteral("(IdCentruCost <> %1)").arg(id.toString()))) << name;
    }
    const QVariant admin = bo->Detail()->lookup(QStringLiteral("Name"), QStringLiteral("Administrativ"),
                                                QStringLiteral("IdCentruCost"));
    // The closing bracket belongs to the searched text so that an id is matched whole: "<> 910)"
    // is not found in "<> 9103)".
    EXPECT_FALSE(filter.contains(QStringLiteral("<> %1)").arg(admin.toString())));

    // Productie under its own grandchild, or under itself: undone.
    for (const QVariant& parent : {linia, productie}) {
        bo->Detail()->edit();
        bo->Detail()->fieldByName(QStringLiteral("IdParinte"))->setValue(parent);
        EXPECT_TRUE(bo->Detail()->fieldByName(QStringLiteral("IdParinte"))->isNull());
        bo->Detail()->cancel();
    }
    // Administrativ under Productie: the tree follows, the change is dated
    // and kept in the history.
    at(bo, "Administrativ");
    bo->Detail()->edit();
    bo->Detail()->fieldByName(QStringLiteral("IdParinte"))->setValue(productie);
    // IdP has to follow IdParinte while the row is still being edited, before the post. Comparing
    // as numbers ignores which integer type each variant holds.
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("IdP"))->value().toLongLong(), productie.toLongLong());
    EXPECT_FALSE(bo->Detail()->fieldByName(QStringLiteral("DataModifParinte"))->isNull());
    bo->Detail()->post();
    bo->Save();
    // The row is located again after the save, because the history shown is that of the current
    // cost centre.
    at(bo, "Administrativ");
    bo->ShowParentHistory();
    EXPECT_EQ(numbersOf(bo->Istoric()), QStringList{QStringLiteral("Productie")});
}

TEST_P(CostCentreTreeTest, TheFirstVersionNeedsNoChosenVersionAndHoldsEveryCostCentre)
{
    auto& con = programConnection();
    // Both tables are emptied before the screen opens, so that it loads a company without
    // versions. The history rows go first because they refer to the versions.
    con.execute(QStringLiteral("delete from _C_CentruCostIstoric"));
    con.execute(QStringLiteral("delete from _C_CentruCostVersiune"));
    TFBOCentruCost* bo = open();
    ASSERT_NE(bo, nullptr);
    EXPECT_TRUE(bo->ChosenVersion().isNull());
    EXPECT_EQ(refusal([&] { bo->AddDetail(); }), QStringLiteral("Alegeti o versiune sau creeati una!"));
    // There is no earlier version to copy from, so the four cost centres expected below cannot
    // come from the history, which was emptied above.
    const QVariant v = bo->CreateVersion(QDate(2024, 1, 1));
    EXPECT_EQ(bo->ChosenVersion(), v);
    EXPECT_EQ(bo->Detail()->recordCount(), 4);
}

TEST_P(CostCentreTreeTest, TheParentIsChosenInThePickerAmongTheOthersAndItsNameIsShown)
{
    TFBOCentruCost* bo = open();
    ASSERT_NE(bo, nullptr);
    at(bo, "Vopsitorie");
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("Parinte"))->asString(), QStringLiteral("Productie"));
    add(bo, "Linia 1");
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("Parinte"))->asString(), QStringLiteral("Vopsitorie"));

    // The picker offers neither Productie nor any of its subtree.
    at(bo, "Productie");
    QStringList offered;
    ds::DataSet* list = bo->Parinti();
    for (list->first(); !list->eof(); list->next())
        offered << list->fieldByName(QStringLiteral("CentruCost"))->asString();
    // Of the five cost centres now in the tree, Productie, Atelier mecanic, Vopsitorie and the
    // unsaved Linia 1 are left out, and only Administrativ remains.
    EXPECT_EQ(offered, QStringList{QStringLiteral("Administrativ")});

    // Cancelled: nothing changes; chosen: Productie goes under the choice.
    EXPECT_FALSE(bo->PickParent());
    EXPECT_TRUE(bo->Detail()->fieldByName(QStringLiteral("IdParinte"))->isNull());
    // Plays a user who selects Administrativ and confirms. The choice is the picker dataset's
    // current row, so the hook moves that cursor before accepting. If the row is not there it
    // rejects, and the expectation below fails.
    ScopedModalHook choose{[bo](QDialog&) {
        auto* shown = bo->findChild<ds::DataSet*>(QStringLiteral("Parinti"));
        return shown && shown->locate(QStringLiteral("CentruCost"), QStringLiteral("Administrativ"))
                   ? int(QDialog::Accepted)
                   : int(QDialog::Rejected);
    }};
    EXPECT_TRUE(bo->PickParent());
    EXPECT_EQ(bo->Detail()->fieldByName(QStringLiteral("Parinte"))->asString(), QStringLiteral("Administrativ"));
    // Picking only fills in the field of the row being edited; the post and the save are still
    // needed to store it.
    bo->Detail()->post();
    bo->Save();
    const QStringList saved = tree(bo->ChosenVersion());
    // The move has to rebuild the codes of the whole subtree, not just of the moved row: PR
    // becomes AD.PR, and Vopsitorie below it goes from PR.VO to AD.PR.VO.
    EXPECT_TRUE(saved.contains(QStringLiteral("Productie|Administrativ|AD.PR"))) << saved.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("Vopsitorie|Productie|AD.PR.VO"))) << saved.join(QLatin1Char(';')).toStdString();
}

TEST_P(CostCentreTreeTest, TheAttributesOfTheTypesLevelAreShownPerCostCentreAndTheirValuesSaved)
{
    auto& con = programConnection();
    // The level selects the attributes: with Ordine 1 those of Tip "CentruCost1" apply, so "Alt
    // nivel", which belongs to "CentruCost2", must not show up.
    con.execute(QStringLiteral("update _C_TipCentruCost set Ordine = 1 where Name = 'Departamente'"));
    con.execute(QStringLiteral("insert into _Attribute (IdAttribute, Nume, Tip) values (9501, 'Responsabil', "
                               "'CentruCost1'), (9502, 'Locatie', 'CentruCost1'), (9503, 'Alt nivel', 'CentruCost2')"));
    // Gives Productie (9101) a value for Locatie alone. Its Responsabil and both attributes of
    // Vopsitorie start without a stored row.
    con.execute(QStringLiteral("insert into _C_CentruCostXAttribute (IdCentruCost, IdAttribute, Valoare) "
                               "values (9101, 9502, 'Hala 1')"));
    TFBOCentruCost* bo = open();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* a = bo->CentruCostAtribut();
    // Lists the attribute rows of the current cost centre as "name=value", with nothing after the
    // sign when no value is stored.
    const auto shown = [a] {
        QStringList out;
        for (a->first(); !a->eof(); a->next())
            out << a->fieldByName(QStringLiteral("Nume"))->asString() + QLatin1Char('=')
                       + a->fieldByName(QStringLiteral("Valoare"))->asString();
        return out;
    };
    at(bo, "Productie");
    // Rows come in order of name, not of id: Locatie (9502) stands before Responsabil (9501). The
    // edits below count on this when they take the first row.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Locatie=Hala 1"), QStringLiteral("Responsabil=")}));
    at(bo, "Vopsitorie");
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Locatie="), QStringLiteral("Responsabil=")}));
    // Rows are those of the type's attributes: none is added or dropped.
    EXPECT_ANY_THROW(a->append());
    EXPECT_ANY_THROW(a->deleteRecord());
    EXPECT_EQ(a->recordCount(), 2);

    // An existing value is changed, a missing one is added.
    for (const char* centre : {"Productie", "Vopsitorie"}) {
        at(bo, centre);
        a->first();
        a->edit();
        a->fieldByName(QStringLiteral("Valoare"))->setValue(QStringLiteral("Hala 2"));
        a->post();
    }
    bo->Save();
    // Two rows and no more: the Responsabil rows left empty are shown on screen but not written to
    // the table.
    EXPECT_EQ(rows(QStringLiteral("select IdCentruCost, IdAttribute, Valoare from _C_CentruCostXAttribute "
                                  "order by IdCentruCost, IdAttribute")),
              (QStringList{QStringLiteral("9101|9502|Hala 2"), QStringLiteral("9103|9502|Hala 2")}));
    at(bo, "Vopsitorie");
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Locatie=Hala 2"), QStringLiteral("Responsabil=")}));
}

// The type's page through its controls: the version box lists the versions
// and picking one shows its tree; "Creare versiune" asks before it derives a
// new one.
TEST_P(CostCentreTreeTest, TheVersionRowOfTheTypesPageWorksThroughItsControls)
{
    TFFCentruCost* f = openForm();
    ASSERT_NE(f, nullptr);
    TFBOCentruCost* bo = f->CentruCost();
    f->GoToDetail();
    EXPECT_TRUE(f->pnlDetaliuMaster()->isAncestorOf(f->cbVersiune));
    const QVariant first = bo->ChosenVersion();
    const QVariant second = bo->CreateVersion(QDate(2025, 7, 1));
    // The version was created through the business object and not through the page, so the box has
    // to be refilled before its entries are checked.
    f->RefreshVersions();
    EXPECT_EQ(f->cbVersiune->count(), 2);
    EXPECT_EQ(f->cbVersiune->currentText(), QStringLiteral("01/07/2025 - Versiunea curenta"));
    // The text given is only the beginning of the entry, whose full label is now "01/01/2025 -
    // 01/07/2025".
    ASSERT_TRUE(pv::test::Pick(f, "cbVersiune", QStringLiteral("01/01/2025")));
    EXPECT_EQ(bo->ChosenVersion(), first);

    seen.clear();
    ASSERT_TRUE(pv::test::Click(f, "btnCreareVersiune"));
    EXPECT_EQ(seen, QStringList{QStringLiteral("Doriti sa creati o noua versiune derivata din versiunea curenta?")});
    // The question is answered Yes by the message hook, but dialogs are rejected and no start date
    // is given, so the count stays at the two versions made before.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _C_CentruCostVersiune")).toInt(), 2)
        << "no start chosen: no version";
    EXPECT_FALSE(second.isNull());
}

TEST_P(CostCentreTreeTest, TheLinesNameTheirWarehouseExpenseTypeAndCostTypeAndTheyArePickedFromTheirLists)
{
    TFFCentruCost* f = openForm();
    ASSERT_NE(f, nullptr);
    TFBOCentruCost* bo = f->CentruCost();
    wdg::DBGrid* grid = f->DBGrid2();
    QStringList titles;
    for (int i = 0; i < grid->columns().count(); ++i)
        titles << grid->columns().at(i)->title();
    // Compares the titles in column order, so a column that is moved, added or renamed fails here
    // too.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Centru de cost"), QStringLiteral("Activ"), QStringLiteral("Parinte"),
                                   QStringLiteral("Tip cost"), QStringLiteral("Cod"), QStringLiteral("Tip cheltuiala"),
                                   QStringLiteral("Data modif parinte"), QStringLiteral("Gestiune"),
                                   QStringLiteral("Cod Total")}));
    // Each of the three is edited by choosing from its list.
    ds::DataSet* d = bo->Detail();
    for (const char* column : {"TipCost", "TipCheltuiala", "Gestiune"}) {
        // The column is found by its field name, not its title, and the first row stands for the
        // rest.
        const QModelIndex cell = grid->model()->index(0, grid->columns().indexOf(QLatin1String(column)));
        EXPECT_TRUE(grid->model()->flags(cell) & Qt::ItemIsEditable) << column;
    }

    // Moves to the cost centre and returns its cost type, expense type and warehouse names, in
    // that order. An empty text means that no name was found for the stored id.
    const auto names = [&](const char* centre) {
        at(bo, centre);
        return QStringList{d->fieldByName(QStringLiteral("TipCost"))->asString(),
                           d->fieldByName(QStringLiteral("TipCheltuiala"))->asString(),
                           d->fieldByName(QStringLiteral("Gestiune"))->asString()};
    };
    EXPECT_EQ(names("Productie"),
              (QStringList{QStringLiteral("Cheltuieli directe"), QStringLiteral("Cheltuieli directe"), QString()}));
    EXPECT_EQ(names("Administrativ"),
              (QStringList{QStringLiteral("Cheltuieli indirecte"), QStringLiteral("Cheltuieli indirecte"), QString()}));

    // An inactive element is an expense type but no cost type; the cost
    // type's id is kept whole as text.
    const QVariant warehouse = scalar(QStringLiteral("select min(IdGestiune) from _Gestiune"));
    ASSERT_FALSE(warehouse.isNull());
    const QString warehouseName =
        scalar(QStringLiteral("select Nume from _Gestiune where IdGestiune = %1").arg(warehouse.toInt())).toString();
    at(bo, "Vopsitorie");
    d->edit();
    // Both fields get the same inactive element. The expense type still shows its name,
    // "Cheltuieli vechi", while the cost type stays blank because its list leaves out inactive
    // elements.
    d->fieldByName(QStringLiteral("IdTipCheltuiala"))->setValue(-70103);
    d->fieldByName(QStringLiteral("CodIntern"))->setValue(QStringLiteral("-70103"));
    d->fieldByName(QStringLiteral("IdGestiune"))->setValue(warehouse);
    d->post();
    EXPECT_EQ(names("Vopsitorie"), (QStringList{QString(), QStringLiteral("Cheltuieli vechi"), warehouseName}));
    bo->Save();
    // The blank cost type is a matter of display only: the id must still be stored in CodIntern,
    // sign included.
    EXPECT_EQ(rows(QStringLiteral("select IdTipCheltuiala, CodIntern, IdGestiune from _C_CentruCostIstoric "
                                  "where IdCentruCost = 9103")),
              QStringList{QStringLiteral("-70103|-70103|%1").arg(warehouse.toInt())});
}

TEST_P(CostCentreTreeTest, ANewCostCentreHasItsAttributeRowsAtOnceAndATypeWithoutLevelHasThePlainOnes)
{
    auto& con = programConnection();
    // The demo's type has no level (Ordine): its attributes are those of
    // Tip "CentruCost" alone.
    ASSERT_TRUE(scalar(QStringLiteral("select Ordine from _C_TipCentruCost where Name = 'Departamente'")).isNull());
    con.execute(QStringLiteral("insert into _Attribute (IdAttribute, Nume, Tip) values (9511, 'Responsabil', "
                               "'CentruCost'), (9512, 'Alt nivel', 'CentruCost1')"));
    TFBOCentruCost* bo = open();
    ASSERT_NE(bo, nullptr);
    ds::DataSet* a = bo->CentruCostAtribut();
    const auto shown = [a] {
        QStringList out;
        for (a->first(); !a->eof(); a->next())
            out << a->fieldByName(QStringLiteral("Nume"))->asString() + QLatin1Char('=')
                       + a->fieldByName(QStringLiteral("Valoare"))->asString();
        return out;
    };
    at(bo, "Productie");
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Responsabil=")});

    // Added: its rows are there before any save, a value given to it is
    // saved; one left empty writes nothing, nor one of a cost centre deleted
    // before the save.
    const auto added = [&](const char* name, const QString& value) {
        add(bo, name);
        EXPECT_EQ(shown(), QStringList{QStringLiteral("Responsabil=")}) << name;
        if (!value.isEmpty()) {
            a->first();
            a->edit();
            a->fieldByName(QStringLiteral("Valoare"))->setValue(value);
            a->post();
        }
        return bo->Detail()->fieldByName(QStringLiteral("IdCentruCost"))->asInteger();
    };
    at(bo, "Vopsitorie");
    // Each new row stays current, so the three form a chain: Linia 1 under Vopsitorie, Linia 2
    // under Linia 1, Linia 3 under Linia 2. Linia 3 is the one without children, so it is the one
    // that can be deleted.
    const int linia = added("Linia 1", QStringLiteral("Ion"));
    const int gol = added("Linia 2", QString());
    const int sters = added("Linia 3", QStringLiteral("Maria"));
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdCentruCost"), sters));
    bo->DeleteDetail();
    bo->Save();
    // Only Ion's row is stored. Linia 2 had no value, and Maria's went with Linia 3, so no value
    // is left behind for a cost centre that was never saved.
    EXPECT_EQ(rows(QStringLiteral("select IdCentruCost, IdAttribute, Valoare from _C_CentruCostXAttribute "
                                  "order by IdCentruCost")),
              QStringList{QStringLiteral("%1|9511|Ion").arg(linia)});
    // Linia 2 has no stored value, yet after the save it still shows its empty attribute row.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdCentruCost"), gol));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Responsabil=")});
}

// TEST_P only defines the cases; they run once the suite is instantiated with its parameters, here
// the database engines.
PV_INSTANTIATE_DB_TEST(CostCentreTreeTest);
