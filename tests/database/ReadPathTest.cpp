// The shortcuts of the read path give exactly what the general conversions
// give: amounts from doubles, and local date-times from storage text, also
// across daylight-saving changes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include "platform/db/DbTypes.h"
#include "platform/db/Money.h"

using pv::Money;

namespace {

// The general route: the shortest decimal text of the double.
Money viaText(double v)
{
    // The parsed result is dereferenced unchecked, so pass only doubles whose text parses. Tiny
    // values bring exponents: 1e-9 becomes "1e-09".
    return *Money::parse(QString::number(v, 'g', QLocale::FloatingPointShortest));
}

TEST(ReadPathTest, AmountsFromDoublesMatchTheirShortestText)
{
    // Several values end in a 5 at the fifth decimal, where rounding to four is decided: the text
    // of 1.00005 is an exact tie, the double only lies near it.
    const double fixed[] = {0.0, -0.0, 0.1, 0.2, 0.1 + 0.2, 1.00005, -1.00005, 2.675, 0.00005, -0.00005,
                            123456789.1235, 999999999.9999, -999999999.9999, 1e-9, 12345.678951, 99999999999.5};
    for (double v : fixed)
        EXPECT_EQ(Money::fromDouble(v).raw(), viaText(v).raw()) << v;
    auto* rng = QRandomGenerator::global();
    for (int i = 0; i < 200000; ++i) {
        // Amounts with four decimals as stored, and arbitrary doubles.
        const qint64 raw = qint64(rng->bounded(Q_INT64_C(20000000000000))) - Q_INT64_C(10000000000000);
        // raw counts ten-thousandths, so 12345 is 1.2345. Its size stays within 10^13, below 2^53,
        // so the conversion to double is exact before the division.
        const double stored = double(raw) / 10000.0;
        ASSERT_EQ(Money::fromDouble(stored).raw(), raw) << stored;
        const double any = (rng->generateDouble() - 0.5) * 2e9;
        ASSERT_EQ(Money::fromDouble(any).raw(), viaText(any).raw()) << any;
    }
}

void compareDateTimes()
{
    const QDate first(2024, 1, 1);
    // 7 shares no factor with 1440, so the times tried shift from day to day over the 732 days.
    // Minute 1442 is day 1, minute 2: 2024-01-02 00:02:13.250.
    for (qint64 minute = 0; minute < 2 * 366 * 24 * 60; minute += 7) {
        const QDateTime ref(first.addDays(minute / 1440), QTime(0, 0).addSecs(int(minute % 1440) * 60 + 13).addMSecs(250));
        const QString text = QStringLiteral("%1 %2").arg(ref.date().toString(Qt::ISODate), ref.time().toString(QStringLiteral("HH:mm:ss.zzz")));
        const QDateTime got = pv::db::parseStorageDateTime(text);
        ASSERT_EQ(got, QDateTime(ref.date(), ref.time())) << text.toStdString();
        // QDateTime equality compares instants, so the clock reading and the time spec are checked
        // separately.
        ASSERT_EQ(got.time(), QDateTime(ref.date(), ref.time()).time()) << text.toStdString();
        ASSERT_EQ(got.timeSpec(), Qt::LocalTime);
    }
}

TEST(ReadPathTest, DateTimesMatchTheLocalZone)
{
    compareDateTimes();
    // The child runs this same test; without this return it would start a child of its own, and so
    // on.
    if (qEnvironmentVariableIsSet("PV_DST_CHILD"))
        return;
    // Again in a zone with daylight saving, in a process of its own.
    if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Bucharest")))
        GTEST_SKIP() << "no zone data for Europe/Bucharest";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Bucharest"));
    env.insert(QStringLiteral("PV_DST_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The filter repeats this test's name and must change with it. A filter that matches nothing
    // can still exit with 0, hence the later search for one passed test.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ReadPathTest.DateTimesMatchTheLocalZone")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

} // namespace

namespace {

TEST(ReadPathTest, AmountTextsAsTheServerGivesThem)
{
    const char* texts[] = {"0", "-0", "0.0000", "12", "-12.5", "123456789.1235", "-999999999.9999", "0.00005",
                           "1.23456", "12345678901234.5", "123456789012345", "1e3", " 7.5", "7.", ".5", "-", "", "1,5"};
    for (const char* t : texts) {
        const QString text = QString::fromLatin1(t);
        const QVariant got = pv::db::convertValue(text, pv::db::FieldType::Money);
        const auto expected = Money::parse(text);
        // Money::parse decides which texts are amounts; one it rejects must convert to a null
        // variant. Asserting this first means the raw values are compared only when both sides
        // hold an amount.
        ASSERT_EQ(got.isNull(), !expected.has_value()) << t;
        if (expected)
            EXPECT_EQ(got.value<Money>().raw(), expected->raw()) << t;
    }
}

} // namespace
