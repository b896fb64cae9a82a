// The client order: the client and work-point checks, reservations held by
// the session and then by the saved order, two sessions after the last
// units, the discount limit, the invoice made once from an order, the
// picking-list print request, the notice queue and the earlier order.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "framework/data/QivError.h"
#include "sales/orders/BOComandaClientOld.h"
#include "sales/orders/NoticeQueue.h"
#include "tests/sales/orders/OrderFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class OrderTest : public OrderDbTest {};

TEST_P(OrderTest, ARefusedClientLeavesTheOrderAndItsLinesAsTheyWere)
{
    receive({{Milk, 10, 6}});
    auto bo = newOrder();
    addLine(*bo, Milk, 2, 2);
    ds::DataSet* m = bo->Master();
    for (const auto& [client, message] :
         {std::pair{8102, "blocat din cauza limitei"}, std::pair{8103, "nu are un contract valid"}}) {
        m->edit();
        try {
            m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(client);
            ADD_FAILURE() << "client " << client << " accepted";
        } catch (const EQivException& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(message))) << e.message().toStdString();
        }
        m->cancel();
        EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), Client);
        EXPECT_EQ(bo->Detail()->recordCount(), 1) << "lines deleted for a refused client";
        EXPECT_EQ(reserved(Milk), 2);
    }
    // A blocked work point is refused too.
    m->edit();
    EXPECT_THROW(m->fieldByName(QStringLiteral("IdPunctLucru"))->setAsInteger(8204), EQivException);
    m->cancel();
    EXPECT_EQ(bo->Detail()->recordCount(), 1);
}

