// The client order: the client and work-point checks, reservations held by
// the session and then by the saved order, two sessions after the last
// units, the discount limit, the invoice made once from an order, the
// picking-list print request, the notice queue and the earlier order.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "framework/data/QivError.h"
#include "framework/forms/PickDate.h"
#include "platform/widgets/DBEditors.h"
#include "sales/orders/BOComandaClientOld.h"
#include "sales/orders/NoticeQueue.h"
#include "sales/invoices/FFacturaIesireAlte.h"
#include "framework/data/FilterClientDataset.h"
#include "tests/sales/orders/OrderFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class OrderTest : public OrderDbTest {
protected:
    // The holds of this session not yet an order's, on the test's products.
    int sessionHolds(bool own)
    {
        return scalar(QStringLiteral("select count(*) from _ELEMSTOCREZERVAT R inner join _ElemTranzactie ET on "
                                     "ET.IdSpatiu = R.IDSPATIU and ET.IdElemTran = R.IdElemTran where ET.IdProdus in "
                                     "(8401, 8402, 8403) and R.SessionId is %1").arg(own ? "not null" : "null"))
            .toInt();
    }
    static QString field(TFFComandaClient* f, const char* name)
    {
        return f->BOMD()->Master()->fieldByName(QLatin1String(name))->asString();
    }
};

TEST_P(OrderTest, ARefusedClientLeavesTheOrderAndItsLinesAsTheyWere)
{
    receive({{Milk, 10, 6}});
    Said said(MessageButton::Ok);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    addLineOnScreen(f, {Milk, 2, 2});
    ASSERT_EQ(orderLines(f)->model()->rowCount(), 1) << said.text();
    for (const auto& [client, message] : {std::pair{"Client Blocat", "blocat din cauza limitei"},
                                          std::pair{"Client Fara Contract", "nu are un contract valid"}}) {
        SCOPED_TRACE(client);
        said.lines.clear();
        pickClient(f, QString::fromLatin1(client));
        EXPECT_TRUE(said.lines.join(QLatin1Char('\n')).contains(QLatin1String(message))) << said.text();
        EXPECT_EQ(field(f, "IdPartener").toInt(), Client);
        EXPECT_EQ(orderLines(f)->model()->rowCount(), 1) << "lines deleted for a refused client";
        EXPECT_EQ(reserved(Milk), 2);
    }
    // A blocked work point is refused too.
    said.lines.clear();
    auto* points = Control<QComboBox>(f, "lcbPunctLucru");
    ASSERT_NE(points, nullptr);
    PickIn(points, QStringLiteral("Punct blocat"), Qt::MatchExactly);
    EXPECT_FALSE(said.lines.isEmpty());
    EXPECT_EQ(field(f, "IdPunctLucru").toInt(), Point);
    EXPECT_EQ(orderLines(f)->model()->rowCount(), 1);
}

