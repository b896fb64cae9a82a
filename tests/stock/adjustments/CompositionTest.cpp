// The composition report and the plus correction: what their saves refuse,
// what their confirmation books, and what unconfirming gives back.
#include <gtest/gtest.h>

#include "stock/adjustments/BODocPVCompunere.h"
#include "stock/adjustments/BODocPVCorectieIntrare.h"
#include "tests/stock/adjustments/AdjustmentFixture.h"
#include "tests/support/Said.h"

using namespace pv;
using namespace pv::test;

namespace {

class CompositionTest : public AdjustmentScreenFixture {};

TEST_P(CompositionTest, AComposedProductComesInAtWhatItsComponentsCost)
{
    receive({{710, 10, 2.5, 701, QStringLiteral("A"), QDate(2027, 1, 1)},
             {711, 10, 1.2, 701, QStringLiteral("P"), QDate(2027, 1, 1)}});
    const QStringList before = entries();
    Said said;
    TFFDoc* f = newOnScreen("acPVCompunereProduse");
    ASSERT_NE(f, nullptr);
    auto* composition = qobject_cast<TFBODocPVCompunere*>(f->BO);
    ASSERT_TRUE(composition);
    pickOnScreen(f, 710, QStringLiteral("A"), 4);
    pickOnScreen(f, 711, QStringLiteral("P"), 5);
    ASSERT_TRUE(said.lines.isEmpty()) << said.text();
    // The save asks, in order, for the destination's location, its product
    // and (with both) the components.
    auto refusal = [&] {
        said.lines.clear();
        ClickAction(f, "acSalveaza");
        return said.lines.value(0);
    };
    EXPECT_EQ(refusal(), QStringLiteral("Completati gestiunea produsului destinatie !"));
    EXPECT_TRUE(Pick(f, "dbGestiune", QStringLiteral("Magazin")));
    EXPECT_EQ(refusal(), QStringLiteral("Alegeti produsul destinatie !"));
    // The destination product chosen with the button of its box.
    EXPECT_TRUE(ChooseInList(f, "btnProdusDestinatie", "IdProdus", 712));
    auto* name = Control<QLineEdit>(f, "dbProdus");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Scaun"));
    const int destination = composition->DetailD()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger();
    // Another product keeps the line and puts its quantity back to 1.
    EXPECT_TRUE(Type(f, "dbCant", QStringLiteral("7")));
    EXPECT_TRUE(ChooseInList(f, "btnProdusDestinatie", "IdProdus", 712));
    EXPECT_EQ(composition->DetailD()->fieldByName(QStringLiteral("IdElemDocument"))->asInteger(), destination);
    auto* quantity = Control<QLineEdit>(f, "dbCant");
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->text().toDouble(), 1.0);
    EXPECT_TRUE(Type(f, "dbCant", QStringLiteral("2")));
    said.lines.clear();
    confirmOnScreen(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    // 4 x 2.50 + 5 x 1.20 = 16.00 for two chairs: 8.00 each; the head's
    // value counts the components only.
    EXPECT_EQ(entries(), (QStringList{"710 g701 A 2027-01-01 r c2.50 q6.000", "711 g701 P 2027-01-01 r c1.20 q5.000",
                                      "712 g702  2100-01-01 r c8.00 q2.000"}));
    EXPECT_EQ(numberOf(QStringLiteral("select ValCost from _Document where IdDocument = %1").arg(shownDocument(f))), 16.0);
    ClickAction(f, "acDeconfirmare");
    EXPECT_EQ(entries(), before);
}

TEST_P(CompositionTest, APlusCorrectionKeepsItsDateAndTakesTheNewProductsVat)
{
    auto& con = programConnection();
    con.execute(QStringLiteral("insert into _TVA (IdTVA, Valoare) values (92, 9)"));
    con.execute(QStringLiteral("update _Produs set IdTVA = 92 where IdProdus = 711"));
    con.execute(QStringLiteral("update _Initializari set Valoare = '7701' where upper(Nume) = 'HOSTIDFIRMA'"));
    con.execute(QStringLiteral("insert into _Firma (IdFirma, Nume) values (7701, 'Firma proprie')"));
    startProgram();
    Said said(MessageButton::Ok);
    TFFDoc* f = newOnScreen("acPVCorectiePlus");
    ASSERT_NE(f, nullptr);
    ds::DataSet* m = f->BOMD()->Master();
    ds::DataSet* d = f->BOMD()->Detail();
    EXPECT_EQ(m->fieldByName(QStringLiteral("IdPartener"))->asInteger(), 7701);
    // No line before a location.
    ClickAction(f, "acAddDetail");
    EXPECT_FALSE(said.lines.isEmpty()) << "a line without a location";
    EXPECT_EQ(lines(f)->model()->rowCount(), 0);
    said.lines.clear();
    EXPECT_TRUE(Pick(f, "dbGestiune", QStringLiteral("Depozit")));
    // "Adauga" (or "Modifica"): the product chosen in the list that opens.
    auto chooseProduct = [&](const char* action, int product) {
        bool offered = false;
        ScopedModalHook hook([&](QDialog& dialog) {
            auto* list = dialog.findChild<wdg::DBGrid*>();
            offered = list && list->dataSource()->dataSet()->locate(QStringLiteral("IdProdus"), product);
            return offered ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        ClickAction(f, action);
        EXPECT_TRUE(offered) << "product " << product << " is not offered";
    };
    // The line's quantity, cost, batch and date typed in its cells.
    auto addLine = [&](int product, const QString& quantity, const QString& cost) {
        chooseProduct("acAddDetail", product);
        const int row = lines(f)->currentIndex().row();
        EXPECT_TRUE(TypeInCell(lines(f), row, "CantDoc", quantity));
        EXPECT_TRUE(TypeInCell(lines(f), row, "PretDoc", cost));
        EXPECT_TRUE(TypeInCell(lines(f), row, "Lot", QStringLiteral("N")));
        EXPECT_TRUE(TypeInCell(lines(f), row, "BBD", QStringLiteral("01/01/2028")));
        lines(f)->commitEditor();
    };
    addLine(711, QStringLiteral("3"), QStringLiteral("1.111"));
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money::fromInt(9));
    EXPECT_EQ(d->fieldByName(QStringLiteral("Cant"))->asMoney(), Money::fromInt(3));
    // A quantity of 0 or a negative cost is refused as it is typed.
    const int row = lines(f)->currentIndex().row();
    EXPECT_TRUE(TypeInCell(lines(f), row, "CantDoc", QStringLiteral("0")));
    lines(f)->commitEditor();
    EXPECT_EQ(said.lines.size(), 1) << said.text();
    EXPECT_TRUE(TypeInCell(lines(f), row, "PretDoc", QStringLiteral("-1")));
    lines(f)->commitEditor();
    EXPECT_EQ(said.lines.size(), 2) << said.text();
    EXPECT_EQ(d->fieldByName(QStringLiteral("CantDoc"))->asMoney(), Money::fromInt(3));
    EXPECT_EQ(d->fieldByName(QStringLiteral("PretDoc"))->asMoney(), Money::fromDouble(1.111));
    said.lines.clear();
    // Another product for the line: its VAT rate comes with it.
    chooseProduct("acModifyDetail", 710);
    EXPECT_EQ(d->fieldByName(QStringLiteral("ProcTVA"))->asMoney(), Money::fromInt(19));
    addLine(712, QStringLiteral("4"), QStringLiteral("2.345"));
    confirmOnScreen(f);
    EXPECT_TRUE(said.lines.isEmpty()) << said.text();
    EXPECT_EQ(entries(), (QStringList{"710 g701 N 2028-01-01 r c1.11 q3.000", "712 g701 N 2028-01-01 r c2.35 q4.000"}));
    // Value and cost alike, rounded line by line: 3.333 + 9.38.
    EXPECT_EQ(table(QStringLiteral("select DataDocument, ValCost, ValDocument from _Document where IdDocument = %1")
                        .arg(shownDocument(f))),
              QStringList{QStringLiteral("2026-03-10|12.71|12.71")});
    EXPECT_EQ(numberOf(QStringLiteral("select ValCost from _Document where IdDocument = %1").arg(shownDocument(f))), 12.713);
}

PV_INSTANTIATE_DB_TEST(CompositionTest);

} // namespace
