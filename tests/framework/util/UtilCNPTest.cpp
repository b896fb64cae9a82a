/*
 * Exercises the checks on personal codes and bank accounts, then the date, amount and SQL type
 * helpers. Both checks question the user through the message hook, so an Answering object takes
 * the user's place: it gives a fixed answer and keeps the texts asked. Table rows run with Yes,
 * comparing the recorded questions, and the doubtful ones run again with No, expecting EAbort. An
 * Answering must therefore exist before the check is called. The other tests compare return values
 * and exceptions directly.
 */
#include <gtest/gtest.h>

#include "framework/data/MessageHook.h"
#include "framework/data/QivError.h"
#include "framework/data/UtilCNP.h"

using namespace pv;

namespace {

// Answers every question with `answer` and remembers the texts asked.
struct Answering {
    // The lambda keeps a pointer to this object, so an Answering must stay where it was built: a
    // hook carried over to a copy would still write to the first object's list. A box offering
    // other buttons than Yes and No fails the test.
    explicit Answering(MessageButton answer)
        : hook([this, answer](const MessageRequest& m) {
              asked << m.text;
              EXPECT_EQ(m.buttons, MessageButtons::YesNo);
              return answer;
          })
    {
    }
    // Members are built in this order and destroyed in reverse, so the list exists before the hook
    // can write to it and outlives it.
    QStringList asked;
    ScopedMessageHook hook;
};

enum class Outcome { Quiet, Asks };

TEST(CNP, CheckAsksOnlyForDoubtfulCodes)
{
    const QString question = QStringLiteral("CNP-ul nu e valid!\r\n Doriti sa continuati?");
    // The check digit comes from a weighted sum modulo 11. For 1800101221144 the first twelve
    // digits give 136, which leaves 4, the last digit; for 180010101004 the sum is 109, which
    // leaves 10 and is written as 1. The later rows carry a right check digit, so that the first
    // digit and the date alone decide.
    const struct {
        const char* cnp;
        Outcome outcome;
    } cases[] = {
        {"1800101221144", Outcome::Quiet},
        {"5010203123454", Outcome::Quiet},
        {"1800101010041", Outcome::Quiet}, // weighted sum leaves 10: check digit 1
        {"1800101010040", Outcome::Asks},  // ... and 0 is wrong there
        {"1800101221145", Outcome::Asks},  // wrong check digit
        {"180010122114", Outcome::Asks},   // 12 characters
        {"18001012211444", Outcome::Asks}, // 14 characters
        {"18001012211A4", Outcome::Asks},  // a letter: not valid, no crash
        {"1800101 21144", Outcome::Asks},
        {"", Outcome::Asks},
        // Right check digit, but no such person or no such day.
        {"0800101122115", Outcome::Asks},  // first digit 0
        {"1800001122113", Outcome::Asks},  // month 00
        {"1801301122115", Outcome::Asks},  // month 13
        {"1800100122114", Outcome::Asks},  // day 00
        {"1800431122114", Outcome::Asks},  // 31 April
        {"1800430122111", Outcome::Quiet}, // 30 April
        {"1900229122111", Outcome::Asks},  // 29 February 1990
        {"1000229122112", Outcome::Asks},  // 29 February 1900: not a leap year
        {"4000229122118", Outcome::Asks},  // 29 February 1800: not a leap year
        {"5000229122111", Outcome::Quiet}, // 29 February 2000
        {"6040229122114", Outcome::Quiet}, // 29 February 2004
        // Residents and foreigners: the century is not coded, the day must exist in one.
        {"7000229122113", Outcome::Quiet}, // 29 February 2000
        {"8800229122116", Outcome::Quiet}, // 29 February 1980
        {"9960229122113", Outcome::Quiet}, // 29 February 1996
        {"7010229122111", Outcome::Asks},  // 29 February of 1801, 1901, 2001: none
        {"7800230122115", Outcome::Asks},  // 30 February
        {"9801301122111", Outcome::Asks},  // month 13
    };
    for (const auto& c : cases) {
        Answering yes(MessageButton::Yes);
        EXPECT_NO_THROW(CheckCNP(QString::fromLatin1(c.cnp))) << c.cnp;
        // Comparing whole lists also fixes the number of questions: a doubtful code asks exactly
        // once, a good one not at all.
        EXPECT_EQ(yes.asked, c.outcome == Outcome::Asks ? QStringList{question} : QStringList()) << c.cnp;
        if (c.outcome == Outcome::Asks) {
            Answering no(MessageButton::No);
            EXPECT_THROW(CheckCNP(QString::fromLatin1(c.cnp)), EAbort) << c.cnp;
        }
    }
}

TEST(CNP, BirthDateAndSex)
{
    // The first digit picks the century: 1 and 2 give 1900, 5 and 6 give 2000, 4 gives 1800, so
    // 4850615 becomes 15 June 1885.
    EXPECT_EQ(BirthDateFromCNP("5010203123454"), QDate(2001, 2, 3));
    EXPECT_EQ(BirthDateFromCNP("1800101221144"), QDate(1980, 1, 1));
    // The check digit is not verified here: the digits 299123100000 give a weighted sum of 178,
    // which leaves 2, yet the code ends in 0 and still yields its date.
    EXPECT_EQ(BirthDateFromCNP("2991231000000"), QDate(1999, 12, 31));
    EXPECT_EQ(BirthDateFromCNP("4850615000000"), QDate(1885, 6, 15));
    EXPECT_EQ(BirthDateFromCNP("6000229000000"), QDate(2000, 2, 29));
    // A first digit that names no century ends in EAbort. In the second list the century is known
    // but no date can be formed (30 February, month 13, a letter, too few characters), and
    // EQivException is expected instead.
    for (const char* foreignOrUnknown : {"7010203123454", "9010203123454", "0010203123454", "X010203", ""})
        EXPECT_THROW(BirthDateFromCNP(QString::fromLatin1(foreignOrUnknown)), EAbort) << foreignOrUnknown;
    for (const char* impossible : {"1800230000000", "1801301000000", "18A0101000000", "18001"})
        EXPECT_THROW(BirthDateFromCNP(QString::fromLatin1(impossible)), EQivException) << impossible;

    const struct {
        const char* cnp;
        const char* sex;
    } sexes[] = {{"1", "M"}, {"3", "M"}, {"5", "M"}, {"7", "M"}, {"2", "F"}, {"4", "F"},
                 {"6", "F"}, {"8", "F"}, {"9", ""},  {"0", ""},  {"A", ""}};
    for (const auto& s : sexes)
        EXPECT_EQ(SexFromCNP(QString::fromLatin1(s.cnp) + "800101"), QString::fromLatin1(s.sex)) << s.cnp;
    EXPECT_EQ(SexFromCNP(""), QString());
}

TEST(IBAN, CheckRaisesAsksOrPasses)
{
    const QString doubtful = QStringLiteral("Codul IBAN s-ar putea sa nu fie valid! Doriti sa continuati?");
    const struct {
        const char* iban;
        QStringList asked; // with Yes to every question
    } cases[] = {
        // The registry's examples, some in their printed form.
        {"RO49AAAA1B31007593840000", {}},
        {"RO49 AAAA 1B31 0075 9384 0000", {}},
        {"ro49aaaa1b31007593840000", {}},
        {"RO49-AAAA-1B31-0075-9384-0000", {}},
        {"RO49\tAAAA 1B31 0075 9384 0000", {}},
        {"DE89 3704 0044 0532 0130 00", {}},
        {"GB29 NWBK 6016 1331 9268 19", {}},
        {"FR14 2004 1010 0505 0001 3M02 606", {}},
        {"BE68 5390 0754 7034", {}},                     // 16, the shortest but one
        {"NO93 8601 1117 947", {}},                      // 15
        {"MT84 MALT 0110 0001 2345 MTLC AST0 01S", {}},  // 31
        {"HU42 1177 3016 1111 1018 0000 0000", {}},
        {"IT60 X054 2811 1010 0000 0123 456", {}},
        {"MD24 AG00 0225 1000 1310 4168", {}},
        {"FR7630006000011234567890188", {doubtful}}, // wrong last digit, past the 24th
        {"RO49AAAA1B31007593840001", {doubtful}},    // wrong check pair
        // A right check pair on accounts of the wrong length or shape: one
        // question each.
        {"RO49AAAA1B310075938400001", {doubtful}},   // Romanian, 25 characters
        {"RO49AAAA1B3100759384000", {doubtful}},     // 23
        {"RO5412341B3100759384000A", {doubtful}},    // digits where the bank's letters go
        {"DE5137040044053201300", {doubtful}},       // German, 21 characters
        {"GB57NWBK6016133192681A", {doubtful}},      // a letter in the account number
        {"XX361234567890", {doubtful}},              // no such country
        {"RO49AAAA1B31.0759384000", {doubtful}},     // a dot passes the characters only
        {"", {doubtful}},
    };
    for (const auto& c : cases) {
        Answering yes(MessageButton::Yes);
        EXPECT_NO_THROW(CheckIBAN(QString::fromLatin1(c.iban))) << c.iban;
        EXPECT_EQ(yes.asked, c.asked) << c.iban;
        if (!c.asked.isEmpty()) {
            Answering no(MessageButton::No);
            EXPECT_THROW(CheckIBAN(QString::fromLatin1(c.iban)), EAbort) << c.iban;
            EXPECT_EQ(no.asked.size(), 1) << c.iban; // the first "No" ends it
        }
    }

    // Characters outside the accepted set raise an exception instead of asking, even for a line
    // break at either end, while a tab passes above as a separator. The texts are read as UTF-8
    // because Ă takes two bytes, which Latin-1 would turn into two characters.
    for (const char* bad : {"RO49AAAA1B31007593840000\n", "\r\nRO49AAAA1B31007593840000", "RO49AAAA1B3100759384000Ă",
                            "RO49/AAAA1B31007593840000"}) {
        Answering yes(MessageButton::Yes);
        try {
            CheckIBAN(QString::fromUtf8(bad));
            ADD_FAILURE() << "accepted " << bad;
        } catch (const EQivException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("IBAN-ul introdus contine caractere nepermise!\nVerificati si "
                                                  "daca nu exista un (ENTER) la inceputul sau sfarsitul contului."));
        }
        EXPECT_TRUE(yes.asked.isEmpty());
    }
}

