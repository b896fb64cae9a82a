// Product hierarchies on the demo company, both engines: the tree editor
// adds, renames and deletes whole subtrees (by their parent links), and a
// product holds one category per hierarchy.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QTreeWidget>

#include "framework/data/DictionaryLookups.h"
#include "framework/data/QivError.h"
#include "masterdata/hierarchies/BOIerarhiiCategorii.h"
#include "masterdata/hierarchies/FIerarhiiCategorii.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FProdus.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class HierarchiesTest : public pv::test::ScreenTest {
protected:
    int count(const QString& sql) { return scalar(sql).toInt(); }
    static QTreeWidgetItem* find(QTreeWidget* t, const QString& text)
    {
        const auto items = t->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
};

TEST_P(HierarchiesTest, ASubtreeGoesWholeAndOnlyItself)
{
    auto* f = openScreen<TFFIerarhiiCategorii>(QStringLiteral("acIerarhCateg"));
    ASSERT_NE(f, nullptr);
    TFBOIerarhiiCategorii* bo = f->Ierarhii();
    ASSERT_NE(bo, nullptr);
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdIerarhieProduse", 1));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    QTreeWidget* t = f->tvCategorii;
    ASSERT_NE(find(t, QStringLiteral("Analgezice")), nullptr); // the demo's tree, two levels

    // A sibling of the top node is not made, and nothing is said.
    pv::test::ClickItem(t, t->topLevelItem(0));
    pv::test::TypeInto(f->edCategorie, QStringLiteral("Frate"));
    pv::test::Tick(f->chkAdaugaCopil, false);
    QTest::mouseClick(f->btnAdauga, Qt::LeftButton);
    EXPECT_EQ(find(t, QStringLiteral("Frate")), nullptr);

    // Three levels under a new top category.
    pv::test::Tick(f->chkAdaugaCopil);
    QString parent;
    for (const char* name : {"Vitamine", "Vitamina C", "Efervescente", "Cu zinc"}) {
        pv::test::ClickItem(t, parent.isEmpty() ? t->topLevelItem(0) : find(t, parent));
        pv::test::TypeInto(f->edCategorie, QString::fromLatin1(name));
        QTest::mouseClick(f->btnAdauga, Qt::LeftButton);
        parent = QString::fromLatin1(name);
    }
    // A sibling of "Vitamina C" hangs under "Vitamine".
    pv::test::ClickItem(t, find(t, QStringLiteral("Vitamina C")));
    pv::test::Tick(f->chkAdaugaCopil, false);
    pv::test::TypeInto(f->edCategorie, QStringLiteral("Vitamina D"));
    QTest::mouseClick(f->btnAdauga, Qt::LeftButton);
    EXPECT_EQ(find(t, QStringLiteral("Vitamina D"))->parent()->text(0), QStringLiteral("Vitamine"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    const int vitamine = count(QStringLiteral("select IdCategorieProduse from _CategorieProduse where Nume = 'Vitamine'"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CategorieProduse C join _CategorieProduse P "
                                   "on P.IdCategorieProduse = C.IdParinte where P.Nume = 'Vitamina C' and C.Nume = 'Efervescente'")),
              1);
    // A product in the deepest category loses that row with it.
    const int product = count(QStringLiteral("select min(IdProdus) from _Produs"));
    programConnection().execute(QStringLiteral("update _ProdXCategXIer set IdCategorieProduse = (select IdCategorieProduse "
                                               "from _CategorieProduse where Nume = 'Cu zinc') where IdProdus = %1 "
                                               "and IdIerarhieProduse = 1").arg(product));

    pv::test::ClickItem(t, find(t, QStringLiteral("Vitamine")));
    QTest::mouseClick(f->btnSterge, Qt::LeftButton);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CategorieProduse where Nume like 'Vitamin%' or Nume in "
                                   "('Efervescente', 'Cu zinc')")),
              0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CategorieProduse where IdParinte = %1").arg(vitamine)), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CategorieProduse where IdIerarhieProduse = 1")), 12);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdXCategXIer where IdProdus = %1 and IdIerarhieProduse = 1")
                        .arg(product)),
              0);

    // Renaming needs a name.
    pv::test::ClickItem(t, find(t, QStringLiteral("Analgezice")));
    pv::test::TypeInto(f->edCategorie, QString());
    // The refusal goes, as every error of a click, to the program's error box.
    EXPECT_THROW(QTest::mouseClick(f->btnModifica, Qt::LeftButton), EQivException);
    pv::test::TypeInto(f->edCategorie, QStringLiteral("Analgezice si antipiretice"));
    QTest::mouseClick(f->btnModifica, Qt::LeftButton);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CategorieProduse where Nume = 'Analgezice si antipiretice'")), 1);

    // The top node: the hierarchy and every category of it.
    pv::test::ClickItem(t, t->topLevelItem(0));
    QTest::mouseClick(f->btnSterge, Qt::LeftButton);
    ASSERT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from _IerarhieProduse where IdIerarhieProduse = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _CategorieProduse where IdIerarhieProduse = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ProdXCategXIer where IdIerarhieProduse = 1")), 0);
    EXPECT_GT(count(QStringLiteral("select count(*) from _CategorieProduse where IdIerarhieProduse = 2")), 0);
}

