// Merging two products on the demo company, both engines: every table that
// holds a product key (found in the catalogue, so a table added later is
// covered too) gets a fixture row of the source; after the merge none is
// left on the source and the source is gone. A failed merge changes
// nothing.
#include <gtest/gtest.h>

#include <QPushButton>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "masterdata/database/ProductProcedures.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FMergeProdus.h"
#include "masterdata/products/FProdus.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "tests/support/ReferenceRows.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class ProductMergeTest : public pv::test::ScreenTest {
protected:
    void insertFixtureRow(const QString& table, int product, int seed)
    {
        pv::test::insertRowNaming(programConnection(), table, QStringLiteral("IdProdus"), product, seed);
    }
    int count(const QString& sql) { return scalar(sql).toInt(); }
};

TEST_P(ProductMergeTest, EveryReferenceMovesToTheKeptProductAndTheSourceGoes)
{
    db::Connection& con = programConnection();
    const QStringList tables = masterdata::tablesReferringToProducts(con);
    // The catalogue is really read: the tables every engine has are there.
    for (const char* known : {"_ElemDocument", "_Stoc", "_ProdusContare", "_ProdXCelula", "_ProdXCategXIer"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(known), Qt::CaseInsensitive)) << known;
    EXPECT_FALSE(tables.contains(QStringLiteral("_Produs"), Qt::CaseInsensitive));

    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA) values (901, 'Sursa', 1), (902, 'Destinatie', 1)"));
    int seed = 9000;
    for (const QString& t : tables)
        insertFixtureRow(t, 901, ++seed);
    // Rows the destination has under the same key as the source's keep the
    // destination's.
    con.execute(QStringLiteral("insert into _ProdusContare (IdProdus, IdTipContare, Cont) values "
                               "(901, -50000, 'sursa'), (902, -50000, 'destinatie')"));
    insertFixtureRow(QStringLiteral("_ElemDocument"), 902, ++seed);

    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    bo->MergeProducts(901, 902);

    for (const QString& t : tables) {
        EXPECT_EQ(count(QStringLiteral("select count(*) from \"%1\" where IdProdus = 901").arg(t)), 0) << t.toStdString();
        EXPECT_GE(count(QStringLiteral("select count(*) from \"%1\" where IdProdus = 902").arg(t)), 1) << t.toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from _ElemDocument where IdProdus = 902")), 2);
    EXPECT_EQ(rows(QStringLiteral("select Cont from _ProdusContare where IdProdus = 902 and IdTipContare = -50000")),
              QStringList{QStringLiteral("destinatie")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from _Produs where IdProdus = 901")), 0);
}

// A table whose key is its own counter but whose (product, lot) pair is
// unique: the source's row that would collide goes, the destination's stays,
// the source's other rows move.
TEST_P(ProductMergeTest, RowsCollidingOnAUniqueIndexBesideTheKeyKeepTheDestinations)
{
    db::Connection& con = programConnection();
    con.execute(QStringLiteral("create table _ProdusLotMerge (IdLot integer primary key, IdProdus integer not null, "
                               "Lot varchar(20) not null, Cod varchar(20), Nota varchar(20))"));
    con.execute(QStringLiteral("create unique index ixProdusLotMerge on _ProdusLotMerge (IdProdus, Lot)"));
    con.execute(QStringLiteral("create unique index ixProdusCodMerge on _ProdusLotMerge (Cod, IdProdus)"));
    // An index over an expression is not a set of columns: it is passed over.
    con.execute(QStringLiteral("create unique index ixProdusLotLower on _ProdusLotMerge (lower(Nota), IdLot)"));
    con.execute(QStringLiteral("insert into _Produs (IdProdus, Nume, IdTVA) values (901, 'Sursa', 1), (902, 'Destinatie', 1)"));
    con.execute(QStringLiteral("insert into _ProdusLotMerge (IdLot, IdProdus, Lot, Cod, Nota) values "
                               "(1, 901, 'L1', null, 'sursa'), (2, 901, 'L2', null, 'sursa'), "
                               "(3, 901, 'L3', 'C1', 'sursa'), (4, 902, 'L1', null, 'destinatie'), "
                               "(5, 902, 'L9', 'C1', 'destinatie'), (6, 902, 'L8', null, 'destinatie')"));
    ASSERT_TRUE(masterdata::tablesReferringToProducts(con).contains(QStringLiteral("_ProdusLotMerge"),
                                                                     Qt::CaseInsensitive));

    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    ScopedMessageHook yes([](const MessageRequest&) { return MessageButton::Yes; });
    bo->MergeProducts(901, 902);

    // L1 collided on (product, lot), C1 on (code, product); null codes never
    // collide.
    EXPECT_EQ(rows(QStringLiteral("select IdLot, IdProdus, Lot, Nota from _ProdusLotMerge order by IdLot")),
              (QStringList{QStringLiteral("2|902|L2|sursa"), QStringLiteral("4|902|L1|destinatie"),
                           QStringLiteral("5|902|L9|destinatie"), QStringLiteral("6|902|L8|destinatie")}));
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
