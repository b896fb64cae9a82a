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

#include "platform/db/Money.h"
#include "platform/xlsx/XlsxWriter.h"
#include "tests/support/XlsxReadBack.h"

using namespace pv;

namespace {

using Cell = test::XlsxCell;

// Empty when any part is not well-formed XML: a reader would refuse the file.
QHash<QString, Cell> readSheet(const QString& file)
{
    const test::XlsxSheet sheet = test::readXlsx(file);
    return sheet.ok ? sheet.cells : QHash<QString, Cell>();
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

TEST(XlsxWriter, PlacedCellsKeepTheirLookMergesAndWidths)
{
    xlsx::Sheet s;
    xlsx::CellFormat title;
    title.bold = true;
    title.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    title.background = QColor(0x87, 0xCE, 0xEB);
    xlsx::CellFormat boxed;
    boxed.border = true;
    boxed.background = QColor(0xFF, 0xFF, 0xE1);
    const int t = s.addFormat(title);
    const int b = s.addFormat(boxed);
    EXPECT_EQ(s.addFormat(boxed), b); // an equal look is one format
    s.merges = {{{0, 0, 0, 2}, QStringLiteral("Balanta"), t}, {{1, 1, 1, 1}, QStringLiteral("single"), t}};
    s.cells = {{2, 0, QDate(2024, 3, 1), b}, {2, 1, 12.5, b}, {2, 2, QVariant(), b}};
    s.columnWidths = {20, 0, 8.5};
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("placed.xlsx"));
    xlsx::WriteWorkbook(file, {s});
    const test::XlsxSheet r = test::readXlsx(file);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.merges, QStringList{QStringLiteral("A1:C1")}); // a single cell is not merged
    EXPECT_EQ(r.cells["A1"].value, QStringLiteral("Balanta"));
    EXPECT_TRUE(r.cells["A1"].bold);
    EXPECT_EQ(r.cells["A1"].align, QStringLiteral("center"));
    EXPECT_EQ(r.cells["A1"].fill, QStringLiteral("87CEEB"));
    EXPECT_EQ(r.cells["B2"].value, QStringLiteral("single"));
    // A date keeps the cell's look and still reads as a date.
    EXPECT_EQ(r.cells["A3"].value.toDouble(), 45352.0);
    EXPECT_EQ(r.cells["A3"].numberFormat, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(r.cells["A3"].fill, QStringLiteral("FFFFE1"));
    EXPECT_TRUE(r.cells["A3"].border);
    EXPECT_EQ(r.cells["B3"].value.toDouble(), 12.5);
    // An empty cell with a look is there, coloured and boxed.
    ASSERT_TRUE(r.cells.contains(QStringLiteral("C3")));
    EXPECT_TRUE(r.cells["C3"].border);
    EXPECT_EQ(r.cells["C3"].fill, QStringLiteral("FFFFE1"));
    EXPECT_GT(r.widths.value(1), 19.0);
    EXPECT_FALSE(r.widths.contains(2));
    EXPECT_GT(r.widths.value(3), 8.0);
}

TEST(XlsxWriter, AFileThatCannotBeMadeSaysWhy)
{
    QTemporaryDir dir;
    try {
        xlsx::WriteTable(dir.filePath(QStringLiteral("no/such/folder/x.xlsx")), {QStringLiteral("A")}, {{1}});
        ADD_FAILURE() << "a workbook was reported written in a folder that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromLocal8Bit(e.what()).contains(QStringLiteral("No such file or directory")))
            << e.what();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