TEST_P(OrderTest, LinesHoldStockForTheSessionThenForTheSavedOrder)
{
    receive({{Milk, 10, 6}, {Bread, 5, 2}});
    auto bo = newOrder();
    // More asked than the stock holds: the reason is required.
    EXPECT_THROW(addLine(*bo, Bread, 8, 5), EQivException);
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    addLine(*bo, Bread, 8, 5, 0, 0, QStringLiteral("Stoc insuficient"));
    addLine(*bo, Milk, 3, 3, 5);
    EXPECT_EQ(reserved(Bread), 5);
    EXPECT_EQ(reserved(Milk), 3);
    // Unsaved: the session's.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where SessionId is null")).toInt(), 0);
    // A zero quantity is refused whole: nothing added, nothing held.
    EXPECT_THROW(addLine(*bo, Cheese, 0, 0), EQivException);
    EXPECT_EQ(bo->Detail()->recordCount(), 2);
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT where SessionId is not null")).toInt(), 0);
    // Price after the line discount, value with VAT; order totals.
    EXPECT_EQ(table(QStringLiteral("select ED.IdProdus, ED.PretCuDisc, EC.CantCeruta, ED.Cant from _ElemDocument ED "
                                  "inner join _ElemComandaClient EC on EC.IdSpatiu = ED.IdSpatiu "
                                  "and EC.IdElemDocument = ED.IdElemDocument order by ED.IdProdus")),
              (QStringList{QStringLiteral("8401|9.50|3.00|3.00"), QStringLiteral("8402|4.00|8.00|5.00")}));
    // 3 x 9.50 + 5 x 4 = 48.50 net, 57.715 with VAT.
    EXPECT_EQ(num(scalar(QStringLiteral("select BazaImpozitare from _ComandaClient"))), 48.5);
    EXPECT_EQ(num(scalar(QStringLiteral("select ValDocument from _Document where IdTipTran = 352 and IdPartener = 8101"))),
              57.715);
    // A saved line deleted: its hold goes at the next save, not before.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdProdus"), Milk));
    bo->DeleteDetail();
    EXPECT_EQ(reserved(Milk), 3);
    bo->Save();
    EXPECT_EQ(reserved(Milk), 0);
    EXPECT_EQ(reserved(Bread), 5);
    // A new order dropped unsaved takes its session's holds with it.
    auto dropped = newOrder();
    addLine(*dropped, Milk, 4, 4);
    EXPECT_EQ(reserved(Milk), 4);
    {
        Answer yes(MessageButton::Yes);
        dropped->CancelChanges();
    }
    EXPECT_EQ(reserved(Milk), 0);
    EXPECT_EQ(reserved(Bread), 5);
    // Deleted for good: its hold and its lines' order rows go with it.
    const QString lineIds = table(QStringLiteral("select IdElemDocument from _ElemDocument where IdDocument = %1")
                                      .arg(bo->CurrentIdDocument()))
                                .join(QLatin1Char(','));
    ASSERT_FALSE(lineIds.isEmpty());
    {
        Answer yes(MessageButton::Yes);
        bo->DeleteDocument();
    }
    EXPECT_EQ(reserved(Bread), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemComandaClient where IdElemDocument in (%1)").arg(lineIds)).toInt(), 0);
}

TEST_P(OrderTest, AChangedLineIsReplacedOrComesBackWhenTheChangeIsLeft)
{
    receive({{Milk, 10, 6}, {Bread, 10, 2}});
    auto bo = newOrder();
    addLine(*bo, Bread, 2, 2);
    addLine(*bo, Milk, 3, 3, 5);
    bo->Save();
    // Changed and replaced: the new quantity is held, the old hold goes at the save.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdProdus"), Milk));
    bo->ModifyDetail();
    ASSERT_FALSE(bo->spStock()->isEmpty());
    EXPECT_EQ(num(bo->spStock()->fieldByName(QStringLiteral("CantUV"))->value()), 10) << "its own hold listed as free";
    bo->AddOrderLine(4, 4, 5, 0, QString());
    EXPECT_FALSE(bo->RestoreModifiedLine());
    bo->Save();
    EXPECT_EQ(reserved(Milk), 4);
    // Changed and left: the line comes back as it was, holding its stock.
    ASSERT_TRUE(bo->Detail()->locate(QStringLiteral("IdProdus"), Milk));
    bo->ModifyDetail();
    EXPECT_TRUE(bo->RestoreModifiedLine());
    EXPECT_EQ(lines(*bo), (QStringList{QStringLiteral("8402 q2 d0"), QStringLiteral("8401 q4 d5")}));
    bo->Save();
    EXPECT_EQ(reserved(Milk), 4);
    EXPECT_EQ(reserved(Bread), 2);
    EXPECT_EQ(num(scalar(QStringLiteral("select BazaImpozitare from _ComandaClient where IdDocument = %1")
                             .arg(bo->CurrentIdDocument()))),
              2 * 4 + 4 * 9.5);
}

TEST_P(OrderTest, TwoSessionsAfterTheLastUnitsOneIsServed)
{
    receive({{Cheese, 4, 20}});
    auto other = database().connect();
    // Another user's session holds 3 of the 4.
    db::Params p;
    p.set(QStringLiteral("@IdGestiune"), Store);
    p.set(QStringLiteral("@IdProdus"), Cheese);
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@Cant"), 3.0);
    p.set(QStringLiteral("@IdElemDocument"), 990001);
    p.set(QStringLiteral("@IdDocument"), 990000);
    other->callProcedure(QStringLiteral("_StocOutComandaClient"), p);
    auto bo = newOrder();
    // The list shows what is free; asking for more than that is refused
    // and the line goes.
    bo->SearchStock(QStringLiteral("Cas"), 0, false, -1, 0);
    ASSERT_FALSE(bo->spStock()->isEmpty());
    EXPECT_EQ(num(bo->spStock()->fieldByName(QStringLiteral("CantUV"))->value()), 1);
    EXPECT_THROW(bo->AddOrderLine(2, 2, 0, 0, QString()), std::exception);
    EXPECT_EQ(bo->Detail()->recordCount(), 0);
    addLine(*bo, Cheese, 1, 1);
    EXPECT_EQ(reserved(Cheese), 4);
    // Now the other session is refused the last one.
    p.set(QStringLiteral("@IdElemDocument"), 990002);
    p.set(QStringLiteral("@Cant"), 1.0);
    EXPECT_THROW(other->callProcedure(QStringLiteral("_StocOutComandaClient"), p), std::exception);
    // When it ends, its hold goes and the order's stays.
    closeSession(other, programConnection());
    bo->SearchStock(QStringLiteral("%"), 0, false, -1, 0);
    EXPECT_EQ(reserved(Cheese), 1);
}

TEST_P(OrderTest, TheDiscountLimitIsAPercentOfTheValueBeforeDiscount)
{
    receive({{Milk, 10, 6}});
    programConnection().execute(QStringLiteral("update _Firma set ProcDiscMax = 5 where IdFirma = 8101"));
    auto bo = newOrder();
    // Category allowance 10 %, line discount 4 %: 6 % of the gross 100.00
    // is still available, whatever the VAT.
    // The client's own limit (5 %) holds for a percent and for a value
    // alike: 8 lei off 100.00 is 8 % (within the category's 10 %).
    for (const auto& [percent, value] : {std::pair{8.0, 0.0}, std::pair{0.0, 8.0}}) {
        try {
            addLine(*bo, Milk, 10, 10, percent, value);
            ADD_FAILURE() << "a discount above the client's limit";
        } catch (const EQivException& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Nu puteti depasi valoarea maxima a discountului de 5")))
                << e.message().toStdString();
        }
        EXPECT_EQ(bo->Detail()->recordCount(), 0);
        EXPECT_EQ(reserved(Milk), 0);
    }
    addLine(*bo, Milk, 10, 10, 4);
    EXPECT_EQ(num(bo->Master()->fieldByName(QStringLiteral("ProcDiscMax"))->value()), 6.0);
    ds::DataSet* m = bo->Master();
    m->edit();
    m->fieldByName(QStringLiteral("ProcDiscComanda"))->setAsFloat(6.04);
    m->post();
    bo->Save();  // 6 - 6.04 rounds to 0.0: accepted
    m->edit();
    m->fieldByName(QStringLiteral("ProcDiscComanda"))->setAsFloat(6.1);
    m->post();
    try {
        bo->Save();
        ADD_FAILURE() << "an order discount above the limit was saved";
    } catch (const EQivException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ati depasit procentul maxim acordat!"));
    }
}

TEST_P(OrderTest, AnOrderMakesItsInvoiceOnceAndTheInvoiceTakesTheOrdersHold)
{
    receive({{Milk, 10, 6}});
    auto bo = newOrder();
    addLine(*bo, Milk, 4, 4, 10);
    bo->Save();
    const int order = bo->CurrentIdDocument();
    const int invoice = bo->GenerateInvoice(QDate(2026, 3, 12));
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(table(QStringLiteral("select D.IdTipTran, D.IsConfirmat, F.BazaImpozitare, F.ValTVA, F.ValDePlata, FO.IdComandaClient "
                                  "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                  "inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
                                  "where D.IdDocument = %1").arg(invoice)),
              (QStringList{QStringLiteral("-1005|0|36.00|6.84|42.84|%1").arg(order)}));
    // A second generation is refused by the database, another session's too.
    EXPECT_THROW(bo->GenerateInvoice(QDate(2026, 3, 13)), std::exception);
    auto other = database().connect();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdComanda"), order);
    p.set(QStringLiteral("@DataFactura"), QDateTime(QDate(2026, 3, 13), QTime(0, 0)));
    EXPECT_THROW(other->callProcedure(QStringLiteral("_C_GenereazaFacturaDinComanda"), p), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = -1005")).toInt(), 1);
    // The invoice's stock step takes what the order holds.
    EXPECT_EQ(reserved(Milk), 4);
    programConnection().execute(QStringLiteral("update _Document set IsConfirmat = 1 where IdDocument = %1").arg(invoice));
    db::Params s;
    s.set(QStringLiteral("@IdSpatiu"), spatiu);
    s.set(QStringLiteral("@IdDocument"), invoice);
    programConnection().callProcedure(QStringLiteral("_DoStocTranOut"), s);
    EXPECT_EQ(reserved(Milk), 0);
    EXPECT_EQ(num(scalar(QStringLiteral("select sum(ES.CantUV) from _ElemStoc ES inner join _ElemTranzactie ET on "
                                        "ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = 8401"))),
              6);
}

TEST_P(OrderTest, AConfirmedOrderMakesItsInvoiceInTheSave)
{
    receive({{Bread, 10, 2}});
    auto bo = newOrder();
    addLine(*bo, Bread, 2, 2);
    ds::DataSet* m = bo->Master();
    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
    m->post();
    bo->Save();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentXDocument X inner join _Document D "
                                    "on D.IdDocument = X.IdDocumentChild where X.IdDocument = %1 and D.IdTipTran = -1005")
                         .arg(bo->CurrentIdDocument()))
                  .toInt(),
              1);
    EXPECT_FALSE(bo->IsEditable());
}

