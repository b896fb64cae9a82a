#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <ctime>

#include "platform/db/DbTypes.h"

using pv::db::parseStorageDateTime;
using pv::db::storageDayTime;

namespace {

constexpr qint64 MsPerDay = 86400000;

std::optional<qint64> dayTimeOf(const char* text)
{
    const QByteArray b(text);
    return storageDayTime(b.constData(), std::size_t(b.size()));
}

// The day and time the local date-time read from the text carries.
qint64 viaLocalDateTime(const char* text)
{
    const QDateTime dt = parseStorageDateTime(QString::fromUtf8(text));
    return dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay();
}

} // namespace

TEST(StorageDayTime, GivesWhatTheLocalDateTimeCarriesAndNothingForOtherTexts)
{
    for (const char* text : {"2026-03-10", "2026-03-10 00:00:00.000", "2026-03-10 13:45:07.5", "2026-03-10T13:45",
                             "2026-12-31 23:59:59.999", "1998-10-23 00:00:00.000", "2024-02-29 08:00:00.1239"}) {
        const auto v = dayTimeOf(text);
        ASSERT_TRUE(v.has_value()) << text;
        EXPECT_EQ(*v, viaLocalDateTime(text)) << text;
    }
    // Not the stored form (the compact day is read the long way), or no
    // date at all.
    for (const char* text : {"20260310", "2026-02-30", "2026-03-10 25:00", "2026-03-10 13:45:07.", "2026-03-10 13", "abc", "",
                             "2026-03-10 13:45x"})
        EXPECT_FALSE(dayTimeOf(text).has_value()) << text;
}

// A time the local zone skips is moved by the local date-time: the day of
// the change is left to it.
TEST(StorageDayTime, LeavesTheDayTheZoneChangesItsOffsetToTheLocalDateTime)
{
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "Europe/Bucharest");
    tzset();
    if (QTimeZone::systemTimeZone().id() != QByteArrayLiteral("Europe/Bucharest")) {
        qputenv("TZ", before);
        tzset();
        GTEST_SKIP() << "the zone is not taken from TZ here";
    }
    // 2031-03-30 03:00 goes to 04:00 in Bucharest.
    EXPECT_FALSE(dayTimeOf("2031-03-30 03:30:00.000").has_value());
    const auto next = dayTimeOf("2031-04-02 03:30:00.000");
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(*next, viaLocalDateTime("2031-04-02 03:30:00.000"));
    qputenv("TZ", before);
    tzset();
}
