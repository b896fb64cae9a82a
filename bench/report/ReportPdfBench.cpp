// A 1,000-row report of 20 pages written to PDF through the report layer
// (layout into pages, then drawing), against the raw floor of drawing the
// same texts with QPainter on a PDF writer, in the same run. The rows are
// made in memory so that only the rendering is measured.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QPainter>

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

using namespace pv::report;

namespace {

constexpr int Rows = 1000;

// Heights decide the page count. A4 is 297 high; less two margins of 10, the header's 8 and the
// footer's 6, 263 is left, which holds 50 details of 5.2, so 1,000 rows fill 20 pages. The raw
// benchmark repeats these positions and sizes by hand, so a change here has to be made there too.
const char* const kReport = R"(<report name="Bench" page="A4" margin="10" font-size="9">
  <dataset name="Linii">select 1</dataset>
  <page-header height="8">
    <text width="20" height="6" bold="true">Nr</text>
    <text x="20" width="80" height="6" bold="true">Denumire</text>
    <text x="100" width="30" height="6" bold="true">Data</text>
    <text x="130" width="50" height="6" bold="true" align="right">Suma</text>
  </page-header>
  <detail dataset="Linii" height="5.2">
    <field width="20" height="5" source="Nr" format="number:0"/>
    <field x="20" width="80" height="5" source="Denumire"/>
    <field x="100" width="30" height="5" source="Data" format="date"/>
    <field x="130" width="50" height="5" source="Suma" format="money2" grouped="true"/>
  </detail>
  <page-footer height="6">
    <text x="130" width="50" height="5" align="right">Pagina {page} din {pages}</text>
  </page-footer>
</report>)";

// Both benchmarks draw from this one table, and the raw one reads the cells by position, so the
// order of the columns matters as well as their names.
ReportData makeData()
{
    ReportData data;
    DatasetRows rows;
    rows.columns = {QStringLiteral("Nr"), QStringLiteral("Denumire"), QStringLiteral("Data"), QStringLiteral("Suma")};
    const QDate base(2026, 1, 1);
    // Dates wrap after a year: row 1 gets 2 January 2026, row 365 is back on 1 January.
    for (int i = 1; i <= Rows; ++i)
        rows.rows.append({i, QStringLiteral("Articolul numarul %1").arg(i), base.addDays(i % 365), i * 1234.56});
    // The key is lower case though the report writes "Linii"; the raw benchmark looks the rows up
    // by this same spelling.
    data.datasets.insert(QStringLiteral("linii"), rows);
    return data;
}

void BM_ReportLayerPdf(benchmark::State& state)
{
    // Parsing and making the rows stay outside the loop, so an iteration times layout and writing
    // alone.
    const ReportDefinition def = parseReport(kReport, QStringLiteral("Bench.rpt"));
    const ReportData data = makeData();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const ReportLayout layout = layoutReport(def, data);
        writePdf(layout, path);
        // Kept past the loop for the counter, which should match the raw benchmark's for the two
        // times to be comparable.
        pages = layout.pages.size();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportLayerPdf)->Unit(benchmark::kMillisecond);

// The raw floor: the same texts drawn with QPainter straight onto the PDF
// writer at positions worked out by hand (50 rows a page, header, footer),
// formatted as the report formats them; no layout object in between.
void BM_RawPainterPdf(benchmark::State& state)
{
    const ReportData data = makeData();
    const DatasetRows& rows = data.datasets.value(QStringLiteral("linii"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    constexpr int PerPage = 50;
    // Rounds up: 1,000 rows give 1049 / 50 = 20 pages, and 1,001 would give 21.
    const int pageCount = (Rows + PerPage - 1) / PerPage;
    const QStringList titles{QStringLiteral("Nr"), QStringLiteral("Denumire"), QStringLiteral("Data"),
                             QStringLiteral("Suma")};
    const double x[] = {0, 20, 100, 130}, w[] = {20, 80, 30, 50};
    for (auto _ : state) {
        // Writer and painter live for one iteration. The painter, declared later, is destroyed
        // first and ends the drawing while its writer still exists, so finishing the file is timed
        // too.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        QPainter painter(&writer);
        // Device units per millimetre: 1200 dots per inch would give about 47.24.
        const double mm = writer.resolution() / 25.4;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        QFont bold = font;
        bold.setBold(true);
        // Takes millimetres and draws in whichever font the painter has at that moment, so setFont
        // must come before the calls.
        auto cell = [&](int c, double y, double h, const QString& text) {
            painter.drawText(QRectF(x[c] * mm, y * mm, w[c] * mm, h * mm),
                             (c == 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
        };
        for (int page = 0; page < pageCount; ++page) {
            // The writer already starts on a first page; calling newPage there too would leave a
            // blank one in front.
            if (page > 0)
                writer.newPage();
            painter.setFont(bold);
            for (int c = 0; c < 4; ++c)
                cell(c, 0, 6, titles.at(c));
            painter.setFont(font);
            // The second condition ends a last page that is not full.
            for (int k = 0; k < PerPage && page * PerPage + k < Rows; ++k) {
                const QList<QVariant>& row = rows.rows.at(page * PerPage + k);
                // Below the header's 8: the first row starts at 8, the fiftieth at 262.8.
                const double y = 8 + k * 5.2;
                cell(0, y, 5, formatValue(row.at(0), QStringLiteral("number:0"), false));
                cell(1, y, 5, row.at(1).toString());
                cell(2, y, 5, formatValue(row.at(2), QStringLiteral("date"), false));
                cell(3, y, 5, formatValue(row.at(3), QStringLiteral("money2"), true));
            }
            // The footer sits at 268, right under a full page's rows.
            cell(3, 8 + PerPage * 5.2, 5, QStringLiteral("Pagina %1 din %2").arg(page + 1).arg(pageCount));
        }
    }
    state.counters["pages"] = pageCount;
}
BENCHMARK(BM_RawPainterPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which picks its platform plugin then; a
    // platform already given in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Takes Qt's own options out of argc and argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
