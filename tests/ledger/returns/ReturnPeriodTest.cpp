// The period of a return from its kind, year and month, the file name
// rule, and the form a period is written in.
#include <gtest/gtest.h>

#include "ledger/database/TaxReturnForms.h"
#include "ledger/returns/BODeclaratie.h"
#include "platform/db/DbTypes.h"

using namespace pv;

TEST(ReturnPeriod, KindYearAndMonthGiveTheDates)
{
    struct Case {
        const char* kind;
        int year, month;
        QDate start, end;
    };
    const Case cases[] = {
        {"L", 2024, 2, {2024, 2, 1}, {2024, 2, 29}},  // a leap February ends on the 29th
        {"L", 2023, 2, {2023, 2, 1}, {2023, 2, 28}},
        {"T", 2024, 3, {2024, 1, 1}, {2024, 3, 31}},  // the quarter ending with the month
        {"T", 2024, 1, {2023, 11, 1}, {2024, 1, 31}}, // across the year's start
        {"S", 2024, 6, {2024, 1, 1}, {2024, 6, 30}},
        {"A", 2024, 12, {2024, 1, 1}, {2024, 12, 31}}, // the calendar year
        {"A", 2025, 6, {2024, 7, 1}, {2025, 6, 30}},
    };
    for (const Case& c : cases) {
        const auto p = ReturnPeriod(QLatin1String(c.kind), c.year, c.month);
        EXPECT_EQ(p.first, c.start) << c.kind << " " << c.year << "/" << c.month;
        EXPECT_EQ(p.second, c.end) << c.kind << " " << c.year << "/" << c.month;
    }
    // An unknown kind leaves the start alone; a month out of range gives nothing.
    EXPECT_FALSE(ReturnPeriod(QStringLiteral("X"), 2024, 3).first.isValid());
    EXPECT_EQ(ReturnPeriod(QStringLiteral("X"), 2024, 3).second, QDate(2024, 3, 31));
    EXPECT_FALSE(ReturnPeriod(QStringLiteral("L"), 2024, 13).second.isValid());
}

TEST(ReturnPeriod, FileNamesGetTheirExtensionOnce)
{
    EXPECT_EQ(NameWithExtension(QStringLiteral("/tmp/decl"), QStringLiteral(".xml")), QStringLiteral("/tmp/decl.xml"));
    EXPECT_EQ(NameWithExtension(QStringLiteral("/tmp/decl.xml"), QStringLiteral(".xml")), QStringLiteral("/tmp/decl.xml"));
    // The test is case-sensitive.
    EXPECT_EQ(NameWithExtension(QStringLiteral("/tmp/DECL.XML"), QStringLiteral(".xml")), QStringLiteral("/tmp/DECL.XML.xml"));
}

TEST(ReturnPeriod, EachPeriodIsWrittenInTheFormInForceForIt)
{
    using namespace pv::ledger;
    EXPECT_STREQ(D394FormFor(QDate(2025, 9, 1)).ns, "mfp:anaf:dgti:d394:declaratie:v5");
    EXPECT_STREQ(D394FormFor(QDate(2025, 8, 1)).ns, "mfp:anaf:dgti:d394:declaratie:v3");
    EXPECT_STREQ(D394FormFor(QDate(2020, 9, 1)).ns, "mfp:anaf:dgti:d394:declaratie:v3");
    EXPECT_THROW(D394FormFor(QDate(2020, 8, 1)), pv::db::DbError);
    EXPECT_STREQ(D300FormFor(QDate(2026, 1, 1)).ns, "mfp:anaf:dgti:d300:declaratie:v12");
    EXPECT_STREQ(D300FormFor(QDate(2025, 12, 1)).ns, "mfp:anaf:dgti:d300:declaratie:v6");
    EXPECT_THROW(D300FormFor(QDate(2019, 7, 1)), pv::db::DbError);
    EXPECT_STREQ(D390FormFor(QDate(2021, 1, 1)).ns, "mfp:anaf:dgti:d390:declaratie:v3");
}
