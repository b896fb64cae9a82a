#include "platform/report/ReportOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QVBoxLayout>

namespace pv::report {

namespace {

QPageLayout pageLayoutOf(const ReportLayout& layout) {
    const QSizeF size(layout.pageWidth, layout.pageHeight);
    // Sizes are given portrait-wise; a wider page is landscape.
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter);
    return QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void paintPage(QPainter& painter, const LayoutPage& page, double dotsPerMm) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& it : page.items) {
        const QRectF r(it.rect.x() * dotsPerMm, it.rect.y() * dotsPerMm, it.rect.width() * dotsPerMm,
                       it.rect.height() * dotsPerMm);
        switch (it.kind) {
        case LayoutItem::Text: {
            // Point sizes are relative to the device's resolution, so the
            // font needs no scaling.
            if (it.background.isValid())
                painter.fillRect(r, it.background);
            painter.setFont(it.font);
            painter.setPen(it.color.isValid() ? it.color : QColor(Qt::black));
            painter.drawText(r, int(it.align) | Qt::TextSingleLine, it.text);
            break;
        }
        case LayoutItem::Line:
        case LayoutItem::Frame: {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(0.0, it.lineWidth) * dotsPerMm);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (it.kind == LayoutItem::Line)
                painter.drawLine(r.topLeft(), r.bottomRight());
            else
                painter.drawRect(r);
            break;
        }
        }
    }
    painter.restore();
}

void paintLayout(QPainter& painter, QPagedPaintDevice& device, const ReportLayout& layout) {
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (int i = 0; i < layout.pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, layout.pages[i], dotsPerMm);
    }
}

void writePdf(const ReportLayout& layout, const QString& path) {
    auto fail = [&](const QString& why) {
        throw ReportError(QStringLiteral("Raportul %1 nu a putut fi salvat in %2: %3")
                              .arg(layout.reportName, QDir::toNativeSeparators(path), why));
    };
    // QSaveFile writes to a temporary file and renames it on commit; it
    // removes the temporary file when dropped without commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Porvento Salvenorika"));
        writer.setTitle(layout.reportName);
        writer.setResolution(300);
        writer.setPageLayout(pageLayoutOf(layout));
        QPainter painter;
        if (!painter.begin(&writer))
            fail(QStringLiteral("PDF-ul nu poate fi inceput"));
        paintLayout(painter, writer, layout);
        if (!painter.end())
            fail(QStringLiteral("PDF-ul nu poate fi incheiat"));
    }
    if (!file.commit())
        fail(file.errorString());
}

void printReport(const ReportLayout& layout, const QString& printerName, int copies) {
    QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                              : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (printerName.isEmpty())
            throw ReportError(QStringLiteral("Nu exista o imprimanta implicita pentru raportul %1").arg(layout.reportName));
        throw ReportError(QStringLiteral("Imprimanta \"%1\" nu exista").arg(printerName));
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(layout.reportName);
    printer.setCopyCount(std::max(1, copies));
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(layout));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Raportul %1 nu poate fi trimis la imprimanta \"%2\"")
                              .arg(layout.reportName, info.printerName()));
    paintLayout(painter, printer, layout);
    painter.end();
}

ReportPreviewDialog::ReportPreviewDialog(ReportLayout layout, QWidget* parent)
    : QDialog(parent), m_layout(std::move(layout)) {
    setWindowTitle(m_layout.reportName);
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    m_printer->setPageLayout(pageLayoutOf(m_layout));
    m_printer->setDocName(m_layout.reportName);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewDialog::paintRequested);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_preview);
    resize(900, 1000);
}

ReportPreviewDialog::~ReportPreviewDialog() {
    // The widget does not own the printer: it goes first.
    delete m_preview;
}

void ReportPreviewDialog::paintRequested(QPrinter* printer) {
    QPainter painter(printer);
    paintLayout(painter, *printer, m_layout);
}

} // namespace pv::report