TEST_P(OrderTest, LinesHoldStockForTheSessionThenForTheSavedOrder)
{
    receive({{Milk, 10, 6}, {Bread, 5, 2}});
    Said said(MessageButton::Yes);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    // More asked than the stock holds: the reason is required.
    addLineOnScreen(f, {Bread, 8, 5});
    EXPECT_EQ(said.lines, QStringList{QStringLiteral(
                              "Introduceti motivul diferentei dintre cantitatea comandata si cantitatea confirmata!")});
    EXPECT_EQ(orderLines(f)->model()->rowCount(), 0);
    said.lines.clear();
    addLineOnScreen(f, {Bread, 8, 5, 0, 0, QStringLiteral("Stoc insuficient")});
    addLineOnScreen(f, {Milk, 3, 3, 5});
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(reserved(Bread), 5);
    EXPECT_EQ(reserved(Milk), 3);
    // Unsaved: the session's.
    EXPECT_EQ(sessionHolds(false), 0);
    // A zero quantity is refused whole: nothing added, nothing held.
    addLineOnScreen(f, {Cheese, 0, 0});
    EXPECT_FALSE(said.lines.isEmpty());
    EXPECT_EQ(orderLines(f)->model()->rowCount(), 2);
    said.lines.clear();
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    const int order = shownOrder(f);
    EXPECT_EQ(sessionHolds(true), 0);
    // Price after the line discount, value with VAT; order totals.
    EXPECT_EQ(table(QStringLiteral("select ED.IdProdus, ED.PretCuDisc, EC.CantCeruta, ED.Cant from _ElemDocument ED "
                                  "inner join _ElemComandaClient EC on EC.IdSpatiu = ED.IdSpatiu "
                                  "and EC.IdElemDocument = ED.IdElemDocument where ED.IdDocument = %1 order by ED.IdProdus")
                        .arg(order)),
              (QStringList{QStringLiteral("8401|9.50|3.00|3.00"), QStringLiteral("8402|4.00|8.00|5.00")}));
    // 3 x 9.50 + 5 x 4 = 48.50 net, 57.715 with VAT.
    EXPECT_EQ(num(scalar(QStringLiteral("select BazaImpozitare from _ComandaClient where IdDocument = %1").arg(order))), 48.5);
    EXPECT_EQ(num(scalar(QStringLiteral("select ValDocument from _Document where IdDocument = %1").arg(order))), 57.715);
    // A saved line deleted: its hold goes at the next save, not before.
    ASSERT_TRUE(ClickRow(orderLines(f), "IdProdus", Milk));
    ClickAction(f, "acDeleteDetail");
    EXPECT_EQ(orderLines(f)->model()->rowCount(), 1);
    EXPECT_EQ(reserved(Milk), 3);
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(reserved(Milk), 0);
    EXPECT_EQ(reserved(Bread), 5);
    // A new order dropped unsaved takes its session's holds with it.
    f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    addLineOnScreen(f, {Milk, 4, 4});
    EXPECT_EQ(reserved(Milk), 4);
    ClickAction(f, "acAnuleaza");
    EXPECT_EQ(reserved(Milk), 0);
    EXPECT_EQ(reserved(Bread), 5);
    // Deleted for good: its hold and its lines' order rows go with it.
    const QString lineIds = table(QStringLiteral("select IdElemDocument from _ElemDocument where IdDocument = %1").arg(order))
                                .join(QLatin1Char(','));
    ASSERT_FALSE(lineIds.isEmpty());
    reopenOrder(f, order);
    said.lines.clear();
    ClickAction(f, "acStergere");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdDocument = %1").arg(order)).toInt(), 0) << said.text();
    EXPECT_EQ(reserved(Bread), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemComandaClient where IdElemDocument in (%1)").arg(lineIds)).toInt(), 0);
}

TEST_P(OrderTest, AChangedLineIsReplacedOrComesBackWhenTheChangeIsLeft)
{
    receive({{Milk, 10, 6}, {Bread, 10, 2}});
    Said said(MessageButton::Yes);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    addLineOnScreen(f, {Bread, 2, 2});
    addLineOnScreen(f, {Milk, 3, 3, 5});
    ClickAction(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    const int order = shownOrder(f);
    // "Modifica" on the line: the dialog opens on its product, its own hold
    // listed as free; a new quantity replaces it, the old hold goes at the save.
    auto modify = [&](const std::function<void(TFFComandaClientStock*)>& work) {
        ASSERT_TRUE(ClickRow(orderLines(f), "IdProdus", Milk));
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFComandaClientStock*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            d->show();
            work(d);
            d->hide();
            return int(QDialog::Rejected);
        });
        ClickAction(f, "acModifyDetail");
    };
    double listed = 0;
    modify([&](TFFComandaClientStock* d) {
        ds::DataSet* stock = d->StockGrid()->dataSource()->dataSet();
        listed = stock->isEmpty() ? 0 : num(stock->fieldByName(QStringLiteral("CantUV"))->value());
        fillStockDialog(d, {Milk, 4, 4, 5}, false);
    });
    EXPECT_EQ(listed, 10) << "its own hold listed as free";
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(reserved(Milk), 4);
    // Changed and left: the line comes back as it was, holding its stock.
    modify([](TFFComandaClientStock*) {});
    EXPECT_EQ(lines(*f->Order()), (QStringList{QStringLiteral("8402 q2 d0"), QStringLiteral("8401 q4 d5")}));
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(reserved(Milk), 4);
    EXPECT_EQ(reserved(Bread), 2);
    EXPECT_EQ(num(scalar(QStringLiteral("select BazaImpozitare from _ComandaClient where IdDocument = %1").arg(order))),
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
    Said said(MessageButton::Ok);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    // The list shows what is free; asking for more than that is refused
    // and the line goes.
    double listed = -1;
    // What the screen says, made once the main window (with its own error
    // box) exists.
    Said shown(MessageButton::Ok);
    addLineOnScreen(f, {Cheese, 2, 2, 0, 0, QString(), QStringLiteral("Cas")}, [&](TFFComandaClientStock* d) {
        ds::DataSet* stock = d->StockGrid()->dataSource()->dataSet();
        listed = stock->isEmpty() ? -1 : num(stock->fieldByName(QStringLiteral("CantUV"))->value());
    });
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(orderLines(f)->model()->rowCount(), 0) << "more than is free was taken";
    EXPECT_EQ(shown.lines, QStringList{QStringLiteral("Stoc insuficient pentru produsul Cascaval: disponibil 1.000, cerut 2.000!")})
        << "the refusal says why";
    EXPECT_EQ(reserved(Cheese), 3) << "only the other session's hold";
    said.lines.clear();
    shown.lines.clear();
    addLineOnScreen(f, {Cheese, 1, 1});
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_TRUE(shown.lines.isEmpty()) << shown.text();
    EXPECT_EQ(reserved(Cheese), 4);
    // Now the other session is refused the last one.
    p.set(QStringLiteral("@IdElemDocument"), 990002);
    p.set(QStringLiteral("@Cant"), 1.0);
    EXPECT_THROW(other->callProcedure(QStringLiteral("_StocOutComandaClient"), p), std::exception);
    // When it ends, its hold goes (the next search of the list sweeps it)
    // and the order's stays.
    closeSession(other, programConnection());
    ScopedModalHook search([&](QDialog& dialog) {
        if (auto* d = qobject_cast<TFFComandaClientStock*>(&dialog))
            TypeOver(d->edProdus(), QStringLiteral("%"));
        return int(QDialog::Rejected);
    });
    ClickAction(f, "acAddDetail");
    EXPECT_EQ(reserved(Cheese), 1);
}

TEST_P(OrderTest, TheDiscountLimitIsAPercentOfTheValueBeforeDiscount)
{
    receive({{Milk, 10, 6}});
    programConnection().execute(QStringLiteral("update _Firma set ProcDiscMax = 5 where IdFirma = 8101"));
    Said said(MessageButton::Ok);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    // Category allowance 10 %, line discount 4 %: 6 % of the gross 100.00
    // is still available, whatever the VAT.
    // The client's own limit (5 %) holds for a percent and for a value
    // alike: 8 lei off 100.00 is 8 % (within the category's 10 %).
    for (const auto& [percent, value] : {std::pair{8.0, 0.0}, std::pair{0.0, 8.0}}) {
        said.lines.clear();
        addLineOnScreen(f, {Milk, 10, 10, percent, value});
        EXPECT_TRUE(said.lines.value(0).startsWith(QLatin1String("Nu puteti depasi valoarea maxima a discountului de 5")))
            << said.text();
        EXPECT_EQ(orderLines(f)->model()->rowCount(), 0);
        EXPECT_EQ(reserved(Milk), 0);
    }
    said.lines.clear();
    addLineOnScreen(f, {Milk, 10, 10, 4});
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    auto* available = Control<QLineEdit>(f, "edProcDiscMax");
    ASSERT_NE(available, nullptr);
    EXPECT_EQ(available->text().toDouble(), 6.0);
    EXPECT_TRUE(Type(f, "edProcDisc", QStringLiteral("6.04")));
    ClickAction(f, "acSalveaza"); // 6 - 6.04 rounds to 0.0: accepted
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_TRUE(Type(f, "edProcDisc", QStringLiteral("6.1")));
    ClickAction(f, "acSalveaza");
    EXPECT_EQ(said.lines, QStringList{QStringLiteral("Ati depasit procentul maxim acordat!")});
}

TEST_P(OrderTest, AnOrderMakesItsInvoiceOnceAndTheInvoiceTakesTheOrdersHold)
{
    receive({{Milk, 10, 6}});
    Said said(MessageButton::Yes);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    addLineOnScreen(f, {Milk, 4, 4, 10});
    ClickAction(f, "acSalveaza");
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    const int order = shownOrder(f);
    // "Genereaza factura din comanda": Yes, today's date taken in the calendar.
    auto generate = [&] {
        ScopedModalHook hook([&](QDialog& dialog) {
            if (auto* calendar = qobject_cast<TFFPickDate*>(&dialog)) {
                QTest::mouseClick(calendar->btnOK, Qt::LeftButton);
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        Click(f, "btnGenereazaFactura");
    };
    generate();
    EXPECT_TRUE(said.lines.contains(QStringLiteral("Facturile au fost generate cu succes!"))) << said.text();
    const int invoice = scalar(QStringLiteral("select FO.IdDocument from _FacturaOut FO where FO.IdComandaClient = %1").arg(order))
                            .toInt();
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(table(QStringLiteral("select D.IdTipTran, D.IsConfirmat, F.BazaImpozitare, F.ValTVA, F.ValDePlata, FO.IdComandaClient "
                                  "from _Document D inner join _Factura F on F.IdSpatiu = D.IdSpatiu and F.IdDocument = D.IdDocument "
                                  "inner join _FacturaOut FO on FO.IdSpatiu = D.IdSpatiu and FO.IdDocument = D.IdDocument "
                                  "where D.IdDocument = %1").arg(invoice)),
              (QStringList{QStringLiteral("-1005|0|36.00|6.84|42.84|%1").arg(order)}));
    // A second generation is refused by the database, another session's too.
    said.lines.clear();
    reopenOrder(f, order);
    generate();
    EXPECT_FALSE(said.lines.contains(QStringLiteral("Facturile au fost generate cu succes!"))) << said.text();
    auto other = database().connect();
    db::Params p;
    p.set(QStringLiteral("@IdSpatiu"), spatiu);
    p.set(QStringLiteral("@IdComanda"), order);
    p.set(QStringLiteral("@DataFactura"), QDateTime(QDate(2026, 3, 13), QTime(0, 0)));
    EXPECT_THROW(other->callProcedure(QStringLiteral("_C_GenereazaFacturaDinComanda"), p), std::exception);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _FacturaOut where IdComandaClient = %1").arg(order)).toInt(), 1);
    // The invoice confirmed on its screen (opened from the client invoices'
    // list, "Confirmat" ticked, saved): its stock step takes what the order
    // holds.
    EXPECT_EQ(reserved(Milk), 4);
    auto* invoices = openScreen<TFFFacturaIesireAlte>(QStringLiteral("acFacturaVanzareAlte"));
    ASSERT_NE(invoices, nullptr);
    if (!invoices->BOMD()->Master()->isActive()) {
        invoices->BOMD()->Filter()->SetWarnIfNotFiltered(false);
        invoices->BOMD()->Master()->open();
    }
    invoices->show();
    ASSERT_TRUE(DoubleClickRow(invoices->DBGrid1(), "IdDocument", invoice));
    said.lines.clear();
    Tick(invoices->chkConfirmat());
    ClickAction(invoices, "acSalveaza");
    EXPECT_EQ(scalar(QStringLiteral("select IsConfirmat from _Document where IdDocument = %1").arg(invoice)).toInt(), 1) << said.text();
    EXPECT_EQ(reserved(Milk), 0);
    EXPECT_EQ(num(scalar(QStringLiteral("select sum(ES.CantUV) from _ElemStoc ES inner join _ElemTranzactie ET on "
                                        "ET.IdSpatiu = ES.IdSpatiu and ET.IdElemTran = ES.IdElemTran where ET.IdProdus = 8401"))),
              6);
}

TEST_P(OrderTest, AConfirmedOrderMakesItsInvoiceInTheSave)
{
    receive({{Bread, 10, 2}});
    Said said(MessageButton::Yes);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    addLineOnScreen(f, {Bread, 2, 2});
    Tick(f->chkConfirmat());
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _DocumentXDocument X inner join _Document D "
                                    "on D.IdDocument = X.IdDocumentChild where X.IdDocument = %1 and D.IdTipTran = -1005")
                         .arg(shownOrder(f)))
                  .toInt(),
              1);
    // Confirmed, it takes no more lines.
    f->ActionList1Update();
    EXPECT_FALSE(f->acAddDetail()->isEnabled() && f->acAddDetail()->isVisible());
}

TEST_P(OrderTest, AnOwnUnitsOrderIsPricedAtCostAndConfirmedIntoADeliveryNote)
{
    // The own units are served from the materials location.
    if (scalar(QStringLiteral("select count(*) from _Gestiune where Nume = 'Gestiune materiale'")).toInt() == 0)
        programConnection().execute(QStringLiteral("insert into _Gestiune (IdGestiune, Nume) values (8302, 'Gestiune materiale')"));
    const int materials = scalar(QStringLiteral("select min(IdGestiune) from _Gestiune where Nume = 'Gestiune materiale'")).toInt();
    receive({{Milk, 10, 6}, {Milk, 10, 8}}, materials);
    // The company itself is the test client.
    programConnection().execute(QStringLiteral("update _Initializari set Valoare = '8101' where upper(Nume) = 'HOSTIDFIRMA'"));
    startProgram();
    Said said(MessageButton::Yes);
    TFFComandaClient* f = newOrderOnScreen(QString(), "acComandaClientAviz");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Order()->OwnUnits);
    auto* client = Control<QComboBox>(f, "lcbClient");
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->currentText(), QStringLiteral("Client Test")) << "the company orders for itself";
    EXPECT_FALSE(field(f, "IdPunctLucru").isEmpty());
    // 15 held: 10 at 6 and 5 at 8, priced at their weighted cost.
    addLineOnScreen(f, {Milk, 15, 15});
    ASSERT_EQ(orderLines(f)->model()->rowCount(), 1) << said.text();
    EXPECT_EQ(num(f->Order()->Detail()->fieldByName(QStringLiteral("PretCuDisc"))->value()), 6.6667);
    // The same product twice is refused outright.
    addLineOnScreen(f, {Milk, 1, 1});
    EXPECT_FALSE(said.lines.isEmpty());
    EXPECT_EQ(orderLines(f)->model()->rowCount(), 1);
    said.lines.clear();
    Tick(f->chkConfirmat());
    ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(table(QStringLiteral("select D.IdTipTran, ED.IdProdus, ED.Cant from _DocumentXDocument X inner join _Document D "
                                   "on D.IdSpatiu = X.IdSpatiuChild and D.IdDocument = X.IdDocumentChild inner join _ElemDocument ED "
                                   "on ED.IdSpatiu = D.IdSpatiu and ED.IdDocument = D.IdDocument where X.IdDocument = %1")
                        .arg(shownOrder(f))),
              (QStringList{QStringLiteral("-12002|8401|15.00")}));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _Document where IdTipTran = 353 and IdPartener = 8101")).toInt(), 1);
}

