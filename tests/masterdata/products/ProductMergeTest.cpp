// Merging two products on the demo company, both engines. The columns that
// name a product are found by the test itself (every integer column of the
// catalogue whose name says it holds a product, less the few the test knows
// hold something else); the subsystems' declared list must cover them and a
// merge must leave none on the source, which is gone. A failed merge
// changes nothing; an open card of the merged-away product cannot save.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "database/MasterReferences.h"
#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FMergeProdus.h"
#include "masterdata/products/FProdus.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/TransactionScope.h"
#include "platform/widgets/DBEditors.h"
#include "tests/support/ReferenceRows.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

// Columns whose names speak of a product but that hold something else.
const QStringList NotProducts = {
    QStringLiteral("_produs.idprodus"),                  // the product's own key
    QStringLiteral("_produs.idtipprodus"),               // a product type
    QStringLiteral("_tipproduscontare.idtipprodus"),
    QStringLiteral("_ierarhieproduse.idierarhieproduse"), // hierarchies and categories
    QStringLiteral("_categorieproduse.idierarhieproduse"),
    QStringLiteral("_categorieproduse.idcategorieproduse"),
    QStringLiteral("_prodxcategxier.idierarhieproduse"),
    QStringLiteral("_prodxcategxier.idcategorieproduse"),
    QStringLiteral("_produscategorie.idproduscategorie"),
    QStringLiteral("_produsxcategorie.idproduscategorie"),
    QStringLiteral("_mf_fisa.idcategorieproduse"),        // a fixed-asset card's product category
    QStringLiteral("_mf_fisaistoric.idcategorieproduse"),
    QStringLiteral("_definirebonus.idcategorieprodus"),   // a bonus definition's sale category
};

// The test's own reading of the schema: the integer columns whose names
// say they hold a product.
QStringList productColumns(db::Connection& con)
{
    static const QRegularExpression product(QStringLiteral("\\.id.*(produs|prodx)"));
    return pv::test::integerColumnsMatching(con, product, NotProducts);
}

class ProductMergeTest : public pv::test::ScreenTest {
protected:
    int count(const QString& sql) { return scalar(sql).toInt(); }
};

TEST_P(ProductMergeTest, EveryColumnThatNamesAProductIsDeclaredAndMoves)
{
    db::Connection& con = programConnection();
    const QStringList columns = productColumns(con);
    for (const char* known : {"_elemdocument.idprodus", "_stoc.idprodus", "_produscontare.idprodus",
                              "_prodxcelula.idprodus", "_prodxcategxier.idprodus"})
        EXPECT_TRUE(columns.contains(QString::fromLatin1(known))) << known;
    const QStringList declared = pv::test::declaredColumns(pv::database::MasterKind::Product);
    for (const QString& c : columns)
        EXPECT_TRUE(declared.contains(c)) << "not declared: " << c.toStdString();
    const QStringList all = pv::test::integerColumnsOfTables(con);
    for (const QString& c : declared)
        EXPECT_TRUE(all.contains(c) && !NotProducts.contains(c)) << c.toStdString();

    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA) values (901, 'Sursa', 1), (902, 'Destinatie', 1)"));
    int seed = 9000;
    for (const QString& c : columns)
        pv::test::insertRowNaming(con, c.section(QLatin1Char('.'), 0, 0), c.section(QLatin1Char('.'), 1), 901, ++seed);
    // Rows the destination has under the same key as the source's keep the
    // destination's.
    con.execute(QStringLiteral("insert into _ProdusContare (IdProdus, IdTipContare, Cont) values "
                               "(901, -50000, 'sursa'), (902, -50000, 'destinatie')"));
    pv::test::insertRowNaming(con, QStringLiteral("_ElemDocument"), QStringLiteral("IdProdus"), 902, ++seed);

    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    bo->MergeProducts(901, 902);

    for (const QString& c : columns) {
        const QString table = c.section(QLatin1Char('.'), 0, 0), column = c.section(QLatin1Char('.'), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where %2 = 901").arg(table, column)), 0) << c.toStdString();
        EXPECT_GE(count(QStringLiteral("select count(*) from %1 where %2 = 902").arg(table, column)), 1) << c.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemDocument where IdProdus = 902")), 2);
    EXPECT_EQ(rows(QStringLiteral("select Cont from _ProdusContare where IdProdus = 902 and IdTipContare = -50000")),
              QStringList{QStringLiteral("destinatie")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Produs where IdProdus = 901")), 0);
}

// A card left open on the merged-away product: its save is refused and
// writes nothing.
TEST_P(ProductMergeTest, AnOpenCardOfTheMergedAwayProductCannotSave)
{
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTipProdus, IdUV, IdTVA, IsActiv, IsSistatAchiz) "
                               "values (901, 'Sursa', -1001, -9912, 1, 1, 0), (902, 'Destinatie', -1001, -9912, 1, 1, 0)"));
    auto* card = openScreen<TFFProdus>(QStringLiteral("acProdus"));
    ASSERT_NE(card, nullptr);
    TFBOProdus* bo = card->Produs();
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    ASSERT_TRUE(bo->Master()->locate(QStringLiteral("IdProdus"), 901));
    card->acMasterDetail()->trigger();
    auto* name = card->findChild<wdg::DBEdit*>(QStringLiteral("edNume"));
    ASSERT_NE(name, nullptr);
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Sursa redenumita"));
    name->updateRecord();
    {
        db::TransactionScope tran(con);
        db::Params p;
        p.set(QStringLiteral("@IdProdusSursa"), 901);
        p.set(QStringLiteral("@IdProdusDestinatie"), 902);
        con.callProcedure(QStringLiteral("_DoProdusMerge"), p);
        tran.commit();
    }
    card->acSalveaza()->trigger();
    EXPECT_EQ(bo->Master()->fieldByName(QStringLiteral("Nume"))->asString(), QStringLiteral("Sursa redenumita"));
    EXPECT_TRUE(said.contains(QStringLiteral(
        "Produsul a fost transferat pe alt produs sau sters intre timp! Redeschideti fisa produsului.")))
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Produs where IdProdus = 901 or Nume = 'Sursa redenumita'")), 0);
    EXPECT_FALSE(con.inTransaction());
}

