// A product's shelves at a warehouse that works with picking lists (not
// the head office), both engines: the free shelves of its zone, the
// question when another product holds the chosen shelf, and a change of
// zone dropping the old zone's shelves.
#include <gtest/gtest.h>

#include <QComboBox>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FProdus.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/UserInput.h"

using namespace pv;

namespace {

class ShelvesTest : public pv::test::ScreenTest {};

TEST_P(ShelvesTest, PickingShelvesFollowTheZoneAndAShelfHeldElsewhereIsAsked)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _ZonaRaft (IdSpatiu, IdZonaRaft, Nume) values (1, 1, 'A'), (1, 2, 'B')"));
    con.execute(QStringLiteral("insert into _Raft (IdSpatiu, IdRaft, IdZonaRaft, Rand, Picior, Nivel, Compartiment, "
                               "IsRezerva, IsAllProd) values (1, 1, 1, 'B', '2', '3', '1', 0, 0), "
                               "(1, 2, 1, 'B', '2', '3', '2', 0, 0), (1, 3, 2, 'C', '1', '1', '1', 0, 0), "
                               "(1, 4, 1, 'R', '1', '1', '1', 1, 0)"));
    const int other = scalar(QStringLiteral("select max(IdProdus) from _Produs")).toInt();
    const int id = scalar(QStringLiteral("select min(IdProdus) from _Produs")).toInt();
    con.execute(QStringLiteral("insert into _ProdXRaft (IdSpatiu, IdRaft, IdProdus) values (1, 2, %1)").arg(other));
    // A warehouse that works with picking lists.
    con.execute(QStringLiteral("delete from _Initializari where Nume = 'TipPickingList'"));
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('TipPickingList', 'C')"));
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    auto* f = openScreen<TFFProdus>(QStringLiteral("acProdus"));
    ASSERT_NE(f, nullptr);
    TFBOProdus* bo = f->Produs();
    ASSERT_NE(bo, nullptr);
    ASSERT_TRUE(pv::test::ClickRow(f->DBGrid1(), "IdProdus", id));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    auto* zone = bo->Component<ds::DataSet>(QStringLiteral("ProdXZonaRaft"));
    auto* picking = bo->Component<ds::DataSet>(QStringLiteral("ProdXRaft"));
    auto* free = bo->Component<ds::DataSet>(QStringLiteral("Raft"));
    ASSERT_TRUE(zone && picking && free);
    ASSERT_TRUE(pv::test::Pick(f, "cbZonaRaft", QStringLiteral("A")));
    EXPECT_EQ(zone->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), 1);
    EXPECT_EQ(zone->fieldByName(QStringLiteral("IdZonaRaft"))->asInteger(), 1);
    // Zone A's free picking shelf only: shelf 2 is held, shelf 4 is reserve.
    ASSERT_EQ(free->recordCount(), 1);
    EXPECT_EQ(free->fieldByName(QStringLiteral("Raft"))->asString(), QStringLiteral("A - B-2-3-1"));
    auto* shelf = f->findChild<QComboBox*>(QStringLiteral("cbRaft"));
    ASSERT_NE(shelf, nullptr);
    EXPECT_EQ(shelf->findText(QStringLiteral("A - B-2-3-2")), -1);
    ASSERT_TRUE(pv::test::Pick(f, "cbRaft", QStringLiteral("A - B-2-3-1")));
    // Another user gives the same shelf to another product meanwhile (no
    // screen offers a held shelf).
    con.execute(QStringLiteral("insert into _ProdXRaft (IdSpatiu, IdRaft, IdProdus) values (1, 1, %1)").arg(other));

    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return answer;
    });
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Exista un alt produs alocat pe raftul de picking! Doriti sa continuati?")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ProdXRaft where IdProdus = %1").arg(id)).toInt(), 0);
    answer = MessageButton::Yes;
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ProdXRaft where IdProdus = %1 and IdRaft = 1").arg(id)).toInt(), 1);
    // Back to the list and the record opened again.
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    ASSERT_TRUE(pv::test::ClickAction(f, "acMasterDetail"));
    EXPECT_TRUE(free->locate(QStringLiteral("IdRaft"), 1)); // its own shelf stays offered

    // Another zone: the old zone's picking shelf goes at the save.
    ASSERT_TRUE(pv::test::Pick(f, "cbZonaRaft", QStringLiteral("B")));
    ASSERT_EQ(free->recordCount(), 1);
    EXPECT_EQ(free->fieldByName(QStringLiteral("IdRaft"))->asInteger(), 3);
    EXPECT_EQ(picking->recordCount(), 0);
    EXPECT_TRUE(pv::test::ClickAction(f, "acSalveaza"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ProdXRaft where IdProdus = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select IdZonaRaft from _ProdusXZonaRaft where IdProdus = %1").arg(id)).toInt(), 2);
}

} // namespace

PV_INSTANTIATE_DB_TEST(ShelvesTest);