TEST_P(OrderTest, APickingListIsRequestedOnceAndTheNoticesComeInOrder)
{
    receive({{Bread, 10, 2}});
    // The company works with picking lists: the order is sent as one.
    programConnection().execute(QStringLiteral("update _Initializari set Valoare = 'C' where upper(Nume) = 'TIPPICKINGLIST'"));
    startProgram();
    QStringList shown;
    auto& queue = NoticeQueue::Instance();
    auto keep = queue.Show;
    queue.Show = [&](const QString& text) { shown << text; };
    Said said(MessageButton::Ok);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    addLineOnScreen(f, {Bread, 1, 1});
    auto* picking = Control<QAbstractButton>(f, "chkPickingList");
    ASSERT_NE(picking, nullptr);
    Tick(picking);
    ClickAction(f, "acSalveaza");
    const int order = shownOrder(f);
    EXPECT_FALSE(scalar(QStringLiteral("select PickingListDate from _ComandaClient where IdDocument = %1").arg(order)).isNull());
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // Reopened, the picking list is read-only: nothing to save again.
    programConnection().execute(QStringLiteral("update _DocumentTiparire set Stare = 'A'"));
    reopenOrder(f, order);
    f->ActionList1Update();
    EXPECT_FALSE(f->FindAction(QStringLiteral("acSalveaza"))->isEnabled());
    // A second request reaching the save another way (the same order saved
    // again as a picking list, past the read-only screen) is refused whole
    // by the order's own guard. In code: the read-only screen lets no user
    // reach that save.
    ds::DataSet* m = f->Order()->Master();
    m->edit();
    m->fieldByName(QStringLiteral("Comentariu"))->setAsString(QStringLiteral("din nou"));
    m->post();
    EXPECT_THROW(f->Order()->Save(), EAbort);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _CererePrintare")).toInt(), 1);
    EXPECT_TRUE(scalar(QStringLiteral("select Comentariu from _Document where IdDocument = %1").arg(order)).toString().isEmpty());
    // The save ends silently (the form shows nothing but the notice).
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("S-a trimis spre tiparire ordinul de culegere!"),
                                  QStringLiteral("Exista deja aceasta cerere la tiparire!")}));
    EXPECT_TRUE(queue.Pending().isEmpty());
    queue.Show = keep;
}

// The earlier order's tables have no screen of their own: its object is
// what other tools save them through.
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
