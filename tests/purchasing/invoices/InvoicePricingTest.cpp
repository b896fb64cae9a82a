// The supplier invoice's line pricing: the four ways the line and invoice
// discounts may already be in the typed price, and the cent rounding of
// value and VAT (a half ban up, as money is rounded).
#include <gtest/gtest.h>

#include "platform/db/Money.h"
#include "purchasing/invoices/BOFacturaIntrareAlte.h"

using namespace pv;

namespace {

Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace

TEST(InvoicePricing, EachDiscountCaseGivesItsPricesValueAndVat)
{
    // 3 x 10.00, line discount 10 %, invoice discount 20 %, VAT 19 %.
    struct Case {
        bool lineIn, invoiceIn;
        const char *withDisc, *withoutDisc, *value, *vat;
    };
    const Case cases[] = {
        {false, false, "7.2", "10", "21.6", "4.1"},      // 10 x 0.8 x 0.9; 4.104
        {true, false, "8", "11.1111", "24", "4.56"},     // 10 x 0.8; 10 / 0.9
        {false, true, "9", "12.5", "27", "5.13"},        // 10 x 0.9; 10 / 0.8
        {true, true, "10", "13.8889", "30", "5.7"},      // 10; 10 / 0.8 / 0.9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lineIn << c.invoiceIn);
        const auto p = TFBOFacturaIntrareAlte::PriceLine(m("3"), m("10"), m("10"), m("20"), c.lineIn, c.invoiceIn, m("19"));
        EXPECT_EQ(p.PretCuDisc, m(c.withDisc));
        EXPECT_EQ(p.PretFaraDisc, m(c.withoutDisc));
        EXPECT_EQ(p.Valoare, m(c.value));
        EXPECT_EQ(p.ValTVA, m(c.vat));
    }
}

TEST(InvoicePricing, ValueAndVatRoundAHalfBanUp)
{
    struct Case {
        const char *quantity, *price, *rate, *value, *vat;
    };
    const Case cases[] = {
        {"1", "2.345", "0", "2.35", "0"},     // a half goes up, from an odd ban
        {"1", "2.355", "0", "2.36", "0"},     // ... and from an even one
        {"1", "2.505", "21", "2.51", "0.53"}, // 2.51 x 21 % = 0.5271
        {"1", "2.5", "21", "2.5", "0.53"},    // 0.525
        {"1", "2.5", "19", "2.5", "0.48"},    // 0.475
        {"1", "1.5", "19", "1.5", "0.29"},    // 0.285
        {"3", "0.3333", "9", "1", "0.09"},    // 0.9999 at four decimals first
        {"0.125", "3", "0", "0.38", "0"},     // 0.375
        {"-1", "2.505", "21", "-2.51", "-0.53"}, // a storno line: away from zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.quantity << " x " << c.price);
        const auto p = TFBOFacturaIntrareAlte::PriceLine(m(c.quantity), m(c.price), Money(), Money(), false, false, m(c.rate));
        EXPECT_EQ(p.Valoare, m(c.value));
        EXPECT_EQ(p.ValTVA, m(c.vat));
    }
}
