// The lists of attribute parameters are SQL written by administrators:
// only the catalogue's tables and columns and simple bound comparisons
// pass, on both engines; the product card shows a value through its list.
#include <gtest/gtest.h>

#include <QDialog>

#include "framework/data/QivError.h"
#include "framework/forms/DataSetViewers.h"
#include "masterdata/products/AttributeLookup.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FProdus.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// Checks list definitions twice over: directly through BuildAttributeLookupSQL, whose result is
// then run, and through the product card. The card tests first insert rows into _AttributeParam
// and into _ElemDictionar, whose Alte column holds a parameter's id as text and so ties an
// attribute to its list. From there the current row of ProdusAtribut decides which list
// CurrentAttributeList returns, so each test locates the attribute before it asks. Valoare keeps
// the key picked, while displayText gives the name found for it in the list.
class AttributeLookupTest : public pv::test::ScreenTest {};

// Each case changes one field of a definition known to pass, so a wrong outcome points to that
// field.
TEST_P(AttributeLookupTest, DefinitionsAreCheckedAgainstTheCatalogue)
{
    db::Connection& con = programConnection();
    struct Case {
        TAttributeLookupDef def;
        bool accepted;
    };
    // The condition holds two literals, 2 and 'x'; the parameter count at the end of the test
    // depends on them.
    const TAttributeLookupDef good{"_Judet", "IdJudet", "Nume", "", "", "Nume desc", "IdTara = 2 and Nume <> 'x'"};
    // Works on a copy, so one case's change never carries over into the next.
    auto with = [&](auto change) {
        TAttributeLookupDef d = good;
        change(d);
        return d;
    };
    // Harmless-looking words are refused as well: a table that does not exist, a column name used
    // elsewhere with _Persoana, and an order by position "1". In the accepted 'O''Brien' the
    // doubled quote stays inside one literal.
    const Case cases[] = {
        {good, true},
        {with([](auto& d) { d.LookupTable = "_NuExista"; }), false},
        {with([](auto& d) { d.LookupTable = "_Judet; drop table _Judet"; }), false},
        {with([](auto& d) { d.KeyField = "IdJudet, (select Parola from _Persoana)"; }), false},
        {with([](auto& d) { d.LookupField = "Parola"; }), false},
        {with([](auto& d) { d.OrderField = "Nume; delete from _Judet"; }), false},
        {with([](auto& d) { d.OrderField = "1"; }), false},
        {with([](auto& d) { d.WhereClause = "1 = 1; delete from _Judet"; }), false},
        {with([](auto& d) { d.WhereClause = "IdTara = 2 -- comentariu"; }), false},
        {with([](auto& d) { d.WhereClause = "IdTara in (select IdTara from _Tara)"; }), false},
        {with([](auto& d) { d.WhereClause = "Nume = 'O''Brien' or IdTara is null"; }), true},
        {with([](auto& d) { d.ParentId = "IdRegiune"; }), true},
    };
    // Only EQivException counts as a refusal; an exception of another type leaves the loop and
    // fails the test.
    for (const Case& c : cases) {
        bool accepted = true;
        try {
            const TAttributeLookupSQL q = BuildAttributeLookupSQL(con, c.def);
            db::Params p;
            for (auto v = q.Params.begin(); v != q.Params.end(); ++v)
                p.set(v.key(), v.value());
            con.select(q.SQL, p); // what passes runs on both engines
        } catch (const EQivException&) {
            accepted = false;
        }
        EXPECT_EQ(accepted, c.accepted) << c.def.LookupTable.toStdString() << " / " << c.def.KeyField.toStdString()
                                        << " / " << c.def.OrderField.toStdString() << " / "
                                        << c.def.WhereClause.toStdString();
    }
    // The values of the condition are bound, not pasted into the text.
    const TAttributeLookupSQL q = BuildAttributeLookupSQL(con, good);
    EXPECT_FALSE(q.SQL.contains(QLatin1Char('\'')));
    // Both literals become parameters, the number 2 as well as the text 'x'.
    EXPECT_EQ(q.Params.size(), 2);
}

