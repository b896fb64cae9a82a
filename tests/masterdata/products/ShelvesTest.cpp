// A product's shelves at a warehouse that works with picking lists (not
// the head office), both engines: the free shelves of its zone, the
// question when another product holds the chosen shelf, and a change of
// zone dropping the old zone's shelves.
#include <gtest/gtest.h>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "masterdata/products/BOProdus.h"
#include "masterdata/products/FProdus.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/ScreenTest.h"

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
    setHeadOffice(pv::test::HeadOffice::No);
    startProgram();
    TFBOProdus* bo = openScreen<TFFProdus>(QStringLiteral("acProdus"))->Produs();
    ASSERT_NE(bo, nullptr);
    bo->OpenDocument(0, id);
    bo->GoToDetail();
    auto* zone = bo->Component<ds::DataSet>(QStringLiteral("ProdXZonaRaft"));
    auto* picking = bo->Component<ds::DataSet>(QStringLiteral("ProdXRaft"));
    auto* free = bo->Component<ds::DataSet>(QStringLiteral("Raft"));
    ASSERT_TRUE(zone && picking && free);
    zone->append();
    EXPECT_EQ(zone->fieldByName(QStringLiteral("IdSpatiu"))->asInteger(), 1);
    zone->fieldByName(QStringLiteral("IdZonaRaft"))->setValue(1);
    zone->post();
    // Zone A's free picking shelf only: shelf 2 is held, shelf 4 is reserve.
    ASSERT_EQ(free->recordCount(), 1);
    EXPECT_EQ(free->fieldByName(QStringLiteral("Raft"))->asString(), QStringLiteral("A - B-2-3-1"));
    picking->append();
    picking->fieldByName(QStringLiteral("IdRaft"))->setValue(2); // the other product's
    picking->post();

    QStringList asked;
    MessageButton answer = MessageButton::No;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        asked << r.text;
        return answer;
    });
    EXPECT_THROW(bo->Save(), EAbort);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Exista un alt produs alocat pe raftul de picking! Doriti sa continuati?")});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ProdXRaft where IdProdus = %1").arg(id)).toInt(), 0);
    answer = MessageButton::Yes;
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ProdXRaft where IdProdus = %1 and IdRaft = 2").arg(id)).toInt(), 1);
    bo->RefreshZoneShelves();
    EXPECT_TRUE(free->locate(QStringLiteral("IdRaft"), 2)); // its own shelf stays offered

    // Another zone: the old zone's picking shelf goes at the save.
    zone->edit();
    zone->fieldByName(QStringLiteral("IdZonaRaft"))->setValue(2);
    zone->post();
    ASSERT_EQ(free->recordCount(), 1);
    EXPECT_EQ(free->fieldByName(QStringLiteral("IdRaft"))->asInteger(), 3);
    EXPECT_EQ(picking->recordCount(), 0);
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ProdXRaft where IdProdus = %1").arg(id)).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select IdZonaRaft from _ProdusXZonaRaft where IdProdus = %1").arg(id)).toInt(), 2);
}

} // namespace

PV_INSTANTIATE_DB_TEST(ShelvesTest);
