// The period of a return from its kind, year and month, the file name
// rule, the form a period is written in, and whole lei for the authority.
#include <gtest/gtest.h>

#include "ledger/database/TaxReturnForms.h"
#include "ledger/returns/BODeclaratia392.h"
#include "ledger/returns/BODeclaratie.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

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
    // August 2025 has the rates of 21 and 11 %, which only the newer form states.
    EXPECT_STREQ(D394FormFor(QDate(2025, 8, 1)).ns, "mfp:anaf:dgti:d394:declaratie:v5");
    EXPECT_STREQ(D394FormFor(QDate(2025, 7, 1)).ns, "mfp:anaf:dgti:d394:declaratie:v3");
    EXPECT_STREQ(D394FormFor(QDate(2020, 9, 1)).ns, "mfp:anaf:dgti:d394:declaratie:v3");
    EXPECT_THROW(D394FormFor(QDate(2020, 8, 1)), pv::db::DbError);
    EXPECT_STREQ(D300FormFor(QDate(2026, 1, 1)).ns, "mfp:anaf:dgti:d300:declaratie:v12");
    EXPECT_STREQ(D300FormFor(QDate(2025, 12, 1)).ns, "mfp:anaf:dgti:d300:declaratie:v6");
    EXPECT_THROW(D300FormFor(QDate(2019, 7, 1)), pv::db::DbError);
    EXPECT_STREQ(D390FormFor(QDate(2021, 1, 1)).ns, "mfp:anaf:dgti:d390:declaratie:v3");
}

// Whole lei for the authority: under 50 bani dropped, 50 bani and above up
// (never to the even leu), negative amounts alike in size.
TEST(WholeLei, FiftyBaniAndAboveGoUp)
{
    const struct {
        const char* amount;
        const char* lei;
    } cases[] = {{"12.50", "13"},  {"12.49", "12"},  {"13.50", "14"},     {"12.4999", "12"}, {"0.50", "1"},
                 {"0.49", "0"},    {"-12.50", "-13"}, {"-12.49", "-12"}, {"3300.80", "3301"}, {"1300.40", "1300"},
                 {"9.50", "10"},   {"100", "100"}};
    for (const auto& c : cases) {
        const auto m = pv::Money::parse(QLatin1String(c.amount));
        ASSERT_TRUE(m.has_value()) << c.amount;
        EXPECT_EQ(m->wholeLei().toString(0), QLatin1String(c.lei)) << c.amount;
    }
}

TEST(D392File, TwoLinesPerVariantWhoseNamesCannotMoveTheFields)
{
    QHash<QString, QString> h{{"Anul", "2024"}, {"CodFiscal", "14399840"}, {"CodCAEN", "4690"},
                              {"Societate", "Alfa, Beta #1 SRL"}, {"DomiciliuFiscal", "Str. Mare 2, Cluj"},
                              {"Telefon", "0264"}, {"Fax", ""}, {"Email", "a@b.ro"}, {"Nume", "Pop"},
                              {"Prenume", "Ana"}, {"Functie", "Administrator"}};
    D392Values a;
    for (const char* f : {"CifraAfaceri", "Livrari1Val", "Livrari1TVA", "Livrari2Val", "Livrari2TVA"})
        a.amounts.insert(QLatin1String(f), 0);
    a.amounts.insert(QStringLiteral("Achizitii1Val"), 99); // not written in A
    QStringList lines = D392Lines(h, a);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("392,2024,14399840,4690,#X#,##,0,0,0,0,0,,,"));
    // "#" and "," of the texts are replaced: the fields stay where the
    // authority's program looks for them.
    EXPECT_EQ(lines[1], QStringLiteral("#RO#,#Alfa; Beta  1 SRL#,#Str. Mare 2; Cluj#,#0264#,##,#a@b.ro#,#Pop Ana#,#Administrator#"));
    EXPECT_EQ(lines[1].count(QStringLiteral("#,#")), 7);

    D392Values b;
    b.variantA = false;
    b.amounts = {{"CifraAfaceri", 100}, {"Livrari1Val", 7}, {"Livrari1TVA", 3}, {"Livrari2Val", 8},
                 {"Achizitii1Val", 10}, {"Achizitii1TVA", 2}, {"Achizitii2Val", 5}};
    lines = D392Lines(h, b);
    EXPECT_EQ(lines[0], QStringLiteral("392,2024,14399840,4690,##,#X#,100,7,,8,,10,2,5"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("##,#Alfa")));
}

TEST(D392File, TheExtensionIsAddedOnlyWhenMissing)
{
    EXPECT_EQ(D392FileName(QStringLiteral("/tmp/D392")), QStringLiteral("/tmp/D392.txt"));
    EXPECT_EQ(D392FileName(QStringLiteral("/tmp/D392.txt")), QStringLiteral("/tmp/D392.txt"));
    EXPECT_EQ(D392FileName(QStringLiteral("/tmp/raport.TXT")), QStringLiteral("/tmp/raport.TXT"));
    EXPECT_EQ(D392FileName(QStringLiteral("/tmp/a.txt.bak")), QStringLiteral("/tmp/a.txt.bak.txt"));
}