TEST_P(AttributeLookupTest, TheCardShowsAValueThroughItsList)
{
    db::Connection& con = programConnection();
    // Parameter 78 goes in by a plain insert, its bad LookupField included, so the refusal is
    // expected only when the card first uses it.
    con.execute(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, LookupTable, KeyField, LookupField) "
                               "values (77, 'Judet', '_Judet', 'IdJudet', 'Nume'), "
                               "(78, 'Rau', '_Judet', 'IdJudet', 'Nume from _Persoana --')"));
    // Attribute -61211 points to parameter 77; -61212 has a null Alte and therefore no list.
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Alte) values "
                               "(-61211, 'Judet de origine', -612, 1, '77'), (-61212, 'Fara lista', -612, 1, null)"));
    const int id = scalar(QStringLiteral("select min(IdProdus) from _Produs")).toInt();
    con.execute(QStringLiteral("insert into _ProdusXElemDictionar (IdProdus, IdElemDic, Valoare) values "
                               "(%1, -61211, '2'), (%1, -61212, 'liber')").arg(id));
    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    // The second argument is the parameter's id as text: key 2 is looked up in _Judet and gives
    // its Nume.
    EXPECT_EQ(bo->GetAttributeDisplayText(QStringLiteral("2"), QStringLiteral("77")), QStringLiteral("Arad"));
    EXPECT_EQ(bo->GetAttributeDisplayText(QStringLiteral("999"), QStringLiteral("77")), QString()); // not a key
    // With no parameter there is no list to search, so the value comes back unchanged, unlike the
    // unknown key above, which gives an empty text.
    EXPECT_EQ(bo->GetAttributeDisplayText(QStringLiteral("liber"), QString()), QStringLiteral("liber"));
    // A definition that fails its check is refused once; the values then
    // show as stored.
    EXPECT_THROW(bo->GetAttributeDisplayText(QStringLiteral("2"), QStringLiteral("78")), EQivException);
    // Must follow the throwing call on the same object, which remembers that 78 was refused.
    EXPECT_EQ(bo->GetAttributeDisplayText(QStringLiteral("2"), QStringLiteral("78")), QStringLiteral("2"));

    // The value picker's list is the parameter's, and what is picked is
    // stored as the key.
    bo->OpenDocument(0, id);
    ds::DataSet* a = bo->ProdusAtribut();
    ASSERT_TRUE(a->locate(QStringLiteral("IdElemDic"), -61212));
    EXPECT_EQ(bo->CurrentAttributeList(), nullptr);
    ASSERT_TRUE(a->locate(QStringLiteral("IdElemDic"), -61211));
    ds::DataSet* list = bo->CurrentAttributeList();
    ASSERT_NE(list, nullptr);
    // Parameter 77 has no condition, so the list holds as many rows as the table.
    EXPECT_EQ(list->recordCount(), scalar(QStringLiteral("select count(*) from _Judet")).toInt());
    ASSERT_TRUE(list->locate(QStringLiteral("Text"), QStringLiteral("Cluj")));
    // Writes to the current row of ProdusAtribut, still -61211 from the locate above.
    bo->SetAttributeValue(list->fieldByName(QStringLiteral("Key"))->asString());
    EXPECT_EQ(a->fieldByName(QStringLiteral("Valoare"))->displayText(), QStringLiteral("Cluj"));
    bo->Save();
    // Valoare is text, hence the cast of the numeric key. The join finds "Cluj" only if the key
    // was saved; a stored name would match no row.
    EXPECT_EQ(scalar(QStringLiteral("select J.Nume from _ProdusXElemDictionar V join _Judet J on "
                                    "cast(J.IdJudet as varchar(20)) = V.Valoare where V.IdProdus = %1 and V.IdElemDic = -61211")
                         .arg(id))
                  .toString(),
              QStringLiteral("Cluj"));
}

