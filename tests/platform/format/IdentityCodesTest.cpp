// The check digits of the fiscal code of a firm (CIF) and of the personal
// numeric code (CNP).
#include <gtest/gtest.h>

#include "platform/format/IdentityCodes.h"

using pv::fmt::IsValidCif;
using pv::fmt::IsValidCnp;

TEST(IdentityCodesTest, FiscalCodeOfAFirm)
{
    const struct {
        const char* cif;
        bool valid;
    } cases[] = {
        {"12345674", true},
        {"12345675", false},   // wrong check digit
        {"1000050", true},     // the weighted sum leaves 10: the check digit is 0
        {"1000051", false},
        {"9876543210", false}, // ten digits, wrong check digit
        {"98765438", true},
        {"12345674 ", false},  // only digits
        {"RO12345674", false},
        {"4", false},          // no digit to check
        {"", false},
        {"123456789012", false}, // longer than a fiscal code
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCif(QString::fromLatin1(c.cif)), c.valid) << c.cif;
}

TEST(IdentityCodesTest, PersonalNumericCode)
{
    const struct {
        const char* cnp;
        bool valid;
    } cases[] = {
        {"1800515123451", true},
        {"1800515123452", false}, // wrong check digit
        {"180051512345", false},  // twelve digits
        {"0800515123451", false}, // right check digit, but no kind of person 0
        {"1801315123455", false}, // month 13
        {"7800230123459", false}, // 30 February in every century
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCnp(QString::fromLatin1(c.cnp)), c.valid) << c.cnp;
}