TEST_P(OrderTest, AnOwnUnitsOrderIsPricedAtCostAndConfirmedIntoADeliveryNote)
{
    // The own units are served from the materials location.
    if (scalar(QStringLiteral("select count(*) from _Gestiune where Nume = 'Gestiune materiale'")).toInt() == 0)
        programConnection().execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (8302, 'Gestiune materiale')"));
    const int materials = scalar(QStringLiteral("select min(IdGestiune) from _Gestiune where Nume = 'Gestiune materiale'")).toInt();
    receive({{Milk, 10, 6}, {Milk, 10, 8}}, materials);
    // The company itself is the test client.
    programConnection().execute(QStringLiteral("delete from _Initializari where upper(Nume) = 'HOSTIDFIRMA'"));
    programConnection().execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('HostIdFirma', '8101')"));
    auto bo = make(QStringLiteral("TFBOComandaClientAviz"));
    ASSERT_TRUE(bo->OwnUnits);
    bo->Master()->open();
    bo->AddMaster();
    ds::DataSet* m = bo->Master();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), Client) << "the company orders for itself";
    if (m->state() == ds::DataSetState::Browse)
        m->edit();
    m->fieldByName(QStringLiteral("IdPartener"))->setAsInteger(Client);
    m->post();
    ASSERT_FALSE(m->fieldByName(QStringLiteral("IdPunctLucru"))->isNull());
    // 15 held: 10 at 6 and 5 at 8, priced at their weighted cost.
    addLine(*bo, Milk, 15, 15);
    EXPECT_EQ(num(bo->Detail()->fieldByName(QStringLiteral("PretCuDisc"))->value()), 6.6667);
    // The same product twice is refused outright.
    EXPECT_THROW(addLine(*bo, Milk, 1, 1), EQivException);
    m->edit();
    m->fieldByName(QStringLiteral("IsConfirmat"))->setAsInteger(1);
    m->post();
    bo->Save();
    EXPECT_EQ(table(QStringLiteral("select D.IdTipTran, ED.IdProdus, ED.Cant from _DocumentXDocument X inner join _Document D "
                                   "on D.IdSpatiu = X.IdSpatiuChild and D.IdDocument = X.IdDocumentChild inner join _ElemDocument ED "
                                   "on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument where X.IdDocument = %1")
                        .arg(bo->CurrentIdDocument())),
              (QStringList{QStringLiteral("-12002|8401|15.00")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = 353 and IdPartener = 8101")).toInt(), 1);
}

TEST_P(OrderTest, APickingListIsRequestedOnceAndTheNoticesComeInOrder)
{
    receive({{Bread, 10, 2}});
    QStringList shown;
    auto& queue = NoticeQueue::Instance();
    auto keep = queue.Show;
    queue.Show = [&](const QString& text) { shown << text; };
    auto bo = newOrder();
    addLine(*bo, Bread, 1, 1);
    ds::DataSet* m = bo->Master();
    m->edit();
    m->fieldByName(QStringLiteral("IsPickingList"))->setAsInteger(1);
    m->post();
    bo->Save();
    EXPECT_FALSE(m->fieldByName(QStringLiteral("PickingListDate"))->isNull());
    EXPECT_FALSE(bo->IsEditable());
    // A second request (the same order saved again as a picking list) is
    // refused whole.
    programConnection().execute(QStringLiteral("update _DocumentTiparire set Stare = 'A'"));
    m->edit();
    m->fieldByName(QStringLiteral("Comentariu"))->setAsString(QStringLiteral("din nou"));
    m->post();
    // The save ends silently (the form shows nothing but the notice).
    EXPECT_THROW(bo->Save(), EAbort);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _CererePrintare")).toInt(), 1);
    EXPECT_TRUE(scalar(QStringLiteral("select Comentariu from _Document where IdDocument = %1").arg(bo->CurrentIdDocument()))
                    .toString()
                    .isEmpty());
    EXPECT_TRUE(shown.isEmpty()) << "notices shown inside the save";
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("S-a trimis spre tiparire ordinul de culegere!"),
                                  QStringLiteral("Exista deja aceasta cerere la tiparire!")}));
    EXPECT_TRUE(queue.Pending().isEmpty());
    queue.Show = keep;
}

