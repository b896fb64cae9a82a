/*
 * Follows a report from its XML through the SQL to pages and PDF. The fixture creates and fills
 * two tables and parses locationsReport; runReport then binds the parameters, reads the datasets
 * over the test connection and returns a ReportLayout, which the tests read back as texts or hand
 * to writePdf. The error tests edit a copy of the XML before parsing, so the shared constant stays
 * unchanged. The last two tests build a one-page ReportLayout by hand and need no database: they
 * cover a PDF that cannot be written and a printer that does not exist.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/report/ReportOutput.h"
#include "tests/support/TestDatabase.h"

using namespace pv::report;
using pv::Money;

namespace {

// IdFirma is declared with a leading @ but bound in the SQL as :IdFirma. It has no default, so a
// run without it fails, while DeLa falls back to 01/01/2024. Both datasets use IdFirma: Spatii
// feeds the detail rows, Firma only the name in the report header. Band heights, formats and the
// sum are tied to the texts and page count expected below.
const char* locationsReport = R"(<report name="Spatii" margin="10">
  <parameter name="@IdFirma" type="integer"/>
  <parameter name="DeLa" type="date" default="01/01/2024"/>
  <dataset name="Spatii"><![CDATA[
    select IdSpatiu, Denumire, DataInfiintare, Chirie
    from RptSpatii
    where IdFirma = :IdFirma and DataInfiintare >= :DeLa
    order by IdSpatiu
  ]]></dataset>
  <dataset name="Firma"><![CDATA[select Nume from RptFirme where IdFirma = :IdFirma]]></dataset>
  <report-header height="12"><field width="120" height="8" font-size="12" bold="true" source="Firma.Nume"/></report-header>
  <page-header height="8">
    <text width="40" height="6">Denumire</text><text x="60" width="40" height="6">Data</text>
    <line x="0" y="7" x2="190" y2="7"/>
  </page-header>
  <detail dataset="Spatii" height="6">
    <field width="60" height="5" source="Denumire"/>
    <field x="60" width="30" height="5" source="DataInfiintare" format="date"/>
    <field x="100" width="40" height="5" source="Chirie" format="money2" grouped="true"/>
  </detail>
  <summary height="8"><frame width="190" height="7"/><field x="100" width="40" height="5" source="Chirie" aggregate="sum" format="money2" grouped="true"/></summary>
  <page-footer height="6"><text x="150" width="40" height="5" align="right">Pagina {page} din {pages}</text></page-footer>
</report>)";

// SetUp runs anew for each test and creates the tables without dropping them first, so it relies
// on DbTest for a database that does not hold them yet.
class ReportDbTest : public pv::test::DbTest {
protected:
    void SetUp() override {
        // connection() is inherited, so the base set-up has to be finished before the tables are
        // created.
        DbTest::SetUp();
        auto& con = connection();
        con.executeDirect(QStringLiteral("create table RptFirme (IdFirma integer primary key, Nume varchar(60))"));
        // Four decimals in Chirie keep the whole Money value, so rounding to two happens in the
        // report's formatting and not in storage.
        con.executeDirect(QStringLiteral(
            "create table RptSpatii (IdSpatiu integer primary key, IdFirma integer, Denumire varchar(60), "
            "DataInfiintare date, Chirie numeric(18,4))"));
        con.execute(QStringLiteral("insert into RptFirme values (1, 'Firma Demo SRL'), (2, 'Alta SA')"));
        // Row i is dated i - 1 days after 31/12/2023 and costs i x 1234.5675. Row 1 falls one day
        // before DeLa's default, row 2 exactly on it, row 59 on 27/02/2024; row 60 belongs to firm
        // 2. Each end of the expected range thus has a neighbour that must be left out.
        for (int i = 1; i <= 60; ++i)
            con.execute(QStringLiteral("insert into RptSpatii values (:Id, :Firma, :Den, :Data, :Chirie)"),
                        pv::db::params({{QStringLiteral("Id"), i},
                                        {QStringLiteral("Firma"), i == 60 ? 2 : 1},
                                        {QStringLiteral("Den"), QStringLiteral("Spatiul %1").arg(i)},
                                        {QStringLiteral("Data"), QDate(2023, 12, 31).addDays(i - 1)},
                                        {QStringLiteral("Chirie"), QVariant::fromValue(Money::fromRaw(12345675 * i))}}));
    }
    // Parses the constant afresh on each call; the XML is passed in directly, so no file has to
    // exist under this path.
    ReportDefinition def() { return parseReport(locationsReport, QStringLiteral("Rapoarte/Spatii.rpt")); }
};

// Works on the texts of all pages joined in order. QStringList::contains compares whole entries,
// so "Spatiul 1" is not matched by "Spatiul 10".
TEST_P(ReportDbTest, ParametersReachTheSqlAndValuesAreFormatted) {
    // The key carries the @ here and goes without it in the second run below; both spellings must
    // reach the same parameter.
    const ReportLayout layout = runReport(def(), {{QStringLiteral("@IdFirma"), 1}}, connection());
    QStringList all;
    for (const auto& p : layout.pages)
        all += p.texts();
    // DeLa (default 01/01/2024) drops the first location, IdFirma the last.
    EXPECT_FALSE(all.contains(QStringLiteral("Spatiul 1")));
    EXPECT_TRUE(all.contains(QStringLiteral("Spatiul 2")));
    EXPECT_TRUE(all.contains(QStringLiteral("Spatiul 59")));
    EXPECT_FALSE(all.contains(QStringLiteral("Spatiul 60")));
    // The report header is laid out before the page header, so the first text comes from the Firma
    // dataset, not from the rows.
    EXPECT_EQ(all.first(), QStringLiteral("Firma Demo SRL"));
    // This is the date of row 2: the lower bound is inclusive, and dates print day first.
    EXPECT_TRUE(all.contains(QStringLiteral("01/01/2024")));
    EXPECT_TRUE(all.contains(QStringLiteral("2 469.14"))); // 1234.5675 x 2 = 2469.135
    // Sum of 2..59 x 1234.5675 = 1769 x 1234.5675 = 2183949.9075
    EXPECT_TRUE(all.contains(QStringLiteral("2 183 949.91"))) << all.join(QLatin1Char('|')).toStdString();
    // 58 rows of 6 mm: 42 fit on the first page beside its headers.
    ASSERT_EQ(layout.pages.size(), 2);
    // The page total is known only once all rows are placed, so this text proves that {pages} is
    // filled in as well as {page}.
    EXPECT_TRUE(layout.pages[1].texts().contains(QStringLiteral("Pagina 2 din 2")));

    // A value given by the caller overrides the default.
    const ReportLayout later = runReport(def(), {{QStringLiteral("IdFirma"), 1}, {QStringLiteral("DeLa"), QStringLiteral("26/02/2024")}},
                                         connection());
    // 26/02/2024 is 57 days after 31/12/2023, so row 58 (i - 1 = 57) is the first one kept. The
    // date is given as text and must be read day first.
    QStringList texts;
    for (const auto& p : later.pages)
        texts += p.texts();
    EXPECT_FALSE(texts.contains(QStringLiteral("Spatiul 57")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Spatiul 58")));
}

// Reads the written file back as raw bytes and looks for PDF markers instead of rendering it.
TEST_P(ReportDbTest, WritesASearchablePdf) {
    const ReportLayout layout = runReport(def(), {{QStringLiteral("IdFirma"), 1}}, connection());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Spatii.pdf"));
    writePdf(layout, path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The end marker shows the document was written to its end; trimming allows for a line break
    // after it.
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // One page object per page, and the text kept as text: an embedded font
    // with its Unicode map, not a picture of letters.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page/") + pdf.count("/Type /Page "), 2);
    EXPECT_TRUE(pdf.contains("/ToUnicode"));
    EXPECT_TRUE(pdf.contains("/FontFile"));
    EXPECT_FALSE(pdf.contains("/Subtype /Image"));
    // Comparing the whole list also catches a second file left beside the PDF.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Spatii.pdf")});
}

TEST_P(ReportDbTest, FailingSqlNamesReportAndServerText) {
    QByteArray xml(locationsReport);
    // Only the detail dataset loses its table. Firma can still be read, so the error has to name
    // Spatii.
    xml.replace("from RptSpatii", "from RptLipsa");
    const auto bad = parseReport(xml, QStringLiteral("Spatii.rpt"));
    // Querying the missing table directly first proves that this server raises a DbError with a
    // text. Wording and letter case differ between servers, so the report's message is checked
    // only for the table name, ignoring case.
    QString serverText;
    try {
        connection().select(QStringLiteral("select * from RptLipsa"));
    } catch (const pv::db::DbError& e) {
        serverText = e.message();
    }
    ASSERT_FALSE(serverText.isEmpty());
    try {
        runReport(bad, {{QStringLiteral("IdFirma"), 1}}, connection());
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Raportul Spatii, setul de date Spatii: "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("RptLipsa"), Qt::CaseInsensitive)) << e.message().toStdString();
    }
}

// Covers a missing value, a value of the wrong type and an SQL parameter without a declaration.
// The messages show @IdFirma as the report declares it, even where the caller's key has no @.
TEST_P(ReportDbTest, ParameterErrorsNameTheReport) {
    struct Case { QHash<QString, QVariant> params; const char* sqlFrom; const char* sqlTo; const char* message; };
    const Case cases[] = {
        {{}, "", "", "Raportul Spatii: parametrul @IdFirma nu are valoare"},
        {{{QStringLiteral("IdFirma"), QStringLiteral("unu")}}, "", "", "Raportul Spatii: valoarea \"unu\" nu se potriveste parametrului @IdFirma (integer)"},
        {{{QStringLiteral("IdFirma"), 1}}, ":DeLa", ":Pana", "Raportul Spatii, setul de date Spatii: parametrul :Pana nu este declarat in raport"},
    };
    for (const auto& c : cases) {
        QByteArray xml(locationsReport);
        // Replacing ":DeLa" with its colon touches only the SQL. The declaration name="DeLa"
        // stays, which leaves :Pana without one.
        if (*c.sqlFrom)
            xml.replace(c.sqlFrom, c.sqlTo);
        try {
            runReport(parseReport(xml, QStringLiteral("Spatii.rpt")), c.params, connection());
            // ADD_FAILURE lets the loop go on, so one case without an error does not hide the
            // rest; FAIL would leave the test.
            ADD_FAILURE() << c.message;
        } catch (const ReportError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

// A TEST_P has no parameters to run with until its suite is instantiated.
PV_INSTANTIATE_DB_TEST(ReportDbTest);

// Two ways for the save to fail: no folder to write into, and a target name already taken by a
// folder. Either must end in a ReportError with nothing left on disk.
TEST(ReportPdf, FailureLeavesNoFileBehind) {
    ReportLayout layout;
    layout.reportName = QStringLiteral("Spatii");
    layout.pages.append(LayoutPage());
    QTemporaryDir dir;
    // A folder that does not exist: nothing can be written.
    const QString missing = dir.filePath(QStringLiteral("nu/exista/Spatii.pdf"));
    try {
        writePdf(layout, missing);
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Raportul Spatii nu a putut fi salvat in "))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(missing));

    // A target that cannot be replaced (a folder by that name): the temporary
    // file is gone afterwards and the folder untouched.
    const QString blocked = dir.filePath(QStringLiteral("Blocat.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Blocat.pdf")));
    EXPECT_THROW(writePdf(layout, blocked), ReportError);
    // Hidden and system entries are listed too, so a leftover under a dot name would show.
    // QDir::Files leaves out the Blocat.pdf folder itself, hence the empty list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

// The test holds only on a machine without a printer of this name. The message names the printer,
// not the report.
TEST(ReportPrinter, MissingPrinterIsAClearError) {
    ReportLayout layout;
    layout.reportName = QStringLiteral("Spatii");
    layout.pages.append(LayoutPage());
    try {
        printReport(layout, QStringLiteral("Imprimanta Inexistenta 42"));
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Imprimanta \"Imprimanta Inexistenta 42\" nu exista"));
    }
}

} // namespace
