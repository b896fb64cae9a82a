// A 1,000-row report of 20 pages written to PDF through the report layer
// (layout into pages, then drawing), against the same rows drawn as one
// QTextDocument table printed to a PDF writer, in the same run. The rows are
// made in memory so that only the rendering is measured.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QAbstractTextDocumentLayout>

#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"

using namespace pv::report;

namespace {

constexpr int Rows = 1000;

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

ReportData makeData()
{
    ReportData data;
    DatasetRows rows;
    rows.columns = {QStringLiteral("Nr"), QStringLiteral("Denumire"), QStringLiteral("Data"), QStringLiteral("Suma")};
    const QDate base(2026, 1, 1);
    for (int i = 1; i <= Rows; ++i)
        rows.rows.append({i, QStringLiteral("Articolul numarul %1").arg(i), base.addDays(i % 365), i * 1234.56});
    data.datasets.insert(QStringLiteral("linii"), rows);
    return data;
}

void BM_ReportLayerPdf(benchmark::State& state)
{
    const ReportDefinition def = parseReport(kReport, QStringLiteral("Bench.rpt"));
    const ReportData data = makeData();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const ReportLayout layout = layoutReport(def, data);
        writePdf(layout, path);
        pages = layout.pages.size();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_ReportLayerPdf)->Unit(benchmark::kMillisecond);

void BM_TextDocumentTablePdf(benchmark::State& state)
{
    const ReportData data = makeData();
    const DatasetRows& rows = data.datasets.value(QStringLiteral("linii"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QTextDocument doc;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(9);
        doc.setDefaultFont(font);
        QTextCursor cursor(&doc);
        QTextTableFormat fmt;
        fmt.setHeaderRowCount(1);
        fmt.setCellPadding(1);
        QTextTable* table = cursor.insertTable(Rows + 1, 4, fmt);
        const QStringList titles{QStringLiteral("Nr"), QStringLiteral("Denumire"), QStringLiteral("Data"),
                                 QStringLiteral("Suma")};
        for (int c = 0; c < 4; ++c)
            table->cellAt(0, c).firstCursorPosition().insertText(titles.at(c));
        for (int r = 0; r < Rows; ++r) {
            const QList<QVariant>& row = rows.rows.at(r);
            table->cellAt(r + 1, 0).firstCursorPosition().insertText(formatValue(row.at(0), QStringLiteral("number:0"), false));
            table->cellAt(r + 1, 1).firstCursorPosition().insertText(row.at(1).toString());
            table->cellAt(r + 1, 2).firstCursorPosition().insertText(formatValue(row.at(2), QStringLiteral("date"), false));
            table->cellAt(r + 1, 3).firstCursorPosition().insertText(formatValue(row.at(3), QStringLiteral("money2"), true));
        }
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        doc.print(&writer);
        // The page count of the same layout on the writer's page.
        doc.setPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size() * (doc.documentLayout()->paintDevice() ? 1.0 : 96.0 / 72.0));
        pages = doc.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_TextDocumentTablePdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
