// The supplier order and the supplier offer through their screens, both
// engines: both open from their commands on the demo's orders; an order
// typed with its product dialog is priced, valued to four decimals,
// confirmed, numbered and read-only; a confirmed order without lines is
// refused; the offer list of an order shows the lowest valid price per
// quantity band and another supplier's cheaper offer, and takes a product
// once; the forecast asks for its inputs.
#include "tests/purchasing/orders/OrderFixture.h"

#include <QCheckBox>

#include "framework/data/ClassRegistry.h"
#include "framework/forms/FLookupForm.h"

using namespace pv;
using namespace pv::test;
using namespace pv::test::orders;

namespace {

// Adds nothing to OrderTest, whose SetUp chooses the two suppliers and two products again for each
// test; the separate type gives these tests a suite name of their own to instantiate.
class SupplierOrderTest : public OrderTest {};

} // namespace

// Opens both screens through their commands without typing anything. Both commands yield the same
// C++ form class, so the cast inside openScreen cannot tell them apart; the Offer flag and the
// class or kind name do.
TEST_P(SupplierOrderTest, OrderAndOfferOpenFromTheirCommandsOnTheDemoOrders)
{
    QStringList said;
    // Installed before the first screen opens, so a message shown during opening is answered at
    // once and its text is there to explain a failed assertion.
    ScopedMessageHook quiet([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Ok;
    });
    auto* order = openScreen<TFFComandaFurnizor>(QStringLiteral("acComandaFurnizor"));
    ASSERT_NE(order, nullptr) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(order->Order()->Offer);
    auto* offer = openScreen<TFFComandaFurnizor>(QStringLiteral("acOfertaFurnizor"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(ClassOrKindName(offer), QStringLiteral("TFFOfertaFurnizor"));
    EXPECT_EQ(ClassOrKindName(offer->Order()), QStringLiteral("TFBOOfertaFurnizor"));
    EXPECT_TRUE(offer->Order()->Offer);
    // The demo company has an open order and a confirmed one that a supplier
    // invoice bills in part.
    EXPECT_EQ(rows(QStringLiteral("select C.IsConfirmata, (select count(*) from _ElemComandaFurnizor E "
                                  "where E.IdComandaFurnizor = C.IdComandaFurnizor), (select count(*) from "
                                  "_ElemComandaFurnizor E inner join _ElemComandaFurnizorXElemFactura X on "
                                  "X.IdElemComandaFurnizor = E.IdElemComandaFurnizor inner join _ElemDocument ED on "
                                  "ED.IdElemDocument = X.IdElemDocument where E.IdComandaFurnizor = C.IdComandaFurnizor "
                                  "and ED.CantDoc < E.CantUV) from _ComandaFurnizor C order by C.IdComandaFurnizor")),
              (QStringList{QStringLiteral("0|2|0"), QStringLiteral("1|1|1")}));
    // The master may still be closed after the screen opens. The warning about a missing filter is
    // then turned off before open(), because the count below wants the orders unfiltered.
    ds::DataSet* m = order->Order()->Master();
    if (!m->isActive()) {
        order->Order()->Filter()->SetWarnIfNotFiltered(false);
        m->open();
    }
    EXPECT_EQ(m->recordCount(), 2);
}

// Follows one order from the supplier lookup through the product dialog to a confirmed save, then
// checks it in three places: the stored row, the business object's open state and the screen's
// checkbox.
TEST_P(SupplierOrderTest, AnOrderTypedOnItsScreenIsPricedConfirmedNumberedAndClosed)
{
    // The last purchase price of the product on a confirmed supplier invoice
    // is proposed; the test gives the product one.
    programConnection().execute(QStringLiteral("update _Produs set PretProducator = 2.3457 where IdProdus = %1").arg(product1));
    QStringList said;
    // Yes answers whatever is asked on the way, so a question cannot halt the flow; the texts are
    // kept for the checks below.
    ScopedMessageHook messages([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    TFFComandaFurnizor* f = newOrder(QStringLiteral("acComandaFurnizor"), nameA);
    ASSERT_NE(f, nullptr);
    TFBOComandaFurnizor* o = f->Order();
    ds::DataSet* m = o->Master();
    EXPECT_FALSE(m->fieldByName(QStringLiteral("IdPLFurnizor"))->isNull()) << "the only work point is taken";
    // Works out the expected price independently of the screen: the newest confirmed, uncancelled
    // document of the listed types, with the highest line id deciding between documents of the
    // same date.
    const QVariant expected = scalar(QStringLiteral(
        "select E.PretDoc from _ElemDocument E inner join _Document D on D.IdSpatiu = E.IdSpatiu and D.IdDocument = E.IdDocument "
        "where E.IdProdus = %1 and D.IsConfirmat = 1 and D.IsAnulat = 0 and D.IdTipTran in (819, -300004, -12001) "
        "order by D.DataDocument desc, E.IdElemDocument desc limit 1").arg(product1));
    // A null means no such purchase exists in the demo data; the price then expected is the 2.3457
    // written to the product above.
    const double price = expected.isNull() ? 2.3457 : Amount(expected);

    // Quantity 0 adds nothing; 3 adds the line with the proposed price.
    addProducts(f, {{product1, QStringLiteral("0")}, {product1, QStringLiteral("3.3333")}});
    // This message comes from the entry with quantity 0. The single detail row checked next shows
    // that only the second entry produced a line.
    EXPECT_TRUE(said.contains(QStringLiteral("Introduceti cantitatea!"))) << said.join(QLatin1Char('\n')).toStdString();
    ds::DataSet* d = o->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    EXPECT_DOUBLE_EQ(Amount(d->fieldByName(QStringLiteral("Pret"))->value()), price);
    // The price depends on the demo data, so the value is computed rather than written as a
    // constant. With the fallback price, 3.3333 x 2.3457 is 7.81892181, or 7.8189 at four
    // decimals. The comparison is made in Money, not in double.
    const Money value = TFBOComandaFurnizor::LineValue(*Money::parse(QStringLiteral("3.3333")), Money::fromDouble(price));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Valoare"))->asMoney(), value);

    // Confirmed and saved: numbered, totals written, closed.
    ASSERT_TRUE(Click(f, "chkConfirmata"));
    press(f, "acSalveaza");
    const int id = m->fieldByName(QStringLiteral("IdComandaFurnizor"))->asInteger();
    const QStringList stored = rows(QStringLiteral("select IsConfirmata, case when Numar is null then 0 else 1 end, BazaImpozitare "
                                                   "from _ComandaFurnizor where IdComandaFurnizor = %1").arg(id));
    // With a single line, the order's base equals that line's value. A Money cell is printed by
    // rows() through QString::number and the expected text through arg(double); both default to
    // six significant digits, so the strings can be compared.
    EXPECT_EQ(stored, QStringList{QStringLiteral("1|1|%1").arg(value.toDouble())}) << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(o->IsOpen());
    EXPECT_FALSE(o->CanInsertDetail());
    // The update pass is run by hand so that the checkbox state read next does not depend on
    // whether the event loop has already run one.
    f->ActionList1Update();
    EXPECT_FALSE(f->findChild<QCheckBox*>(QStringLiteral("chkConfirmata"))->isEnabled());
}

// The order gets a line and loses it again before saving, so the refusal is tested on an order
// emptied by the user and not just on one never filled.
TEST_P(SupplierOrderTest, AConfirmedOrderWithoutLinesIsRefused)
{
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    // Counted before the screen opens, so that a row stored at any later step would show as a
    // difference at the end.
    const int before = scalar(QStringLiteral("select count(*) from _ComandaFurnizor")).toInt();
    auto* f = openScreen<TFFComandaFurnizor>(QStringLiteral("acComandaFurnizor"));
    ASSERT_NE(f, nullptr);
    mainForm().show();
    f->show();
    press(f, "acNewMaster");
    // The supplier picked with "...", its filter started by the typed key.
    QString started;
    {
        // The hook has to be in place before the key press, because the lookup dialog runs modally
        // inside it. The enclosing braces remove it before addProducts installs a hook for its own
        // dialog.
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFLookupForm*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            // Read before the box is cleared, since this is the only moment the starting filter
            // can be seen. The box is then emptied so that the filter cannot hide supplier A's
            // row.
            started = d->edFiltrare1->text();
            dialog.show();
            d->edFiltrare1->clear();
            EXPECT_TRUE(ClickRow(d->cxGrid1, "IdFirma", supplierA));
            QTest::mouseClick(d->btnAdauga, Qt::LeftButton);
            // Unlike the product dialog's hook, which returns Rejected after its lines are added,
            // this one passes on the dialog's own result, so that the choice made with the button
            // counts.
            return d->result();
        });
        auto* supplierBox = f->findChild<QWidget*>(QStringLiteral("lcbFurnizor"));
        ASSERT_NE(supplierBox, nullptr);
        // Key_M without Shift types a lower-case letter, hence the "m" expected below.
        QTest::keyClick(supplierBox, Qt::Key_M);
    }
    EXPECT_EQ(started, QStringLiteral("m"));
    EXPECT_EQ(f->Order()->Master()->fieldByName(QStringLiteral("IdFurnizor"))->asInteger(), supplierA);
    addProducts(f, {{product1, QStringLiteral("2")}});
    ASSERT_EQ(f->Order()->Detail()->recordCount(), 1);
    press(f, "acDeleteDetail");
    EXPECT_EQ(f->Order()->Detail()->recordCount(), 0);
    ASSERT_TRUE(Click(f, "chkConfirmata"));
    pv::test::ClickAction(f, "acSalveaza");
    EXPECT_TRUE(said.contains(QStringLiteral("Comanda trebuie sa aibe cel putin un element!")))
        << said.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ComandaFurnizor")).toInt(), before);
}

// Builds supplier A's offer through the screen and the competing offers by SQL, then reads the
// list an order of supplier A is given and takes its first band twice.
TEST_P(SupplierOrderTest, TheOfferListShowsTheLowestValidPricePerBandAndACheaperRival)
{
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    // Supplier A's offer typed on the offer screen: the same product in two
    // bands, and again in the first band at a higher price.
    TFFComandaFurnizor* offer = newOrder(QStringLiteral("acOfertaFurnizor"), nameA);
    ASSERT_NE(offer, nullptr);
    // The same product is added three times to get three rows. The bands and prices are typed into
    // the grid cells afterwards.
    addProducts(offer, {{product1, QString()}, {product1, QString()}, {product1, QString()}});
    ds::DataSet* lines = offer->Order()->Detail();
    ASSERT_EQ(lines->recordCount(), 3);
    // Each row holds CantitateMin, CantitateMax and Pret, in the order they are typed below.
    const QList<QStringList> typed = {{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("9")},
                                      {QStringLiteral("11"), QStringLiteral("100"), QStringLiteral("8")},
                                      {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("9.5")}};
    for (int row = 0; row < typed.size(); ++row) {
        // The user clicks the row first, then types its cells.
        QTest::mouseClick(offer->DBGrid2()->viewport(), Qt::LeftButton, {}, InsideRow(offer->DBGrid2(), row));
        QCoreApplication::processEvents();
        ASSERT_TRUE(TypeInCell(offer->DBGrid2(), row, "CantitateMin", typed[row][0]));
        ASSERT_TRUE(TypeInCell(offer->DBGrid2(), row, "CantitateMax", typed[row][1]));
        ASSERT_TRUE(TypeInCell(offer->DBGrid2(), row, "Pret", typed[row][2]));
    }
    // The last row may still be in edit; leaving it posts its cells before the offer is confirmed
    // and saved.
    if (lines->state() != ds::DataSetState::Browse)
        LeaveRow(offer->DBGrid2());
    ASSERT_TRUE(Click(offer, "chkConfirmata"));
    pv::test::ClickAction(offer, "acSalveaza");
    // Must run before the inserts below, because offer 9001 is also a confirmed one of supplier A
    // and its line would raise the count to 4.
    ASSERT_EQ(scalar(QStringLiteral("select count(*) from _ElemOfertaFurnizor E inner join _OfertaFurnizor O on "
                                    "O.IdOfertaFurnizor = E.IdOfertaFurnizor where O.IsConfirmata = 1 and O.IdFurnizor = %1")
                         .arg(supplierA))
                  .toInt(),
              3)
        << said.join(QLatin1Char('\n')).toStdString();

    // Rows of other offers: supplier A's expired offer, cheaper still;
    // supplier B's valid offer, cheaper in the first band only; supplier B's
    // unconfirmed offer, cheapest of all.
    db::Connection& con = programConnection();
    // Chained arg() calls fill the lowest remaining marker, so the values must follow the order
    // id, supplier, confirmed. The dates stay bound parameters.
    const QString offerRow = QStringLiteral("insert into _OfertaFurnizor (IdSpatiu, IdOfertaFurnizor, IdFurnizor, IsConfirmata, "
                                            "IsAnulata, DeLa, PanaLa) values (1, %1, %2, %3, 0, :from, :to)");
    const QString lineRow = QStringLiteral("insert into _ElemOfertaFurnizor (IdSpatiu, IdElemOfertaFurnizor, IdOfertaFurnizor, "
                                           "IdProdus, CantitateMin, CantitateMax, Pret) values (1, %1, %2, %3, %4, %5, %6)");
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // Ended yesterday. Its price of 5 would beat supplier A's 9 in the first band if the validity
    // dates were ignored.
    con.execute(offerRow.arg(9001).arg(supplierA).arg(1),
                db::params({{QStringLiteral("from"), today.addDays(-30)}, {QStringLiteral("to"), today.addDays(-1)}}));
    // Valid from today to today, so it counts only if both ends of the period are included.
    con.execute(offerRow.arg(9002).arg(supplierB).arg(1),
                db::params({{QStringLiteral("from"), today}, {QStringLiteral("to"), today}}));
    // Its dates are valid and its price is 1, so only the missing confirmation keeps it out of the
    // comparison.
    con.execute(offerRow.arg(9003).arg(supplierB).arg(0),
                db::params({{QStringLiteral("from"), today}, {QStringLiteral("to"), today.addDays(5)}}));
    con.execute(lineRow.arg(9101).arg(9001).arg(product1).arg(1).arg(10).arg(5));
    con.execute(lineRow.arg(9102).arg(9002).arg(product1).arg(1).arg(10).arg(7.25));
    // Dearer than supplier A's 8 for 11 to 100, so the second band must name no rival.
    con.execute(lineRow.arg(9103).arg(9002).arg(product1).arg(11).arg(100).arg(8.5));
    con.execute(lineRow.arg(9104).arg(9003).arg(product1).arg(1).arg(10).arg(1));

    TFFComandaFurnizor* f = newOrder(QStringLiteral("acComandaFurnizor"), nameA);
    ASSERT_NE(f, nullptr);
    TFBOComandaFurnizor* o = f->Order();
    QStringList bands;
    said.clear();
    {
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFListaOferteFurnizor*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            ds::DataSet* list = o->Offers();
            // The loop leaves the list at its end, which is why it is moved back to the first row
            // before the button is clicked.
            for (list->first(); !list->eof(); list->next())
                bands << QStringLiteral("%1-%2 %3 %4 %5")
                             .arg(Amount(list->fieldByName(QStringLiteral("CantitateMin"))->value()))
                             .arg(Amount(list->fieldByName(QStringLiteral("CantitateMax"))->value()))
                             .arg(Amount(list->fieldByName(QStringLiteral("Pret"))->value()))
                             .arg(list->fieldByName(QStringLiteral("FurnizorAlt"))->asString())
                             .arg(list->fieldByName(QStringLiteral("IsMaiBun"))->asInteger());
            // The first band is taken; taken again, nothing happens.
            list->first();
            QTest::mouseClick(d->btnAdauga, Qt::LeftButton);
            QTest::mouseClick(d->btnAdauga, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        press(f, "acOferte");
    }
    // For 1-10, supplier A's 9 wins over its own 9.5, and supplier B's 7.25 sets the rival's name
    // and the flag 1. For 11-100, the empty rival name leaves two spaces before the 0.
    EXPECT_EQ(bands, (QStringList{QStringLiteral("1-10 9 %1 1").arg(nameB), QStringLiteral("11-100 8  0")}));
    ds::DataSet* d = o->Detail();
    ASSERT_EQ(d->recordCount(), 1);
    // The quantity is the band's lower end, 1; the second click neither adds a line nor raises it.
    EXPECT_EQ(Amount(d->fieldByName(QStringLiteral("CantUV"))->value()), 1.0);
    EXPECT_EQ(Amount(d->fieldByName(QStringLiteral("Pret"))->value()), 9.0);
    // Two clicks must give one warning; said was cleared before the list opened, so earlier
    // messages do not count. The two-argument arg() substitutes both names in one pass, so a
    // percent sign in the product's name does no harm.
    EXPECT_EQ(said.count(QStringLiteral("Exista o oferta mai buna pentru produsul %1 de la furnizoul %2")
                             .arg(d->fieldByName(QStringLiteral("Produs"))->asString(), nameB)),
              1)
        << said.join(QLatin1Char('\n')).toStdString();
}

// Presses the forecast twice on one new order: first with a margin of 0, which must be refused
// with nothing stored, then with 2, which must save the order.
TEST_P(SupplierOrderTest, TheForecastAsksForItsInputsAndSavesTheOrder)
{
    QStringList said;
    ScopedMessageHook messages([&](const MessageRequest& r) {
        said << r.text;
        return MessageButton::Yes;
    });
    TFFComandaFurnizor* f = newOrder(QStringLiteral("acComandaFurnizor"), nameA);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Type(f, "edMarja", QStringLiteral("0")));
    press(f, "acForecast");
    EXPECT_TRUE(said.contains(QStringLiteral("Introduceti numarul de zile marja de aprovizionare!")))
        << said.join(QLatin1Char('\n')).toStdString();
    // The id is already set on the unsaved order, so the same value can show that the row is
    // absent now and present after the second forecast.
    const int id = f->Order()->Master()->fieldByName(QStringLiteral("IdComandaFurnizor"))->asInteger();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ComandaFurnizor where IdComandaFurnizor = %1").arg(id)).toInt(), 0);

    // The supplier's product sold today: the forecast proposes it.
    ASSERT_TRUE(Type(f, "edMarja", QStringLiteral("2")));
    press(f, "acForecast");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ComandaFurnizor where IdComandaFurnizor = %1").arg(id)).toInt(), 1)
        << said.join(QLatin1Char('\n')).toStdString();
    // Every line proposed is one the order did not have and asks for more
    // than nothing.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from _ElemComandaFurnizor where IdComandaFurnizor = %1 and CantUV <= 0")
                         .arg(id))
                  .toInt(),
              0);
    // The lines on the screen must match the stored ones in number, so none is left unsaved or
    // unshown.
    EXPECT_EQ(f->Order()->Detail()->recordCount(),
              scalar(QStringLiteral("select count(*) from _ElemComandaFurnizor where IdComandaFurnizor = %1").arg(id)).toInt());
}

// GoogleTest runs the TEST_P bodies only for an instantiated suite, so this line is what makes the
// tests above run.
PV_INSTANTIATE_DB_TEST(SupplierOrderTest);
