// Sums in words as the cash receipt and the payment order print them.
#include <gtest/gtest.h>

#include "platform/format/MoneyWords.h"

using pv::Money;

// Each row compares the whole text, so word order, spacing and the gender of the numerals all
// count: 12 counts lei as "doisprezece", while 12000 counts thousands as "douăsprezece".
TEST(MoneyWordsTest, SumsInLeiAndBaniAreWrittenInRomanianWords)
{
    const struct {
        const char* sum;
        const char* words;
    } cases[] = {
        {"0", "zero lei"},
        {"1", "un leu"},
        {"2", "doi lei"},
        {"12", "doisprezece lei"},
        {"20", "douăzeci lei"},
        {"21", "douăzeci și unu lei"},
        {"100", "una sută lei"},
        {"101", "una sută unu lei"},
        {"1000", "una mie lei"},
        {"2000", "două mii lei"},
        {"12000", "douăsprezece mii lei"},
        {"222000", "două sute douăzeci și două mii lei"},
        {"1001000", "un milion una mie lei"},
        {"2000000", "două milioane lei"},
        {"1234.56", "una mie două sute treizeci și patru lei și cincizeci și șase bani"},
        {"0.01", "zero lei și un ban"},
        {"0.5", "zero lei și cincizeci bani"},
        // whole bani, half up
        {"10.005", "zece lei și un ban"},
        {"-3.5", "minus trei lei și cincizeci bani"},
    };
    // The result of parse is dereferenced unchecked, so a sum added to the table must be one that
    // parse accepts. The words go through fromUtf8 because they hold letters outside Latin-1.
    for (const auto& c : cases)
        EXPECT_EQ(pv::fmt::MoneyInWords(*Money::parse(QString::fromLatin1(c.sum))), QString::fromUtf8(c.words)) << c.sum;
}
