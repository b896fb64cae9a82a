// Sales offers on a client order: what each kind of offer adds for a
// quantity bought and a bonus, what it refuses, and that the lines of one
// offer go together.
#include <gtest/gtest.h>

#include "framework/data/QivError.h"
#include "tests/sales/orders/OrderFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class OfferTest : public OrderDbTest {
protected:
    void SetUp() override
    {
        OrderDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        receive({{Milk, 100, 6}, {Bread, 100, 2}, {Cheese, 100, 20}});
    }
    void offer(int id, const QString& type, double bought, double rebate, double disc, int product, QVariant bonusProduct,
               int allProducts = 0)
    {
        auto& con = programConnection();
        if (con.scalar(QStringLiteral("select count(*) from _OfertaVanzare where IdOfertaVanzare = %1").arg(id)).toInt() == 0)
            con.execute(QStringLiteral("insert into _OfertaVanzare (IdOfertaVanzare, Cod, Denumire, TipOferta, IsAllProd) "
                                       "values (%1, 'OF%1', 'Oferta %1', '%2', %3)")
                            .arg(id)
                            .arg(type)
                            .arg(allProducts));
        con.execute(QStringLiteral("insert into _ElemOfertaVanzare (IdElemOfertaVanzare, IdOfertaVanzare, IdProdus, CantCumparata, "
                                   "ProcDisc, CantRabat, IdProdusRabat) values (:e, :o, :p, :b, :d, :r, :pr)"),
                    db::params({{QStringLiteral("e"), id * 10 + product % 10}, {QStringLiteral("o"), id},
                                {QStringLiteral("p"), product}, {QStringLiteral("b"), bought}, {QStringLiteral("d"), disc},
                                {QStringLiteral("r"), rebate}, {QStringLiteral("pr"), bonusProduct}}));
    }
    // "Oferte" on the order's head: in the dialog that opens the offer
    // element of the product clicked, quantity and bonus typed (for DRGTE
    // "Filtraza stoc pe oferta" clicked and the stock row of `chosen`
    // clicked) and "Adauga oferta" clicked.
    static void add(TFFComandaClient* f, int product, double quantity, double bonus, int chosen = 0)
    {
        bool opened = false;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* d = qobject_cast<TFFComandaClientOferte*>(&dialog);
            if (!d)
                return int(QDialog::Rejected);
            opened = true;
            d->show();
            EXPECT_TRUE(ClickRow(d->OffersGrid(), "IdProdus", product)) << "no offer element of " << product;
            TypeInto(d->edCantitate(), QString::number(quantity));
            TypeInto(d->edBonus(), QString::number(bonus));
            if (chosen) {
                QTest::mouseClick(d->btnFiltreaza(), Qt::LeftButton);
                EXPECT_TRUE(ClickRow(d->StockGrid(), "IdProdus", chosen)) << "no offer stock of " << chosen;
            }
            QTest::mouseClick(d->btnAdaugaOferta(), Qt::LeftButton);
            d->hide();
            return int(QDialog::Rejected);
        });
        Click(f, "btnOferte");
        EXPECT_TRUE(opened) << "no offers dialog";
    }
};