// A tree parameter's values are picked from a tree: the list carries each
// row's node and parent, and the card's picker for it is the tree picker.
TEST_P(AttributeLookupTest, ATreeParameterIsPickedFromATree)
{
    db::Connection& con = programConnection();
    // The two parameters use the same table and columns and differ in IsTree, so that flag alone
    // must decide which is a tree.
    con.execute(QStringLiteral("insert into _AttributeParam (IdAttributeParam, Name, LookupTable, KeyField, LookupField, "
                               "IsTree, TreeKey, ParentId) values "
                               "(81, 'Categorie', '_CategorieProduse', 'IdCategorieProduse', 'Nume', 1, "
                               "'IdCategorieProduse', 'IdParinte'), "
                               "(82, 'Categorie plata', '_CategorieProduse', 'IdCategorieProduse', 'Nume', 0, "
                               "'IdCategorieProduse', 'IdParinte')"));
    con.execute(QStringLiteral("insert into _ElemDictionar (IdElemDic, Nume, IdDic, IsActiv, Alte) values "
                               "(-61221, 'Grupa', -612, 1, '81'), (-61222, 'Grupa plata', -612, 1, '82')"));
    const int id = scalar(QStringLiteral("select min(IdProdus) from _Produs")).toInt();
    // The child chosen must lie directly under a root, because its parent is later expected to
    // have "0" as its own Parent.
    const QString child = scalar(QStringLiteral("select min(IdCategorieProduse) from _CategorieProduse "
                                                "where IdParinte is not null")).toString();
    const QString parent = scalar(QStringLiteral("select IdParinte from _CategorieProduse where IdCategorieProduse = %1")
                                      .arg(child)).toString();
    const QString childName = scalar(QStringLiteral("select Nume from _CategorieProduse where IdCategorieProduse = %1")
                                         .arg(child)).toString();
    auto* f = openScreen<TFFProdus>(QStringLiteral("acProdus"));
    ASSERT_NE(f, nullptr);
    TFBOProdus* bo = f->Produs();
    bo->OpenDocument(0, id);
    ds::DataSet* a = bo->ProdusAtribut();

    // Not a tree unless marked one, even with the tree's columns named.
    ASSERT_TRUE(a->locate(QStringLiteral("IdElemDic"), -61222));
    EXPECT_FALSE(bo->CurrentAttributeIsTree());
    ASSERT_TRUE(a->locate(QStringLiteral("IdElemDic"), -61221));
    ASSERT_TRUE(bo->CurrentAttributeIsTree());
    ds::DataSet* list = bo->CurrentAttributeList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->locate(QStringLiteral("Key"), child));
    // TreeKey and KeyField name the same column here, so Node equals Key.
    EXPECT_EQ(list->fieldByName(QStringLiteral("Node"))->asString(), child);
    EXPECT_EQ(list->fieldByName(QStringLiteral("Parent"))->asString(), parent);
    ASSERT_TRUE(list->locate(QStringLiteral("Key"), parent));
    EXPECT_EQ(list->fieldByName(QStringLiteral("Parent"))->asString(), QStringLiteral("0")); // a root

    QString shown;
    // Stands in for the user: notes the dialog's class, moves the list to the child and accepts.
    // Without the move the list would still be on the parent, located just above, and that key
    // would be stored instead.
    ScopedModalHook hook([&](QDialog& d) {
        shown = QString::fromLatin1(d.metaObject()->className());
        list->locate(QStringLiteral("Key"), child);
        return int(QDialog::Accepted);
    });
    f->ChooseAttributeValue();
    EXPECT_EQ(shown, QStringLiteral("pv::TFFTreeDinamic"));
    EXPECT_EQ(a->fieldByName(QStringLiteral("Valoare"))->asString(), child);
    EXPECT_EQ(a->fieldByName(QStringLiteral("Valoare"))->displayText(), childName);
}

} // namespace

// TEST_P bodies run only once the suite is instantiated with its parameters.
PV_INSTANTIATE_DB_TEST(AttributeLookupTest);
