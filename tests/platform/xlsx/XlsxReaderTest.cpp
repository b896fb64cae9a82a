// The workbook reader on files written by other programs: an .xlsx laid
// out part by part as spreadsheet programs write it, one written by our
// own writer (the library behaves as the common spreadsheet program does),
// a binary .xls, and files that are refused with the reason.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxWriter.h"
#include "tests/support/HandMadeXlsx.h"

using namespace pv;

// The sheet is built by hand so that it holds forms the reader must accept. cell(row, column)
// counts from zero, so A3 is cell(2, 0).
TEST(XlsxReaderTest, ReadsSharedRichAndInlineStringsNumbersBooleansAndFormulaResultsBySheetName)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("hand.xlsx"));
    // Cells with t="s" point into this table by position: 0 is "Nume", 1 is rich text whose two
    // runs join to "Ștefan ", 2 holds an escaped carriage return. The space after "fan" has to
    // survive, and the phonetic text in rPh must not be joined on.
    const QByteArray shared =
        "<si><t>Nume</t></si>"
        "<si><r><rPr><b/></rPr><t>Ște</t></r><r><t xml:space=\"preserve\">fan </t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>FONETIC</t></rPh></si>"
        "<si><t>rand_x000D_nou</t></si>";
    // Row 2 and cell B1 are left out on purpose, so the r attributes, not the order of the
    // elements, must place what follows. The last row has no number and comes after row 3, so it
    // lands at index 3 with its cells in columns 0 and 1.
    const QByteArray first =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>Inline</t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"s\" s=\"1\"><v>1</v></c><c r=\"B3\"><v>45731</v></c>"
        "<c r=\"C3\" t=\"b\"><v>1</v></c><c r=\"D3\" t=\"str\"><f>A3&amp;\"x\"</f><v>calculat</v></c>"
        "<c r=\"E3\" t=\"s\"><v>2</v></c><c r=\"F3\"/></row>"
        // cells without references follow one another
        "<row><c><v>-1.25</v></c><c t=\"s\"><v>0</v></c></row>";
    ASSERT_TRUE(test::writeHandMadeXlsx(file, {{QStringLiteral("Intai"), "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"},
                                               {QStringLiteral("_IMP_Decont"), first}},
                                        shared));

    const xlsx::Workbook wb = xlsx::Workbook::Open(file);
    EXPECT_EQ(wb.sheetNames(), (QStringList{QStringLiteral("Intai"), QStringLiteral("_IMP_Decont")}));
    // Asked for in lower case while the file says _IMP_Decont: the lookup by name ignores case.
    const xlsx::ReadSheet* s = wb.sheet(QStringLiteral("_imp_decont"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->cell(0, 0).toString(), QStringLiteral("Nume"));
    EXPECT_FALSE(s->cell(0, 1).isValid());
    EXPECT_EQ(s->cell(0, 2).toString(), QStringLiteral("Inline"));
    EXPECT_TRUE(s->rows[1].isEmpty()); // row 2 is not in the file
    EXPECT_EQ(s->cell(2, 0).toString(), QString::fromUtf8("Ștefan "));
    // A date comes back as a plain number that the caller converts: 45731 is 14 days after 45717,
    // which is 1 March 2025.
    EXPECT_EQ(xlsx::SerialToDateTime(s->cell(2, 1).toDouble()).date(), QDate(2025, 3, 15));
    EXPECT_EQ(s->cell(2, 2), QVariant(true));
    EXPECT_EQ(s->cell(2, 3).toString(), QStringLiteral("calculat"));
    EXPECT_EQ(s->cell(2, 4).toString(), QStringLiteral("rand\rnou"));
    EXPECT_EQ(s->rows[2].size(), 5); // the empty F3 adds nothing
    EXPECT_DOUBLE_EQ(s->cell(3, 0).toDouble(), -1.25);
    EXPECT_EQ(s->cell(3, 1).toString(), QStringLiteral("Nume"));
    // An unknown sheet name gives null instead of throwing, so callers must check the pointer.
    EXPECT_EQ(wb.sheet(QStringLiteral("Lipsa")), nullptr);
}

