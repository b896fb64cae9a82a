// Dates typed as eight digits: year first when the text starts with a year
// of 1900 to 2099 followed by a month and a day, day first otherwise; no
// day before 1900.
#include <gtest/gtest.h>

#include "platform/format/FormatSettings.h"

namespace {

TEST(TypedDateTest, EveryDayOfTwoCenturiesReadsBackInBothEightDigitForms)
{
    int misread = 0;
    for (QDate d(1900, 1, 1); d <= QDate(2099, 12, 31); d = d.addDays(1)) {
        for (const char* form : {"yyyyMMdd", "ddMMyyyy"}) {
            const QString typed = d.toString(QLatin1String(form));
            const std::optional<QDate> read = pv::parseTypedDate(typed);
            if (read != d && ++misread <= 5)
                ADD_FAILURE() << typed.toStdString() << " read as "
                              << (read ? read->toString(Qt::ISODate).toStdString() : std::string("nothing"));
        }
    }
    EXPECT_EQ(misread, 0);
}

TEST(TypedDateTest, AmbiguousAndEarlyDays)
{
    struct Case {
        const char* typed;
        QDate day; // invalid: refused
    };
    const Case cases[] = {
        {"20101015", QDate(2010, 10, 15)}, // not 20/10/1015
        {"15102010", QDate(2010, 10, 15)},
        {"20012019", QDate(2019, 1, 20)},  // 2001 has no month 20
        {"19121999", QDate(1999, 12, 19)}, // 1912 has no month 19
        {"19000101", QDate(1900, 1, 1)},
        {"01011900", QDate(1900, 1, 1)},
        {"20991231", QDate(2099, 12, 31)},
        {"21000101", QDate()},             // 2100 is no year typed first, and 21/00 has no month
        {"01012100", QDate(2100, 1, 1)},
        {"20100229", QDate()},             // no 29 February 2010, and 20/10/0229 is before 1900
        {"18991231", QDate()},
        {"31121899", QDate()},
        {"31/12/1899", QDate()},
        {"1899-12-31", QDate()},
        {"01/01/1000", QDate()},
    };
    for (const Case& c : cases) {
        const std::optional<QDate> read = pv::parseTypedDate(QLatin1String(c.typed));
        if (c.day.isValid())
            EXPECT_EQ(read, c.day) << c.typed;
        else
            EXPECT_FALSE(read.has_value()) << c.typed << " read as " << read->toString(Qt::ISODate).toStdString();
    }
}

} // namespace