TEST_P(OrderTest, TheEarlierOrderReadsAndSavesItsOwnTables)
{
    programConnection().execute(
        QStringLiteral("insert into COMANDACLIENT (IdSpatiu, IdComandaClient, IdClient, IdPLClient, Numar, Data, IsLansata, "
                       "IsAnulata, IsConfirmata, Valoare, ProcDisc) values (1, 7001, 8101, 8201, 5, '2026-01-05 00:00:00', 1, "
                       "0, 0, 0, 0)"));
    std::unique_ptr<TFBOComandaClientOld> bo(
        CreateByClassName<TFBOComandaClientOld>(QStringLiteral("TFBOComandaClientOld"), nullptr, QString()));
    bo->SetRightsLevel(2);
    bo->Master()->open();
    ASSERT_EQ(bo->Master()->recordCount(), 1);
    bo->AddMaster();
    ds::DataSet* m = bo->Master();
    m->fieldByName(QStringLiteral("IdClient"))->setAsInteger(8101);
    m->fieldByName(QStringLiteral("IdPLClient"))->setAsInteger(8201);
    m->post();
    bo->SyncMasterDetail();
    ds::DataSet* d = bo->Detail();
    d->append();
    d->fieldByName(QStringLiteral("IDPRODUS"))->setAsInteger(Milk);
    d->fieldByName(QStringLiteral("CANTUV"))->setAsFloat(3);
    d->fieldByName(QStringLiteral("CANTUVCONFIRM"))->setAsFloat(3);
    d->fieldByName(QStringLiteral("PRET"))->setAsFloat(10);
    d->fieldByName(QStringLiteral("PretFaraDisc"))->setAsFloat(10);
    d->fieldByName(QStringLiteral("PROCTVA"))->setAsFloat(19);
    d->fieldByName(QStringLiteral("VALOARE"))->setAsFloat(30);
    d->post();
    bo->Save();
    EXPECT_EQ(table(QStringLiteral("select C.IdClient, C.Valoare, C.BazaImpozitare, E.IDPRODUS, E.CANTUV from COMANDACLIENT C "
                                  "inner join ELEMCOMANDACLIENT E on E.IDSPATIU = C.IdSpatiu "
                                  "and E.IDCOMANDACLIENT = C.IdComandaClient where C.Numar is not null")),
              (QStringList{QStringLiteral("8101|35.70|30.00|8401|3.00")}));
}

PV_INSTANTIATE_DB_TEST(OrderTest);

} // namespace
