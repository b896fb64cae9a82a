// The workbook writer, read back from the file: what each value becomes,
// and a failed write that leaves the older file alone.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <zip.h>

#include "platform/db/Money.h"
#include "platform/xlsx/XlsxWriter.h"

using namespace pv;

namespace {

QByteArray zipEntry(const QString& file, const char* entry)
{
    int err = 0;
    zip_t* z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, entry, 0)) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, int(n));
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

// A cell as the sheet stores it: its type attribute ("s" shared text, "b"
// Boolean, empty for a number), whether it has a style, and its value
// (the text for shared strings).
struct Cell {
    QString type;
    bool styled = false;
    QString value;
};

QHash<QString, Cell> readSheet(const QString& file)
{
    QStringList shared;
    QXmlStreamReader ss(zipEntry(file, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();
    QHash<QString, Cell> cells;
    QXmlStreamReader x(zipEntry(file, "xl/worksheets/sheet1.xml"));
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement())
            continue;
        if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value(QLatin1String("r")).toString();
            Cell c;
            c.type = x.attributes().value(QLatin1String("t")).toString();
            c.styled = x.attributes().hasAttribute(QLatin1String("s"));
            cells.insert(ref, c);
        } else if (x.name() == QLatin1String("v")) {
            Cell& c = cells[ref];
            c.value = x.readElementText();
            if (c.type == QLatin1String("s"))
                c.value = shared.value(c.value.toInt());
        }
    }
    return cells;
}

} // namespace

TEST(XlsxWriter, ValuesKeepTheirKindInTheSheet)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.xlsx"));
    xlsx::WriteTable(file, {QStringLiteral("Cod"), QStringLiteral("Suma"), QStringLiteral("Data")},
                     {
                         {42, QVariant::fromValue(Money::fromDouble(1234.5)), QDate(2024, 3, 1)},
                         {QStringLiteral("007"), std::nan(""), QDate()},
                         {true, std::numeric_limits<double>::infinity(), QDate(1850, 6, 2)},
                         {QVariant(), 2.25, QDateTime(QDate(2024, 3, 1), QTime(10, 30))},
                     });
    const QHash<QString, Cell> c = readSheet(file);
    ASSERT_FALSE(c.isEmpty()) << "the workbook could not be read back";

    EXPECT_EQ(c["A1"].type, QStringLiteral("s"));
    EXPECT_EQ(c["A1"].value, QStringLiteral("Cod"));
    EXPECT_TRUE(c["A1"].styled); // the bold titles

    EXPECT_EQ(c["A2"].type, QString());
    EXPECT_EQ(c["A2"].value, QStringLiteral("42"));
    EXPECT_EQ(c["B2"].value.toDouble(), 1234.5);
    // 1 March 2024 is day 45352 of the sheet's calendar.
    EXPECT_EQ(c["C2"].value.toDouble(), 45352.0);
    EXPECT_TRUE(c["C2"].styled);

    // Text stays text, even when it looks like a number.
    EXPECT_EQ(c["A3"].type, QStringLiteral("s"));
    EXPECT_EQ(c["A3"].value, QStringLiteral("007"));
    // Numbers the sheet cannot hold are text; an empty date is an empty cell.
    EXPECT_EQ(c["B3"].type, QStringLiteral("s"));
    EXPECT_FALSE(c.contains(QStringLiteral("C3")));
    EXPECT_EQ(c["B4"].type, QStringLiteral("s"));

    EXPECT_EQ(c["A4"].type, QStringLiteral("b"));
    EXPECT_EQ(c["A4"].value, QStringLiteral("1"));
    // Before the sheet's first day a date is kept as its text.
    EXPECT_EQ(c["C4"].type, QStringLiteral("s"));
    EXPECT_EQ(c["C4"].value, QStringLiteral("02/06/1850"));

    EXPECT_FALSE(c.contains(QStringLiteral("A5")));
    EXPECT_EQ(c["B5"].value.toDouble(), 2.25);
    EXPECT_DOUBLE_EQ(c["C5"].value.toDouble(), 45352.0 + 10.5 / 24);
}

TEST(XlsxWriter, AFailedWriteLeavesTheOlderFileAndNoPart)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.xlsx"));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older");
    }
    // A text longer than a cell can hold stops the write.
    const QString tooLong(40000, QLatin1Char('x'));
    EXPECT_THROW(xlsx::WriteTable(file, {QStringLiteral("Nume")}, {{QStringLiteral("ok")}, {tooLong}}),
                 std::runtime_error);
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("export.xlsx")});

    // A successful write replaces it.
    old.close();
    xlsx::WriteTable(file, {QStringLiteral("Nume")}, {{QStringLiteral("ok")}});
    EXPECT_EQ(readSheet(file).value(QStringLiteral("A2")).value, QStringLiteral("ok"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("export.xlsx")});
}
