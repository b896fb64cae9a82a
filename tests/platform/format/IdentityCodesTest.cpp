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
        // Counties that do not exist, and the serial 000.
        {"1800515003452", false}, // county 00
        {"1800515493456", false}, // 49
        {"1800515503455", false}, // 50
        {"1800515533457", false}, // 53
        {"1800515693455", false}, // 69
        {"1800515713451", false}, // 71
        {"1800515993459", false}, // 99
        {"1800515120001", false}, // serial 000
        {"1800515460010", true},  // Bucharest's sector 6, serial 001
        {"1800515513452", true},  // Calarasi
        {"1800515523451", true},  // Giurgiu
        {"1800515703454", true},  // registered from abroad
        // Bucharest's sectors 7 and 8 were gone after 1979.
        {"1790515473459", true},  // born 1979 in sector 7
        {"1800515473451", false}, // born 1980 in sector 7
        {"1800515483459", false}, // born 1980 in sector 8
        {"5800515473459", false}, // born 2080 in sector 7
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidCnp(QString::fromLatin1(c.cnp)), c.valid) << c.cnp;
}
