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

// Empty when either part is not well-formed XML: a reader would refuse the file.
QHash<QString, Cell> readSheet(const QString& file)
{
    QStringList shared;
    QXmlStreamReader ss(zipEntry(file, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            shared << ss.readElementText();
    if (ss.hasError())
        return {};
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
    if (x.hasError())
        return {};
    return cells;
}

QString u16(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// An expected cell text in which each '#' stands for U+FFFD.
QString marked(const char* s)
{
    return QString::fromUtf8(s).replace(QLatin1Char('#'), QChar::ReplacementCharacter);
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
    // A sheet name the format does not allow stops the write, after a first sheet went well.
    EXPECT_THROW(xlsx::WriteWorkbook(file, {xlsx::Sheet{QStringLiteral("Bun"), {QStringLiteral("Nume")}, {{1}}},
                                            xlsx::Sheet{QStringLiteral("Rau[1]"), {QStringLiteral("Nume")}, {{2}}}}),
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

TEST(XlsxWriter, WhatACellCannotHoldIsChangedVisiblyAndTheRestIsKept)
{
    // A text that reaches the limit with a pair: the pair is not cut in half.
    const QString longPairs = QString(32765, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    const QString longText(40000, QLatin1Char('x'));
    const qint64 big = (qint64(1) << 53) + 1;
    const struct {
        QVariant in;
        QString type; // "s" text, "" number
        QString value;
    } cases[] = {
        {u16(u"a\uFFFEb\uFFFFc"), "s", marked("a#b#c")},
        {u16(u"x\u0001y\u001Fz\tw\n"), "s", marked("x#y#z\tw\n")},
        {QString(QStringLiteral("before") + QChar(0) + QStringLiteral("after")), "s", marked("before#after")},
        {QString(QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" high, lone ") + QChar(0xDC00)
                 + QStringLiteral(" low")),
         "s", marked("lone # high, lone # low")},
        {QString::fromUtf8("ș \xF0\x9F\x98\x80"), "s", QString::fromUtf8("ș \xF0\x9F\x98\x80")}, // kept
        {longText, "s", QString(32766, QLatin1Char('x')) + QChar(0x2026)},
        {longPairs, "s", longPairs.left(32765) + QChar(0x2026)},
        {QString(32767, QLatin1Char('z')), "s", QString(32767, QLatin1Char('z'))}, // exactly full: kept
        {QVariant(qint64(1) << 53), "", "9007199254740992"},
        {QVariant(big), "s", "9007199254740993"},
        {QVariant(-big), "s", "-9007199254740993"},
        {QVariant(quint64(18446744073709551615ULL)), "s", "18446744073709551615"},
        {QVariant::fromValue(Money::fromRaw(999999999999999)), "", "99999999999.9999"},
        {QVariant::fromValue(Money::fromRaw(9223372036854775807LL)), "s", "922337203685477.5807"},
        {QDate(9999, 12, 31), "", "2958465"},
        {QDate(10000, 1, 1), "s", "01/01/10000"},
        {QDateTime(QDate(10000, 1, 1), QTime(8, 0)), "s", "01/01/10000 08:00:00"},
    };
    QList<QVariantList> rows;
    for (const auto& c : cases)
        rows.append({c.in, QStringLiteral("next")});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.xlsx"));
    // The titles go through the same path as the values.
    ASSERT_NO_THROW(xlsx::WriteTable(file, {u16(u"T\uFFFF"), QStringLiteral("Alta")}, rows));
    const QHash<QString, Cell> c = readSheet(file);
    ASSERT_FALSE(c.isEmpty()) << "the workbook could not be read back";
    EXPECT_EQ(c["A1"].value, marked("T#"));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString row = QString::number(i + 2);
        SCOPED_TRACE(row.toStdString());
        EXPECT_EQ(c["A" + row].type, cases[i].type);
        if (cases[i].type.isEmpty() && cases[i].in.metaType() == QMetaType::fromType<Money>())
            // An amount as a number: 16 significant digits that round back to it.
            EXPECT_EQ(Money::fromDouble(c["A" + row].value.toDouble()), cases[i].in.value<Money>());
        else
            EXPECT_EQ(c["A" + row].value, cases[i].value);
        EXPECT_EQ(c["B" + row].value, QStringLiteral("next")); // the rest of the row is there
    }
}
