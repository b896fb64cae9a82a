// The composition report and the plus correction: what their saves refuse,
// what their confirmation books, and what unconfirming gives back.
#include <gtest/gtest.h>

#include "stock/adjustments/BODocPVCompunere.h"
#include "stock/adjustments/BODocPVCorectieIntrare.h"
#include "tests/stock/adjustments/AdjustmentFixture.h"

using namespace pv;
using namespace pv::test;

namespace {

class CompositionTest : public AdjustmentDbTest {};

// Answers the product picker by standing on a product.
struct ChooseProduct {
    ScopedModalHook hook;
    ChooseProduct(ds::DataSet* list, int product)
        : hook([list, product](QDialog& dialog) {
              list->locate(QStringLiteral("IdProdus"), product);
              dialog.accept();
              return int(QDialog::Accepted);
          })
    {
    }
};

TEST_P(CompositionTest, AComposedProductComesInAtWhatItsComponentsCost)
{
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {711, 10, 1.2, 701, QStringLiteral("P"), QDate(2027, 1, 1)}});
    const QStringList before = entries();
    auto bo = newDocument(QStringLiteral("TFBODocPVCompunere"));
    auto* composition = qobject_cast<TFBODocPVCompunere*>(bo.get());
    ASSERT_TRUE(composition);
    pick(*bo, 710, QStringLiteral("A"), 4);
    pick(*bo, 711, QStringLiteral("P"), 5);
    // The save asks, in order, for the destination's location, its product
    // and (with both) the components.
    auto refusal = [&] {
        try {
            bo->Save();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(refusal(), QStringLiteral("Completati gestiunea produsului destinatie !"));
    bo->Master()->edit();
    bo->Master()->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(702);
    bo->Master()->post();
    EXPECT_EQ(refusal(), QStringLiteral("Alegeti produsul destinatie !"));
    {
        ChooseProduct choose(composition->ListaProduse(), 712);
        composition->ChooseDestinationProduct();
    }
    const int destination = composition->DetailD()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    {
        // Another product keeps the line and puts its quantity back to 1.
        composition->DetailD()->edit();
        composition->DetailD()->fieldByName(QStringLiteral("Cant"))->setAsInteger(7);
        composition->DetailD()->post();
        ChooseProduct choose(composition->ListaProduse(), 712);
        composition->ChooseDestinationProduct();
    }
    EXPECT_EQ(composition->DetailD()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger(), destination);
    EXPECT_EQ(composition->DetailD()->fieldByName(QStringLiteral("Cant"))->asInteger(), 1);
    composition->DetailD()->edit();
    composition->DetailD()->fieldByName(QStringLiteral("Cant"))->setAsInteger(2);
    composition->DetailD()->post();
    confirm(*bo);
    // 4 x 2.50 + 5 x 1.20 = 16.00 for two chairs: 8.00 each; the head's
    // value counts the components only.
    EXPECT_EQ(entries(), (QStringList{"710 g701 A 2027-01-01 r c2.50 q6.000", "711 g701 P 2027-01-01 r c1.20 q5.000",
                                      "712 g702  2100-01-01 r c8.00 q2.000"}));
    EXPECT_EQ(numberOf(QStringLiteral("select ValCost from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())),
              16.0);
    {
        Answer yes(MessageButton::Yes);
        bo->Unconfirm();
    }
    EXPECT_EQ(entries(), before);
}

TEST_P(CompositionTest, APlusCorrectionKeepsItsDateAndTakesTheNewProductsVat)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (92, 9)"));
    con.execute(QStringLiteral("update _Produs set IdTVA = 92 where IdProdus = 711"));
    con.execute(QStringLiteral("insert into _Initializari (Nume, Valoare) values ('HostIdFirma', '7701')"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (7701, 'Firma proprie')"));
    std::unique_ptr<TFBODocPVCorectieIntrare> bo(
        CreateByClassName<TFBODocPVCorectieIntrare>(QStringLiteral("TFBODocPVCorectieIntrare"), nullptr, QString()));
    bo->SetRightsLevel(2);
    bo->AddMaster();
    ds::DataSet* m = bo->Master();
    EditIfBrowseForTest(*m);
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), 7701);
    m->fieldByName(QStringLiteral("DataDocument"))->setValue(QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    m->post();
    {
        Answer ok(MessageButton::Ok);
        EXPECT_THROW(bo->AddDetail(), std::exception); // no location yet
    }
    m->edit();
    m->fieldByName(QStringLiteral("IdGestiune"))->setAsInteger(701);
    m->post();
    ds::DataSet* d = bo->Detail();
    auto addLine = [&](int product, double quantity, double cost) {
        {
            ChooseProduct choose(bo->ProdusIntrare(), product);
            bo->AddDetail();
        }
        d->edit();
        d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(quantity);
        d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(cost);
        d->fieldByName(QStringLiteral("Lot"))->setAsString(QStringLiteral("N"));
        d->fieldByName(QStringLiteral("BBD"))->setValue(QDateTime(QDate(2028, 1, 1), QTime(0, 0)));
        d->post();
    };
    addLine(711, 3, 1.111);
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money::fromInt(9));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Cant"))->asMoney(), Money::fromInt(3));
    // A quantity of 0 or a negative cost is refused as it is typed.
    d->edit();
    EXPECT_THROW(d->fieldByName(QStringLiteral("CantDoc"))->setAsFloat(0), std::exception);
    EXPECT_THROW(d->fieldByName(QStringLiteral("PretDoc"))->setAsFloat(-1), std::exception);
    d->post();
    // Another product for the line: its VAT rate comes with it.
    {
        ChooseProduct choose(bo->ProdusIntrare(), 710);
        bo->ModifyDetail();
    }
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money::fromInt(19));
    addLine(712, 4, 2.345);
    confirm(*bo);
    EXPECT_EQ(entries(), (QStringList{"710 g701 N 2028-01-01 r c1.11 q3.000", "712 g701 N 2028-01-01 r c2.35 q4.000"}));
    // Value and cost alike, rounded line by line: 3.333 + 9.38.
    EXPECT_EQ(table(QStringLiteral("select DataDocument, ValCost, ValDocument from _Document where IdDocument = %1")
                        .arg(bo->CurrentIdDocument())),
              QStringList{QStringLiteral("2026-03-10|12.71|12.71")});
    EXPECT_EQ(numberOf(QStringLiteral("select ValCost from _Document where IdDocument = %1").arg(bo->CurrentIdDocument())),
              12.713);
}

PV_INSTANTIATE_DB_TEST(CompositionTest);

} // namespace
