/*
 * Feeds hand-made rows to layoutReport and checks where bands and texts end up. parseReport turns
 * an XML constant into a definition, a ReportData supplies the rows under the dataset's name, and
 * the pages are read back through texts() or their items. Many checks depend on the order of those
 * texts, such as a group's footer coming before the next group's header. layoutReport gets no
 * connection, so the select 1 in these reports only satisfies the parser. The last tests cover
 * formatValue, the preview dialog and paintPage.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPrintPreviewWidget>

#include "platform/report/ReportOutput.h"

using namespace pv::report;
using pv::Money;

namespace {

// A4 with 10 mm margins: 277 mm of body; page header 20, footer 10 leave
// 247 mm, so 10 mm rows fit 24 to a page before group bands are counted.
const char* groupedReport = R"(<report name="Vanzari" margin="10">
  <parameter name="Titlu" default="Lista vanzarilor"/>
  <dataset name="v">select 1</dataset>
  <report-header height="15"><field x="0" width="100" height="10" source="@Titlu"/></report-header>
  <page-header height="20"><text x="0" width="50" height="10">Antet</text></page-header>
  <detail dataset="v" height="10">
    <group field="Cat">
      <group-header height="10"><text width="20" height="5">Categoria</text><field x="20" width="20" height="5" source="Cat"/></group-header>
      <group-footer height="10"><field width="40" height="5" source="Suma" aggregate="sum" format="money2" grouped="true"/>
        <field x="40" width="10" height="5" source="Suma" aggregate="count"/></group-footer>
    </group>
    <field x="0" width="30" height="5" source="Data" format="date"/>
    <field x="30" width="30" height="5" source="Suma" format="money4"/>
  </detail>
  <summary height="10"><text width="20" height="5">Total</text><field x="20" width="40" height="5" source="Suma" aggregate="sum" format="money2"/></summary>
  <page-footer height="10"><text x="150" width="40" height="5">Pagina {page} din {pages}</text></page-footer>
</report>)";

// Builds the rows for groupedReport, already sorted by Cat, so each category forms one unbroken
// group. Both categories get the same dates and amounts and therefore the same totals. The day 1 +
// i % 28 stays valid for any row count: row 28 starts again at 01/03. Amounts rise by 0.0001 per
// row from 1234.5678.
ReportData salesData(int rowsPerCategory) {
    ReportData data;
    DatasetRows rows;
    rows.columns = {QStringLiteral("Cat"), QStringLiteral("Data"), QStringLiteral("Suma")};
    for (const char* cat : {"A", "B"})
        for (int i = 0; i < rowsPerCategory; ++i)
            rows.rows.append({QString::fromLatin1(cat), QDate(2024, 3, 1 + i % 28),
                              QVariant::fromValue(Money::fromRaw(12345678 + i))});
    // The key has to match the dataset name "v" that the detail band refers to.
    data.datasets.insert(QStringLiteral("v"), rows);
    data.parameters.insert(QStringLiteral("titlu"), QStringLiteral("Lista vanzarilor"));
    return data;
}

// Walks one layout from page count to grand total. With 30 rows per category there are 2 x 32
// group bands and one summary, enough to break a group across pages.
TEST(ReportLayout, PaginatesWithHeadersGroupsTotalsAndPageNumbers) {
    const auto def = parseReport(groupedReport, QStringLiteral("v.rpt"));
    const ReportLayout layout = layoutReport(def, salesData(30));
    // Bands: report header 15 + 2x(group header + 30 rows + footer) + summary = 65 bands after it.
    // Page 1 body: 247-15 = 232 -> 23 bands; then 24 per page: 23 + 24 + 18 (= 65) -> 3 pages.
    ASSERT_EQ(layout.pages.size(), 3);
    // Page header and footer must appear on each page, and the footer must already know the final
    // count of 3.
    for (int p = 0; p < 3; ++p) {
        const QStringList texts = layout.pages[p].texts();
        EXPECT_EQ(texts.count(QStringLiteral("Antet")), 1) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("Pagina %1 din 3").arg(p + 1))) << p;
    }
    const QStringList first = layout.pages[0].texts();
    EXPECT_EQ(first.first(), QStringLiteral("Lista vanzarilor")); // report header before the page header
    EXPECT_EQ(first[1], QStringLiteral("Antet"));
    EXPECT_TRUE(first.contains(QStringLiteral("01/03/2024")));
    EXPECT_TRUE(first.contains(QStringLiteral("1234.5678")));
    EXPECT_FALSE(layout.pages[1].texts().contains(QStringLiteral("Lista vanzarilor")));

    QStringList all;
    for (const auto& p : layout.pages)
        all += p.texts();
    // Group A: 30 rows from 1234.5678 by 0.0001 steps: 37037.034 + 0.0435 = 37037.0775 -> 37 037.08.
    EXPECT_TRUE(all.contains(QStringLiteral("37 037.08"))) << all.join(QLatin1Char('|')).toStdString();
    // The count is matched as the whole text "30"; dates and amounts never equal it.
    EXPECT_EQ(all.count(QStringLiteral("30")), 2); // a count per group
    // "A" and "B" are whole texts printed by the group headers, so their positions mark where each
    // group opens.
    const int headerA = all.indexOf(QStringLiteral("A")), headerB = all.indexOf(QStringLiteral("B"));
    ASSERT_GE(headerA, 0);
    ASSERT_GT(headerB, headerA);
    EXPECT_LT(all.indexOf(QStringLiteral("37 037.08")), headerB); // A's footer closes A before B opens
    // Summary total over both groups, after the last group.
    const int total = all.lastIndexOf(QStringLiteral("Total"));
    // The summary's label and amount are neighbouring items, so the entry after "Total" is the
    // amount. This field has no grouped attribute, which is why no space separates the thousands,
    // unlike in the group footers.
    ASSERT_GT(total, headerB);
    EXPECT_EQ(all[total + 1], QStringLiteral("74074.16")); // 2 x 37037.0775 = 74074.155
}

// With 40 rows per category there are 2 x 42 + 1 = 85 bands, so several full pages are checked for
// overflow, not only the last one.
TEST(ReportLayout, BandsStayInsideTheBodyAndFooterSitsAtTheBottom) {
    const auto def = parseReport(groupedReport, QStringLiteral("v.rpt"));
    const ReportLayout layout = layoutReport(def, salesData(40));
    for (const auto& page : layout.pages) {
        // Relies on the footer being the last item added to a page; the loop below leaves that
        // item out for the same reason.
        const auto& footer = page.items.last();
        EXPECT_EQ(footer.text.left(6), QStringLiteral("Pagina"));
        // Positions count from the paper's top edge: 297 less the 10 mm margin and the 10 mm
        // footer is 277, which is also the lowest edge a body item may reach.
        EXPECT_DOUBLE_EQ(footer.rect.top(), 297 - 10 - 10);
        // The small tolerance absorbs rounding from adding up band heights as floating-point
        // numbers.
        for (int i = 0; i + 1 < page.items.size(); ++i)
            EXPECT_LE(page.items[i].rect.bottom(), 277 + 1e-6) << page.items[i].text.toStdString();
    }
}

TEST(ReportLayout, BandTallerThanAPageTakesOnePageEach) {
    // A band that can never fit must not be pushed from page to page forever.
    const auto def = parseReport(R"(<report><dataset name="s">select 1</dataset>
<page-header height="5"><text width="10" height="5">H</text></page-header>
<detail dataset="s" height="400"><field width="10" height="5" source="N"/></detail></report>)",
                                 QStringLiteral("s.rpt"));
    ReportData data;
    data.datasets.insert(QStringLiteral("s"), DatasetRows{{QStringLiteral("N")}, {{1}, {2}, {3}}});
    const ReportLayout layout = layoutReport(def, data);
    // Three rows of 400 mm give three pages: no blank page comes first, and no row is dropped for
    // being too tall.
    ASSERT_EQ(layout.pages.size(), 3);
    // The page header is repeated above an oversized band too, and the last page holds only the
    // last row.
    EXPECT_EQ(layout.pages[2].texts(), (QStringList{QStringLiteral("H"), QStringLiteral("3")}));
}

TEST(ReportLayout, UnknownColumnNamesReportAndColumn) {
    const auto def = parseReport(R"(<report name="Spatii">
<dataset name="s">select 1</dataset>
<detail dataset="s" height="5">
<field width="10" height="5" source="Denumire"/>
</detail></report>)",
                                 QStringLiteral("s.rpt"));
    ReportData data;
    data.datasets.insert(QStringLiteral("s"), DatasetRows{{QStringLiteral("Nume")}, {{QStringLiteral("x")}}});
    try {
        layoutReport(def, data);
        FAIL();
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Raportul Spatii: campul \"Denumire\" nu exista in setul de date \"s\" (linia 4)"));
    }
}

// The last argument turns on a space between thousands. Without a format the value's type decides:
// Money prints with two decimals, a date as day/month/year.
TEST(ReportLayout, FormatsValues) {
    const QVariant money = QVariant::fromValue(Money::fromRaw(-12345675)); // -1234.5675
    EXPECT_EQ(formatValue(money, QStringLiteral("money2"), false), QStringLiteral("-1234.57"));
    EXPECT_EQ(formatValue(money, QStringLiteral("money4"), true), QStringLiteral("-1 234.5675"));
    EXPECT_EQ(formatValue(money, QString(), false), QStringLiteral("-1234.57"));
    EXPECT_EQ(formatValue(QDate(2024, 12, 5), QString(), false), QStringLiteral("05/12/2024"));
    // A date held as text is read as well, and its time part is dropped.
    EXPECT_EQ(formatValue(QStringLiteral("2024-12-05 10:11:12.000"), QStringLiteral("date"), false),
              QStringLiteral("05/12/2024"));
    // money2 and money4 also take a plain double or numeric text and pad with zeros: 2.5 becomes
    // 2.50 and 17.5 becomes 17.5000.
    EXPECT_EQ(formatValue(2.5, QStringLiteral("money2"), false), QStringLiteral("2.50"));
    EXPECT_EQ(formatValue(QStringLiteral("17.5"), QStringLiteral("money4"), false), QStringLiteral("17.5000"));
    // The digit after "number:" sets the decimals.
    EXPECT_EQ(formatValue(1234.5, QStringLiteral("number:1"), true), QStringLiteral("1 234.5"));
    // A null value prints as nothing, not as 0.00.
    EXPECT_EQ(formatValue(QVariant(), QStringLiteral("money2"), false), QString());
}

TEST(ReportPreview, DrawsEveryPageOffscreen) {
    const auto def = parseReport(groupedReport, QStringLiteral("v.rpt"));
    const ReportLayout layout = layoutReport(def, salesData(30));
    // The dialog is never shown, so updatePreview() has to be called by hand to make it draw its
    // pages.
    ReportPreviewDialog dialog(layout);
    dialog.previewWidget()->updatePreview();
    EXPECT_EQ(dialog.previewWidget()->pageCount(), layout.pages.size());
    EXPECT_FALSE(dialog.isVisible());

    QImage image(210, 297, QImage::Format_RGB32);
    // A new QImage holds undefined pixels; without the white fill the dark count would mean
    // nothing.
    image.fill(Qt::white);
    QPainter painter(&image);
    // At scale 1.0 a millimetre is one pixel, so the 210 x 297 image holds exactly one A4 page.
    paintPage(painter, layout.pages[0], 1.0);
    // Painting must be finished before the pixels are read.
    painter.end();
    // Each comparison adds 0 or 1. A page left blank would give 0, so a count above 100 shows that
    // something was drawn without depending on the font.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
}

} // namespace