TEST_P(OfferTest, EachOfferAddsItsLinesOrRefuses)
{
    struct Case {
        const char* type;
        double perPackage, rebate, maxDisc;
        QVariant bonusProduct;
        double bought, bonus;
        QStringList lines;  // product, quantity, discount
        const char* refusal;
    };
    const QList<Case> cases{
        // A discount from the quantity bought on.
        {"DCP", 5, 0, 8, QVariant(), 6, 8, {QStringLiteral("8401 q6 d8")}, nullptr},
        {"DCP", 5, 0, 8, QVariant(), 4, 8, {}, "cel putin cantitatea din oferta"},
        {"DCP", 5, 0, 8, QVariant(), 6, 9, {}, "Procentul de discount"},
        // Free goods per package: the whole entitlement, 7 bought of 3 -> 2.
        {"RNP", 3, 1, 0, Bread, 7, 1, {QStringLiteral("8401 q7 d0"), QStringLiteral("8402 q2 d100")}, nullptr},
        {"RNP", 3, 1, 0, Bread, 7, 3, {}, "Cantitatea gratuita"},
        // On the stock row chosen in the offer's stock: a discount below one
        // rebate unit ...
        {"DRGTE", 0, 0.5, 8, QVariant(), 4, 8, {QStringLiteral("8401 q4 d8")}, nullptr},
        // ... or a free percent of the quantity bought.
        {"DRGTE", 0, 10, 0, QVariant(), 20, 10, {QStringLiteral("8401 q20 d0"), QStringLiteral("8401 q2 d100")}, nullptr},
        {"DRGTE", 0, 10, 0, QVariant(), 9, 10, {}, "nu este suficienta"},
        {"DRGTE", 0, 10, 0, QVariant(), 30, 11, {}, "Procentul de gratuitate"},
    };
    int id = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 bought %2 bonus %3").arg(QLatin1String(c.type)).arg(c.bought).arg(c.bonus).toStdString());
        programConnection().execute(QStringLiteral("update _OfertaVanzare set IsActiv = 0"));
        offer(++id, QLatin1String(c.type), c.perPackage, c.rebate, c.maxDisc, Milk, c.bonusProduct);
        Said said(MessageButton::Yes);
        TFFComandaClient* f = newOrderOnScreen();
        ASSERT_NE(f, nullptr);
        const int chosen = QLatin1String(c.type) == QLatin1String("DRGTE") ? Milk : 0;
        add(f, Milk, c.bought, c.bonus, chosen);
        if (c.refusal)
            EXPECT_TRUE(said.lines.join(QLatin1Char('\n')).contains(QLatin1String(c.refusal))) << said.text();
        else
            EXPECT_TRUE(said.lines.isEmpty()) << said.text();
        EXPECT_EQ(lines(*f->Order()), c.lines);
        // Every line holds its quantity.
        double held = 0;
        for (const QString& l : c.lines)
            held += l.section(QLatin1Char(' '), 1, 1).mid(1).toDouble();
        EXPECT_EQ(reserved(Milk) + reserved(Bread) + reserved(Cheese), held);
        ClickAction(f, "acAnuleaza");
    }
}

TEST_P(OfferTest, AnAllProductsOfferAddsEveryElementByPackagesAndItsLinesGoTogether)
{
    // One free unit per two bought, of the same product.
    offer(801, QStringLiteral("RNP"), 2, 1, 0, Milk, Milk, 1);
    offer(801, QStringLiteral("RNP"), 2, 1, 0, Bread, Bread, 1);
    offer(801, QStringLiteral("RNP"), 2, 1, 0, Cheese, Cheese, 1);
    Said said(MessageButton::Yes);
    TFFComandaClient* f = newOrderOnScreen();
    ASSERT_NE(f, nullptr);
    // 4 on the bread element: two packages, so milk and cheese twice their
    // preset quantity (2) and bonus (1).
    add(f, Bread, 4, 2);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(lines(*f->Order()), (QStringList{QStringLiteral("8402 q4 d0"), QStringLiteral("8402 q2 d100"),
                                              QStringLiteral("8401 q4 d0"), QStringLiteral("8401 q2 d100"),
                                              QStringLiteral("8403 q4 d0"), QStringLiteral("8403 q2 d100")}));
    ds::DataSet* d = f->Order()->Detail();
    const QVariant group = d->fieldByName(QStringLiteral("IdRelated"))->value();
    ds::DataSet all;
    all.cloneCursor(*d, false, false);
    for (all.first(); !all.eof(); all.next())
        EXPECT_EQ(all.fieldByName(QStringLiteral("IdRelated"))->value(), group);
    // An order discount is refused while offers are on the order.
    Type(f, "edProcDisc", QStringLiteral("2"));
    EXPECT_FALSE(said.lines.isEmpty()) << "an order discount beside offers";
    said.lines.clear();
    // Deleting one line of the offer deletes the group.
    wdg::DBGrid* grid = orderLines(f);
    ASSERT_TRUE(ClickCell(grid, grid->model()->rowCount() - 1, 0));
    ClickAction(f, "acDeleteDetail");
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(reserved(Milk) + reserved(Bread) + reserved(Cheese), 0);
}

PV_INSTANTIATE_DB_TEST(OfferTest);

} // namespace
