/*
 * Tests how report XML becomes a ReportDefinition and how a report name becomes a file path.
 * Malformed reports are listed in a table, and one parameterized test checks for each that the
 * error names the file, the line and the cause. A valid report is then compared field by field,
 * and loadReport is tried on a missing and on a broken file. The last test checks that
 * reportFileInFolder returns only paths below the reports folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/report/ReportDefinition.h"

using namespace pv::report;

namespace {

// One broken report and the error expected for it. label becomes part of the test's name, so it
// must be unique and made of letters and digits; line counts from 1; what is a piece of the
// message, not all of it.
struct ParseCase {
    const char* label;
    const char* xml;
    int line;
    const char* what;
};

const ParseCase parseCases[] = {
    {"NotXml", "<report>\n<summary height=\"5\">\n</report>", 3, "XML invalid"},
    {"WrongRoot", "<raport/>", 1, "se astepta elementul <report>"},
    {"Empty", "", 1, "XML invalid"},
    {"UnknownElement", "<report>\n<dataset name=\"a\">select 1</dataset>\n<titlu/>\n</report>", 3,
     "element necunoscut <titlu>"},
    {"DetailWithoutDataset", "<report>\n<dataset name=\"a\">select 1</dataset>\n\n<detail dataset=\"b\" height=\"5\"/>\n</report>", 4,
     "setul de date \"b\" nu este declarat"},
    {"DatasetWithoutSql", "<report>\n<dataset name=\"a\">  </dataset>\n</report>", 2, "setul de date \"a\" nu are SQL"},
    {"DuplicateDataset", "<report>\n<dataset name=\"a\">select 1</dataset>\n<dataset name=\"A\">select 2</dataset>\n</report>", 3,
     "declarat de doua ori"},
    {"BadNumber", "<report>\n<summary height=\"5\">\n<text x=\"abc\" width=\"5\" height=\"5\">x</text>\n</summary>\n</report>", 3,
     "atributul \"x\" al elementului <text> nu este un numar valid: \"abc\""},
    {"FieldWithoutSource", "<report>\n<summary height=\"5\">\n<field width=\"5\" height=\"5\"/>\n</summary>\n</report>", 3,
     "nu are atributul \"source\""},
    {"UnknownFormat", "<report>\n<summary height=\"5\">\n<field source=\"a.X\" format=\"euro\" width=\"5\" height=\"5\"/>\n</summary>\n</report>", 3,
     "format necunoscut: \"euro\""},
    {"UndeclaredParameterField", "<report>\n<summary height=\"5\">\n<field source=\"@IdSpatiu\" width=\"5\" height=\"5\"/>\n</summary>\n</report>", 3,
     "parametrul \"@IdSpatiu\" nu este declarat"},
    {"BadParameterType", "<report>\n<parameter name=\"@IdSpatiu\" type=\"float\"/>\n</report>", 2, "tip de parametru necunoscut"},
    {"BadDefault", "<report>\n<parameter name=\"De\" type=\"date\" default=\"31/02/2024\"/>\n</report>", 2,
     "nu este o data"},
    {"TwoSummaries", "<report>\n<summary height=\"5\"/>\n<summary height=\"5\"/>\n</report>", 3, "apare de doua ori"},
    {"ZeroSizeText", "<report>\n<summary height=\"5\">\n<text width=\"0\" height=\"5\">x</text>\n</summary>\n</report>", 3,
     "latime si inaltime pozitive"},
    {"NoRoomOnPage", "<report page-height=\"50\" margin=\"10\">\n<page-header height=\"20\"/>\n<page-footer height=\"15\"/>\n</report>", 4,
     "nu lasa loc pe pagina"},
};

// Carries no state of its own; the class exists to give the suite its parameter type.
class ReportParseError : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ReportParseError, NamesFileLineAndWhat) {
    const ParseCase& c = GetParam();
    try {
        parseReport(QByteArray(c.xml), QStringLiteral("Rapoarte/Proba.rpt"));
        FAIL() << "no error for " << c.label;
    } catch (const ReportError& e) {
        // The path given to parseReport appears in the message unchanged. Checking it as a prefix
        // fixes the order: file, line, then cause.
        const QString expected = QStringLiteral("Fisierul raport Rapoarte/Proba.rpt, linia %1: ").arg(c.line);
        EXPECT_TRUE(e.message().startsWith(expected)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.what))) << e.message().toStdString();
    }
}

// Without this name function the cases would be numbered; with it a failure shows its label, as in
// NamesFileLineAndWhat/BadNumber.
INSTANTIATE_TEST_SUITE_P(Cases, ReportParseError, ::testing::ValuesIn(parseCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The report uses the less obvious spellings on purpose of the checks below: a parameter with @, a
// dataset referred to in another letter case, and a bare < in the SQL, which XML allows only
// inside CDATA.
TEST(ReportParse, ReadsBandsParametersAndPage) {
    const auto def = parseReport(R"(<report name="Spatii" page="A4" orientation="landscape" margin="12" font-size="8">
  <parameter name="@IdSpatiu" type="integer" default="7"/>
  <parameter name="DeLa" type="date" default="01/02/2024"/>
  <dataset name="Spatii"><![CDATA[select * from Spatii where IdSpatiu > :IdSpatiu and a < b]]></dataset>
  <page-header height="10"><text x="1" y="2" width="50" height="5" bold="true">Titlu</text><line x="0" y="9" x2="100" y2="9"/></page-header>
  <detail dataset="spatii" height="6">
    <group field="Categorie"><group-header height="7"/><group-footer height="8"/></group>
    <field x="0" width="30" height="5" source="Suma" format="money2"/>
  </detail>
  <page-footer height="6"><frame x="0" y="0" width="20" height="5"/></page-footer>
</report>)",
                                 QStringLiteral("x.rpt"));
    EXPECT_EQ(def.name, QStringLiteral("Spatii"));
    // Landscape swaps the A4 sides, so the width is 297. The tolerance leaves room for a paper
    // size that is not held in whole millimetres.
    EXPECT_NEAR(def.pageWidth, 297, 0.5);
    EXPECT_NEAR(def.pageHeight, 210, 0.5);
    EXPECT_EQ(def.marginLeft, 12);
    ASSERT_EQ(def.parameters.size(), 2);
    // The leading @ is dropped from the stored name, which then matches :IdSpatiu in the SQL.
    EXPECT_EQ(def.parameters[0].name, QStringLiteral("IdSpatiu"));
    EXPECT_EQ(def.parameters[0].defaultValue.toLongLong(), 7);
    // The default is already a date after parsing, read day first: 01/02/2024 is 1 February.
    EXPECT_EQ(def.parameters[1].defaultValue.toDate(), QDate(2024, 2, 1));
    ASSERT_EQ(def.datasets.size(), 1);
    // Parameters stay in the SQL as written; parsing puts no values in.
    EXPECT_EQ(def.datasets[0].sql, QStringLiteral("select * from Spatii where IdSpatiu > :IdSpatiu and a < b"));
    ASSERT_EQ(def.details.size(), 1);
    EXPECT_EQ(def.details[0].groups.size(), 1);
    EXPECT_EQ(def.details[0].groups[0].footer.height, 8);
    EXPECT_EQ(def.details[0].band.items[0].align, int(Qt::AlignRight)); // amounts align right by default
    EXPECT_EQ(def.pageHeader.items.size(), 2);
    EXPECT_EQ(def.pageHeader.items[1].kind, ItemKind::Line);
    // A line is given by its end points but stored with a width: from x 0 to x2 100 gives 100.
    EXPECT_EQ(def.pageHeader.items[1].width, 100);
    EXPECT_TRUE(def.pageHeader.items[0].bold);
}

// Uses one path twice, first with no file there and then with a broken one, so the two kinds of
// error can be told apart.
TEST(ReportParse, LoadsFromFolderAndNamesMissingFile) {
    QTemporaryDir dir;
    const QString path = reportFilePath(dir.path(), QStringLiteral("Spatii"));
    // The caller gives only the report's name; the .rpt ending is added.
    EXPECT_EQ(path, QDir(dir.path()).filePath(QStringLiteral("Spatii.rpt")));
    try {
        loadReport(path);
        FAIL();
    } catch (const ReportError& e) {
        // A missing file is reported with the platform's own separators, while the parse error
        // further down keeps the path as passed in.
        EXPECT_EQ(e.message(), QStringLiteral("Nu exista fisierul raport: ") + QDir::toNativeSeparators(path));
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<report>\n<summary height=\"4\">\n<bad/>\n</summary>\n</report>\n");
    // Closing flushes the text to disk; loadReport opens the file by itself and could otherwise
    // find it empty.
    f.close();
    try {
        loadReport(path);
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Fisierul raport %1, linia 3: ").arg(path))) << e.message().toStdString();
    }
}

} // namespace

// Report names come from settings, the database and screens: whatever they
// say, the file is one of the reports folder.
TEST(ReportParse, AReportFileStaysInsideTheReportsFolder) {
    QTemporaryDir program;
    const QString folder = QDir(program.path()).filePath(QStringLiteral("Rapoarte"));
    // Creates the reports folder together with a subfolder, one level below the temporary folder,
    // so a step up with .. leads to a real place outside it.
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("Vanzari"))));
    const QString inside = QDir::cleanPath(folder);
    // What counts is where the path ends up, not whether it contains dots: Vanzari/../Factura.rpt
    // goes down and up again and stays inside, and Factura..rpt is an ordinary file name.
    // Vanzari/../../x.rpt goes one down and two up and is refused. Backslashes, drive letters and
    // absolute paths are refused as well.
    const struct {
        const char* name;
        const char* path; // nullptr: refused
    } cases[] = {
        {"Factura.rpt", "/Factura.rpt"},
        {"Vanzari/Factura.rpt", "/Vanzari/Factura.rpt"},
        {"Vanzari/../Factura.rpt", "/Factura.rpt"},
        {"Factura..rpt", "/Factura..rpt"},
        {"../Factura.rpt", nullptr},
        {"../../../etc/passwd", nullptr},
        {"Vanzari/../../x.rpt", nullptr},
        {"..\\..\\x.rpt", nullptr},
        {"/etc/passwd", nullptr},
        {"\\\\server\\share\\x.rpt", nullptr},
        {"C:\\x.rpt", nullptr},
        {"..", nullptr},
        {"", nullptr},
        // A client's suffix appended to the invoice's report name.
        {"TFBOFacturaIesireAlte/../../../secret.rpt", nullptr},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (c.path) {
            // None of these files is created, so the answer depends on the path alone and not on a
            // file being there.
            EXPECT_EQ(reportFileInFolder(folder, name), inside + QLatin1String(c.path)) << c.name;
            continue;
        }
        try {
            const QString path = reportFileInFolder(folder, name);
            ADD_FAILURE() << c.name << " gave " << path.toStdString();
        } catch (const ReportError& e) {
            // The message quotes the name as it was given, not the path it would have led to.
            EXPECT_EQ(e.message(), QStringLiteral("Fisierul raport \"%1\" nu este in folderul de rapoarte!").arg(name));
        }
    }
}