// Rows that collide with the destination's on the key or on another unique
// index holding the product: the source's twin goes, the destination's
// stays, the source's other rows move. An index over an expression is not a
// set of columns and is passed over.
TEST_P(ProductMergeTest, RowsCollidingOnAUniqueIndexBesideTheKeyKeepTheDestinations)
{
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("create unique index ixGreutateProdus on _ProdusXGreutateAmbalaj (Greutate, IdProdus)"));
    con.execute(QStringLiteral("create unique index ixGreutateExpr on _ProdusXGreutateAmbalaj "
                               "(lower(cast(Greutate as varchar(20))), IdTipAmbalaj)"));
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA) values (901, 'Sursa', 1), (902, 'Destinatie', 1)"));
    con.execute(QStringLiteral("insert into _ProdusXGreutateAmbalaj (IdProdus, IdTipAmbalaj, Greutate) values "
                               "(901, 1, 1.5), (901, 2, 2.5), (901, 3, null), "
                               "(902, 4, 1.5), (902, 3, 9.5), (902, 5, null)"));

    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    bo->MergeProducts(901, 902);

    // Type 1 collided on (weight, product), type 3 on the key; null weights
    // never collide.
    EXPECT_EQ(rows(QStringLiteral("select IdProdus, IdTipAmbalaj, cast(Greutate * 10 as integer) "
                                  "from _ProdusXGreutateAmbalaj where IdProdus in (901, 902) order by IdTipAmbalaj")),
              (QStringList{QStringLiteral("902|2|25"), QStringLiteral("902|3|95"), QStringLiteral("902|4|15"),
                           QStringLiteral("902|5|")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Produs where IdProdus = 901")), 0);
}

TEST_P(ProductMergeTest, ARefusedMergeChangesNothing)
{
    db::Connection& con = programConnection();
    const int source = count(QStringLiteral("select min(IdProdus) from _Produs"));
    const QStringList before = rows(QStringLiteral("select IdProdus, IdCelula from _ProdXCelula order by 1, 2"));
    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    QStringList asked;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return MessageButton::Yes;
    });
    struct Case {
        QVariant source, destination;
        const char* message;
    };
    const Case refused[] = {{QVariant(), 2, "Alegeti produsul sursa!"},
                            {source, QVariant(), "Alegeti produsul destinatie!"},
                            {source, source, "Alegeti sursa diferita de destinatie!"}};
    for (const Case& c : refused) {
        try {
            bo->TransferProduct(c.source, c.destination);
            ADD_FAILURE() << c.message;
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
    EXPECT_TRUE(asked.isEmpty()); // refused before any question

    // "No" changes nothing and says nothing more.
    ScopedMessageHook no([&](const MessageRequest& r) {
        asked << r.text;
        return MessageButton::No;
    });
    EXPECT_THROW(bo->MergeProducts(source, source + 1), EAbort);
    EXPECT_EQ(asked.size(), 1);

    // A destination that does not exist: the procedure fails, and the rows
    // it may have moved before failing are back.
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    EXPECT_THROW(bo->MergeProducts(source, 999999), std::exception);
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Produs where IdProdus = %1").arg(source)), 1);
    EXPECT_EQ(rows(QStringLiteral("select IdProdus, IdCelula from _ProdXCelula order by 1, 2")), before);
    EXPECT_FALSE(con.inTransaction());
}

TEST_P(ProductMergeTest, TheDialogTransfersAndTheSourceLeavesBothLists)
{
    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    programConnection().execute(QStringLiteral("update _Produs set IsActiv = -1 where IdProdus = 1000"));
    auto dialog = bo->MakeMergeDialog();
    auto* source = bo->Component<ds::DataSet>(QStringLiteral("qSursa"));
    auto* destination = bo->Component<ds::DataSet>(QStringLiteral("qDestinatie"));
    // Both lists hold every product, invisible ones too.
    const int all = count(QStringLiteral("select count(*) from _Produs"));
    EXPECT_EQ(source->recordCount(), all);
    ASSERT_TRUE(source->locate(QStringLiteral("IdProdus"), 1000));
    EXPECT_EQ(source->fieldByName(QStringLiteral("Stare"))->asString(), QStringLiteral("Invizibil"));
    ASSERT_TRUE(destination->locate(QStringLiteral("IdProdus"), 1001));
    QStringList said;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    dialog->btnTransfera->click();
    EXPECT_EQ(said.size(), 2); // the question, then the outcome
    EXPECT_EQ(said.value(1), QStringLiteral("S-au transferat documentele pe produsl destinatie!"));
    EXPECT_EQ(source->recordCount(), all - 1);
    EXPECT_EQ(destination->recordCount(), all - 1);
    EXPECT_FALSE(source->locate(QStringLiteral("IdProdus"), 1000));
    EXPECT_FALSE(destination->locate(QStringLiteral("IdProdus"), 1000));
}

} // namespace

PV_INSTANTIATE_DB_TEST(ProductMergeTest);
