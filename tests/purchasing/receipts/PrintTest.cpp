// The purchasing documents printed from their screens: the demo company's
// supplier (Farmexim Distributie) invoice FD-101 (ten units at 4.00 plus VAT at 21 %) and its
// supplier return (five units at 3.00 sent back), each entered from its
// screen's list and "Tiparire" pressed; the PDF the printer gets shows the
// kind, the number, the date, the supplier, the line and the totals stated
// here by hand.
#include <gtest/gtest.h>

#include <QDate>

#include "framework/documents/forms/FDoc.h"
#include "tests/support/PrintCapture.h"
#include "tests/support/ScreenTest.h"

using namespace pv;

namespace {

class PurchasePrintTest : public pv::test::ScreenTest {};

TEST_P(PurchasePrintTest, TheDemoSupplierInvoiceAndItsReturnPrintTheirSupplierLinesAndTotals)
{
    struct Case {
        const char* action;
        int type;
        const char* number; // the demo's, when it is fixed
        QStringList shown;
    };
    // Dated the day the demo was made: today.
    const QString today = QStringLiteral("Data: ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const Case cases[] = {
        {"acFacturaAchizitie", 819, "FD-101",
         {QStringLiteral("Factura furnizor intern"), today, QStringLiteral("10.000 4.0000 21 40.00 8.40"),
          QStringLiteral("Total 40.00 8.40"), QStringLiteral("Total de plată 48.40")}},
        {"acReturFacturaFurnizor", 827, nullptr,
         {QStringLiteral("Retur factura furnizor intern"), today, QStringLiteral("5.000 3.0000 21 15.00 3.15"),
          QStringLiteral("Total 15.00 3.15"), QStringLiteral("Total de plată 18.15"), QStringLiteral("Returnează documentul: Factura furnizor intern nr. ")}},
    };
    pv::test::PrintCapture printed(common(), QStringLiteral(PV_APP_REPORTS));
    mainForm().show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const QString where = c.number ? QStringLiteral("NumarDocument = '%1'").arg(QString::fromLatin1(c.number))
                                       : QStringLiteral("IdTipTran = %1").arg(c.type);
        const auto demo = programConnection().select(
            QStringLiteral("select min(IdDocument), min(NumarDocument), min(Numar) from _Document where %1 and IsConfirmat = 1").arg(where));
        ASSERT_FALSE(demo.isEmpty());
        ASSERT_FALSE(demo.rows[0][0].isNull()) << "the demo company has one";
        auto* f = openScreen<TFFDoc>(QString::fromLatin1(c.action));
        ASSERT_NE(f, nullptr);
        f->show();
        QStringList shown = c.shown;
        shown << QStringLiteral("Porvento Demo SRL") << QStringLiteral("Număr: ") + demo.rows[0][1].toString()
              << QStringLiteral("Partener: Farmexim Distributie SRL");
        pv::test::ExpectPrinted(pv::test::PrintListed(printed, f, "IdDocument", demo.rows[0][0]), shown);
        f->close();
    }
    EXPECT_EQ(printed.texts.size(), 2);
}

} // namespace

PV_INSTANTIATE_DB_TEST(PurchasePrintTest);
