// What a confirmed order's save asks of the shelves and of the client's
// credit: the filling of a sales shelf that the order leaves below its
// minimum, out of what the reserve shelves hold; and a client with a credit
// limit that the order would pass.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "framework/data/QivError.h"
#include "platform/db/DbTypes.h"
#include "sales/orders/NoticeQueue.h"
#include "tests/sales/orders/OrderFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class OrderSaveStepsTest : public OrderDbTest {
protected:
    static constexpr int SalesShelf = 8701, ReserveShelf = 8702;

    // "Confirmat" ticked and "Salveaza" clicked.
    static void confirm(TFFComandaClient* f)
    {
        Tick(f->chkConfirmat());
        ClickAction(f, "acSalveaza");
    }
};

TEST_P(OrderSaveStepsTest, AConfirmedOrderAsksToRefillTheSalesShelfItEmptied)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _Raft (IdSpatiu, IdRaft, Nume, IsRezerva, NivMinUmplere, NivMaxUmplere) values "
                               "(:s, 8701, 'Vanzare', 0, 5, 10), (:s, 8702, 'Rezerva', 1, null, null)")
                    .replace(QStringLiteral(":s"), QString::number(spatiu)));
    con.execute(QStringLiteral("insert into _ProdXRaft (IdSpatiu, IdRaft, IdProdus) values (:s, 8701, 8401), (:s, 8701, 8402)")
                    .replace(QStringLiteral(":s"), QString::number(spatiu)));
    // Milk: 6 on the sales shelf (sold first: it expires first), 3 in
    // reserve. Bread: 20 on the sales shelf, none in reserve.
    receive({{Milk, 6, 2}, {Bread, 20, 1}});
    con.execute(QStringLiteral("update _ElemTranzactie set IdRaft = 8701 where IdProdus in (8401, 8402) and IdRaft is null"));
    receive({{Milk, 3, 2}});
    con.execute(QStringLiteral("update _ElemTranzactie set IdRaft = 8702, BBD = '2031-01-01 00:00:00' "
                               "where IdProdus = 8401 and IdRaft is null"));

    struct Case {
        double milk, bread;
        QStringList requests; // shelf|product|quantity
    };
    const Case cases[] = {
        // 5 left on the shelf: at its minimum, nothing asked.
        {1, 1, {}},
        // 2 left: back to 10 would take 8, the reserve has 3. Bread's 15
        // left stay above the minimum.
        {4, 5, {QStringLiteral("8701|8401|3.00")}},
    };
    Said said(MessageButton::Yes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milk);
        TFFComandaClient* f = newOrderOnScreen();
        ASSERT_NE(f, nullptr);
        addLineOnScreen(f, {Milk, c.milk, c.milk});
        addLineOnScreen(f, {Bread, c.bread, c.bread});
        confirm(f);
        EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        const int order = shownOrder(f);
        const QString sql = QStringLiteral("select IdRaft, IdProdus, CantUV from _UmplereRaft where IdDocument = %1 "
                                           "order by IdRaft, IdProdus")
                                .arg(order);
        EXPECT_EQ(table(sql), c.requests);
        // Run again (as every later save of the document runs it; the
        // database's own step): the same requests, once.
        db::Params p;
        p.set(QStringLiteral("@IdSpatiu"), spatiu);
        p.set(QStringLiteral("@IdDocument"), order);
        con.callProcedure(QStringLiteral("_DoUmplereRaftDoc"), p);
        EXPECT_EQ(table(sql), c.requests);
        // The order's hold is given back before the next case.
        con.execute(QStringLiteral("delete from _ELEMSTOCREZERVAT where IdDocument in (select IdDocument from _Document "
                                   "where IdPartener = 8101)"));
    }
}

TEST_P(OrderSaveStepsTest, AnOrderThatPassesTheClientsCreditLimitIsNotKept)
{
    auto& con = programConnection();
    receive({{Bread, 50, 2}});
    con.execute(QStringLiteral("insert into _Client (IdFirma, LimitaCredit) values (8101, 50)"));
    // An invoice of the client's with 30 left to pay.
    con.execute(QStringLiteral("insert into _Document (IdSpatiu, IdDocument, DataDocument, IsAnulat, IsConfirmat, IdCategTran, "
                               "IdTipTran, IdPartener, ValDocument) values (:s, 889001, '2026-02-01 00:00:00', 0, 1, 701, "
                               "-1005, 8101, 30)")
                    .replace(QStringLiteral(":s"), QString::number(spatiu)));
    con.execute(QStringLiteral("insert into _Factura (IdSpatiu, IdDocument, ValDePlata, RestDePlata) values (:s, 889001, 30, 30)")
                    .replace(QStringLiteral(":s"), QString::number(spatiu)));
    con.execute(QStringLiteral("update _Initializari set Valoare = 'C' where upper(Nume) = 'TIPPICKINGLIST'"));
    startProgram();
    auto& queue = NoticeQueue::Instance();
    const auto keep = queue.Show;
    queue.Show = [](const QString&) {};
    Said said(MessageButton::Yes);

    // A picking list counts with its own value: 30 + 5 x 4 x 1.19 = 53.80
    // is over 50; 30 + 4 x 4 x 1.19 = 49.04 is not.
    struct Case {
        double bread;
        bool kept;
    };
    for (const Case c : {Case{5, false}, Case{4, true}}) {
        SCOPED_TRACE(c.bread);
        said.lines.clear();
        TFFComandaClient* f = newOrderOnScreen();
        ASSERT_NE(f, nullptr);
        addLineOnScreen(f, {Bread, c.bread, c.bread});
        auto* picking = Control<QAbstractButton>(f, "chkPickingList");
        ASSERT_NE(picking, nullptr);
        Tick(picking);
        ClickAction(f, "acSalveaza");
        if (c.kept) {
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
            EXPECT_EQ(scalar(QStringLiteral("select IsPickingList from _ComandaClient where IdDocument = %1").arg(shownOrder(f)))
                          .toInt(),
                      1);
        } else {
            EXPECT_TRUE(said.lines.join(QLatin1Char('\n')).contains(QStringLiteral("limita de credit"))) << said.text();
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from _CererePrintare")).toInt(), 0) << "nothing of the save kept";
            ClickAction(f, "acAnuleaza");
        }
    }
    // A confirmed order is counted by its invoices: with the unpaid invoice
    // at 60 any confirmation is refused.
    con.execute(QStringLiteral("update _Factura set RestDePlata = 60 where IdDocument = 889001"));
    con.execute(QStringLiteral("update _Initializari set Valoare = 'N' where upper(Nume) = 'TIPPICKINGLIST'"));
    startProgram();
    Said refused(MessageButton::Yes);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    addLineOnScreen(f, {Bread, 1, 1});
    confirm(f);
    EXPECT_FALSE(refused.lines.isEmpty()) << "confirmed over the limit";
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -1005 and IdPartener = 8101")).toInt(), 1)
        << "no invoice made";
    // The notices of the picking list kept are shown before the queue is
    // given back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(queue.Pending().isEmpty());
    queue.Show = keep;
}

PV_INSTANTIATE_DB_TEST(OrderSaveStepsTest);

} // namespace