TEST(XlsxReaderTest, ReadsBackWhatTheWriterWroteDatesAsSerials)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("scris.xlsx"));
    xlsx::WriteWorkbook(file, {xlsx::Sheet{QStringLiteral("Rate"),
                                           {QStringLiteral("Nr"), QStringLiteral("Data"), QStringLiteral("Text")},
                                           {{1, QDate(2024, 2, 29), QString::fromUtf8("ăîșț")},
                                            {2.5, QDateTime(QDate(1900, 2, 28), QTime(12, 0)), QVariant()}}}});
    const xlsx::Workbook wb = xlsx::Workbook::Open(file);
    const xlsx::ReadSheet* s = wb.sheet(QStringLiteral("Rate"));
    ASSERT_NE(s, nullptr);
    // The titles take row 0, so the two data rows are rows 1 and 2.
    ASSERT_EQ(s->rows.size(), 3);
    EXPECT_EQ(s->cell(0, 1).toString(), QStringLiteral("Data"));
    EXPECT_EQ(xlsx::SerialToDateTime(s->cell(1, 1).toDouble()), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    EXPECT_EQ(s->cell(1, 2).toString(), QString::fromUtf8("ăîșț"));
    EXPECT_DOUBLE_EQ(s->cell(2, 0).toDouble(), 2.5);
    // 1 January 1900 is day 1, so 28 February is 31 + 28 = 59, and noon adds a half. Counting days
    // from 30 December 1899, which is right from March 1900 on, would give 60.5.
    EXPECT_DOUBLE_EQ(s->cell(2, 1).toDouble(), 59.5); // before the 1900 leap-year error
    // The empty third value leaves no cell behind, so the row ends after two.
    EXPECT_EQ(s->rows[2].size(), 2);
}

TEST(XlsxReaderTest, ReadsABinaryXlsWorkbook)
{
    // The folder macro has to be a string literal, because it is joined to the file name at
    // compile time.
    const xlsx::Workbook wb = xlsx::Workbook::Open(QStringLiteral(PV_XLSX_TEST_FILES "/two-sheets.xls"));
    EXPECT_EQ(wb.sheetNames(), (QStringList{QStringLiteral("Foaie"), QStringLiteral("Rate")}));
    const xlsx::ReadSheet* s = wb.sheet(QStringLiteral("Foaie"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->cell(1, 0).toString(), QString::fromUtf8("Ștefan Țară"));
    EXPECT_DOUBLE_EQ(s->cell(1, 1).toDouble(), 12.5);
    EXPECT_EQ(xlsx::SerialToDateTime(s->cell(1, 2).toDouble()).date(), QDate(2025, 3, 15));
    EXPECT_DOUBLE_EQ(s->cell(2, 1).toDouble(), 3);
    EXPECT_FALSE(s->cell(2, 2).isValid());
    EXPECT_EQ(wb.sheet(QStringLiteral("Rate"))->cell(3, 1).toString(), QStringLiteral("departe"));
}

TEST(XlsxReaderTest, RefusesWhatIsNoWorkbookNamingTheFile)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("rate.xlsx"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Nr;Capital\n1;100\n");
    // Closed here so that the text is on disk before the reader opens the file.
    f.close();
    const QString zipOnly = dir.filePath(QStringLiteral("arhiva.xlsx"));
    ASSERT_TRUE(test::writeZipParts(zipOnly, {{QStringLiteral("a.txt"), "x"}}));
    const QString badXml = dir.filePath(QStringLiteral("rupt.xlsx"));
    // The c element is still open when the row ends, so the sheet's XML is not well formed.
    ASSERT_TRUE(test::writeHandMadeXlsx(badXml, {{QStringLiteral("S"), "<row><c><v>1</v></row>"}}));
    const QString badString = dir.filePath(QStringLiteral("text.xlsx"));
    // Index 7 points past a table that holds a single string.
    ASSERT_TRUE(test::writeHandMadeXlsx(badString, {{QStringLiteral("S"), "<row><c t=\"s\"><v>7</v></c></row>"}},
                                        "<si><t>unu</t></si>"));
    // The last path is never created, so a missing file must be refused in the same way as a
    // damaged one.
    for (const QString& file : {text, zipOnly, badXml, badString, dir.filePath(QStringLiteral("lipsa.xlsx"))}) {
        SCOPED_TRACE(file.toStdString());
        try {
            xlsx::Workbook::Open(file);
            // Reached only when Open returns without throwing, which is the failure here.
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(file)) << e.what();
        }
    }
}