TEST_P(HierarchiesTest, AProductHoldsOneCategoryPerHierarchy)
{
    // The product card shows no category rows (they are kept by the object
    // for the documents that read them): the rule is the object's, in code.
    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    const int id = count(QStringLiteral("select min(IdProdus) from _Produs"));
    bo->OpenDocument(0, id);
    ds::DataSet* c = bo->ProdXCateg();
    ASSERT_EQ(c->recordCount(), 2); // the demo's: one in each hierarchy
    c->append();
    EXPECT_THROW(c->post(), EQivException); // "Introduceti Categoria!"
    c->fieldByName(QStringLiteral("IdCategorieProduse"))->setValue(3); // hierarchy 1 again
    EXPECT_THROW(c->post(), EQivException);
    c->cancel();
    // Changing the existing row moves it within its hierarchy.
    ASSERT_TRUE(c->locate(QStringLiteral("IdIerarhieProduse"), 1));
    c->edit();
    c->fieldByName(QStringLiteral("IdCategorieProduse"))->setValue(3);
    c->post();
    bo->Save();
    EXPECT_EQ(count(QStringLiteral("select IdCategorieProduse from _ProdXCategXIer where IdProdus = %1 and "
                                   "IdIerarhieProduse = 1").arg(id)),
              3);
}

// The dictionary's product list shows the sale category from the one
// category table: the product's category of the sale hierarchy (the setting
// "IerarhieVanzare", 1 in the demo), none for a product placed only in
// another hierarchy.
TEST_P(HierarchiesTest, TheProductListShowsTheSaleCategoryOfTheHierarchies)
{
    startProgram();
    programConnection().execute(QStringLiteral(
        "insert into _Produs (IdProdus, Nume, IdTVA, IsActiv) values (901, 'Cu categorie', 1, 1), (902, 'Fara', 1, 1)"));
    const int category = count(QStringLiteral("select min(IdCategorieProduse) from _CategorieProduse where IdIerarhieProduse = 1"));
    const int other = count(QStringLiteral("select min(IdCategorieProduse) from _CategorieProduse where IdIerarhieProduse = 2"));
    programConnection().execute(QStringLiteral("insert into _ProdXCategXIer (IdProdus, IdIerarhieProduse, IdCategorieProduse) "
                                               "values (901, 1, %1), (901, 2, %2), (902, 2, %2)")
                                    .arg(category)
                                    .arg(other));
    auto* list = qobject_cast<ds::DataSet*>(FindSharedLookup(QStringLiteral("ProdusIntrare")));
    ASSERT_NE(list, nullptr);
    auto name = [&](int id) {
        return scalar(QStringLiteral("select Nume from _CategorieProduse where IdCategorieProduse = %1").arg(id)).toString();
    };
    EXPECT_EQ(scalar(QStringLiteral("select Valoare from _Initializari where Nume = 'IerarhieVanzare'")).toString(),
              QStringLiteral("1"));
    struct Case {
        const char* setting; // null: no such setting
        QString first, second;
    };
    const Case cases[] = {{"1", name(category), QString()}, {" 2 ", name(other), name(other)}, {nullptr, name(category), QString()}};
    for (const Case& c : cases) {
        programConnection().execute(QStringLiteral("delete from _Initializari where Nume = 'IerarhieVanzare'"));
        if (c.setting)
            programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('IerarhieVanzare', :v)"),
                                        db::params({{QStringLiteral("v"), QString::fromLatin1(c.setting)}}));
        list->close();
        list->open();
        ASSERT_TRUE(list->locate(QStringLiteral("IdProdus"), 901));
        EXPECT_EQ(list->fieldByName(QStringLiteral("CatVanz"))->asString(), c.first) << c.setting;
        ASSERT_TRUE(list->locate(QStringLiteral("IdProdus"), 902));
        EXPECT_EQ(list->fieldByName(QStringLiteral("CatVanz"))->asString(), c.second) << c.setting;
        // One row a product, whatever the number of its hierarchies.
        EXPECT_EQ(list->recordCount(), count(QStringLiteral("select count(*) from _Produs where IsActiv = 1 and "
                                                            "coalesce(IsSistatAchiz, 0) = 0")));
    }
}

} // namespace

PV_INSTANTIATE_DB_TEST(HierarchiesTest);