TEST(IBAN, TheStoredFormHasNoSeparatorsAndCapitalLetters)
{
    // Blanks, tabs, hyphens and dots are dropped and letters become capitals, while an underscore
    // stays. The literal with the non-breaking space is split in two because a hexadecimal escape
    // takes in the hex digits that follow it, and the A of AAAA is one.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"ro49 aaaa 1b31 0075 9384 0000", "RO49AAAA1B31007593840000"},
        {"DE89-3704-0044-0532-0130-00", "DE89370400440532013000"},
        {"\tGB29 NWBK\t6016 1331 9268 19 ", "GB29NWBK60161331926819"},
        {"RO49\xC2\xA0" "AAAA1B31007593840000", "RO49AAAA1B31007593840000"}, // a non-breaking space
        {"RO49.AAAA.1B31.0075.9384.0000", "RO49AAAA1B31007593840000"},      // typed with dots
        {"RO49AAAA1B31_0759384000", "RO49AAAA1B31_0759384000"},             // left for the check
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizedIBAN(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}

TEST(IBAN, Pieces)
{
    EXPECT_TRUE(IsValidIBANChars(""));
    EXPECT_TRUE(IsValidIBANChars("aZ09-._"));
    EXPECT_FALSE(IsValidIBANChars("A B"));
    // Letters become two digits counted from A = 10, so Z is 10 + 25 = 35, and a small letter
    // counts like its capital.
    EXPECT_EQ(IBANCharToDigits("A"), QStringLiteral("10"));
    EXPECT_EQ(IBANCharToDigits("z"), QStringLiteral("35"));
    EXPECT_EQ(IBANCharToDigits("7"), QStringLiteral("7"));
    EXPECT_EQ(IBANCharToDigits("-"), QStringLiteral("-"));
    // 3214282912345698765432161182 mod 97 = 1 (the check of the standard example).
    EXPECT_EQ(ModOfDigitString("3214282912345698765432161182", 97), 1);
    // Twenty digits exceed the signed 64-bit range but fit the unsigned one, which gives a plain
    // value to compare with. The 28 digits above fit neither, so they cannot be converted to such
    // a number first.
    EXPECT_EQ(ModOfDigitString("12345678901234567890", 97), int(12345678901234567890ULL % 97));
    EXPECT_EQ(ModOfDigitString("96", 97), 96);
    EXPECT_THROW(ModOfDigitString("12a4", 97), EQivException);
    EXPECT_THROW(ModOfDigitString("", 97), EQivException);
    EXPECT_THROW(ModOfDigitString("123", 0), EQivException);
}

TEST(Dates, MonthsPeriodsWeekends)
{
    EXPECT_EQ(FirstDayOfMonth(QDate(2024, 2, 17)), QDate(2024, 2, 1));
    EXPECT_EQ(FirstDayOfNextMonth(QDate(2023, 12, 31)), QDate(2024, 1, 1));
    for (int d = 1; d <= 29; ++d)
        EXPECT_EQ(LastDayOfMonth(QDate(2024, 2, d)), QDate(2024, 2, 29));
    EXPECT_EQ(LastDayOfMonth(QDate(2023, 2, 10)), QDate(2023, 2, 28));
    EXPECT_EQ(LastDayOfNextMonth(QDate(2024, 1, 31)), QDate(2024, 2, 29));
    EXPECT_EQ(LastDayOfNextMonth(QDate(2024, 12, 5)), QDate(2025, 1, 31));

    auto at = [](int m, int d, int h = 0) { return QDateTime(QDate(2024, m, d), QTime(h, 0)); };
    // Both ends belong to the period, so two periods sharing just the instant 31 January 00:00
    // overlap, in either argument order. Starting one hour later separates them.
    EXPECT_TRUE(PeriodsOverlap(at(1, 1), at(1, 31), at(1, 31), at(2, 28)));
    EXPECT_TRUE(PeriodsOverlap(at(1, 31), at(2, 28), at(1, 1), at(1, 31)));
    EXPECT_FALSE(PeriodsOverlap(at(1, 1), at(1, 31), at(1, 31, 1), at(2, 28)));
    EXPECT_TRUE(PeriodsOverlap(at(1, 1), at(3, 1), at(1, 10), at(1, 20)));

    const struct {
        QDate from, to;
        int weekendDays;
    } weekends[] = {
        {QDate(2024, 6, 1), QDate(2024, 6, 2), 2},   // Saturday to Sunday
        {QDate(2024, 6, 3), QDate(2024, 6, 7), 0},   // Monday to Friday
        {QDate(2024, 6, 3), QDate(2024, 6, 16), 4},  // 14 days
        {QDate(2024, 6, 7), QDate(2024, 6, 8), 1},   // Friday, Saturday
        {QDate(2024, 6, 2), QDate(2024, 6, 6), 1},   // Sunday to Thursday
        {QDate(2024, 6, 1), QDate(2024, 6, 1), 1},   // one Saturday
        {QDate(2024, 6, 5), QDate(2024, 6, 13), 2},  // Wednesday to next Thursday
        {QDate(2024, 6, 3), QDate(2024, 6, 2), 0},   // end before start
    };
    for (const auto& w : weekends)
        EXPECT_EQ(CountWeekendDays(w.from, w.to), w.weekendDays) << w.from.toString().toStdString();
    // Against a plain count over a range of starts and lengths.
    for (int start = 0; start < 7; ++start)
        for (int len = 0; len < 30; ++len) {
            // 3 June 2024 is a Monday, so start runs through the seven weekdays. Day b is
            // included: len 0 is one day, len 29 is thirty, and 7 * 30 = 210 pairs are compared.
            const QDate a = QDate(2024, 6, 3).addDays(start), b = a.addDays(len);
            int expected = 0;
            for (QDate d = a; d <= b; d = d.addDays(1))
                expected += d.dayOfWeek() >= 6;
            EXPECT_EQ(CountWeekendDays(a, b), expected) << start << "+" << len;
        }
}

TEST(Dates, AmountsTextsAndTypes)
{
    // The tax is contained in the gross amount: 119 / 1.19 = 100, not 119 less 19 percent, which
    // would be 96.39.
    EXPECT_DOUBLE_EQ(NetFromGross(119, 19), 100);
    EXPECT_DOUBLE_EQ(NetFromGross(100, 0), 100);
    EXPECT_EQ(FormatDateYMD(QDate(2021, 3, 5)), QStringLiteral("20210305"));
    EXPECT_EQ(ParseDateYMD("20210305"), QDate(2021, 3, 5));
    EXPECT_THROW(ParseDateYMD("20210230"), EQivException);
    EXPECT_THROW(ParseDateYMD("2021-3-5"), EQivException);

    using pv::db::FieldType;
    // Names match exactly, in small letters: VARCHAR gives Unknown, as an unlisted or empty name
    // does, without an exception.
    const struct {
        const char* name;
        FieldType type;
    } types[] = {{"varchar", FieldType::String}, {"integer", FieldType::Integer}, {"int", FieldType::Integer},
                 {"smallint", FieldType::SmallInt}, {"datetime", FieldType::DateTime}, {"money", FieldType::Money},
                 {"double", FieldType::Float}, {"numeric", FieldType::Float}, {"bit", FieldType::Boolean},
                 {"VARCHAR", FieldType::Unknown}, {"text", FieldType::Unknown}, {"", FieldType::Unknown}};
    for (const auto& t : types)
        EXPECT_EQ(SQLTypeToFieldType(QString::fromLatin1(t.name)), t.type) << t.name;
}

} // namespace
