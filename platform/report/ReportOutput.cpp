/*
 * Draws a finished layout, measured in millimetres, onto a PDF file, a printer or the preview
 * window. The outputs share one path: pageLayoutOf describes the paper, a QPainter is begun on the
 * device, and paintLayout hands the pages one by one to paintPage, which converts millimetres to
 * device dots. writePdf and printReport report failure by throwing ReportError, while the dialog's
 * own commands show a message box. The printer chooser, the PDF path chooser and the preview
 * handler are process-wide, so replacing one affects dialogs that are already open.
 */
#include "platform/report/ReportOutput.h"

#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QToolBar>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QVBoxLayout>

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/FileDialogs.h"

namespace pv::report {

namespace {

// Zero margins make the whole sheet paintable, so a layout's millimetres count from the paper's
// corner. A 297 x 210 layout becomes a 210 x 297 page size turned to Landscape; giving Qt the wide
// size together with Landscape would turn it twice.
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
    // Paired with the restore at the end, this keeps one page's font, pen, brush and render hint
    // out of the caller's painter, which paintLayout uses again for the next page.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& it : page.items) {
        // At 300 dpi dotsPerMm is 300 / 25.4, about 11.81, so an item at x = 20 mm starts near dot
        // 236.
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
            // TextSingleLine makes Qt treat line breaks as spaces, so an item stays on one line
            // whatever its text holds.
            painter.drawText(r, int(it.align) | Qt::TextSingleLine, it.text);
            break;
        }
        case LayoutItem::Line:
        case LayoutItem::Frame: {
            QPen pen(Qt::black);
            // A negative width counts as 0, which Qt draws as a pen one dot wide, not as nothing.
            // The default 0.2 mm is about 2.4 dots at 300 dpi.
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

// The painter must already be active on the device. Beginning it opens the first page, so newPage
// is called only between pages: twice for three pages. A layout without pages therefore still
// gives one blank page. The horizontal resolution scales both axes.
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
        // This inner block ends before the commit, so the painter and then the writer are
        // destroyed while the file is still open. A fail in here throws, and unwinding drops the
        // QSaveFile uncommitted.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Porvento Salvenorika"));
        writer.setTitle(layout.reportName);
        // Sets how fine the coordinate grid is, not the paper size: paintLayout reads it back
        // through logicalDpiX, so 210 mm become about 2480 dots.
        writer.setResolution(300);
        writer.setPageLayout(pageLayoutOf(layout));
        QPainter painter;
        if (!painter.begin(&writer))
            fail(QStringLiteral("PDF-ul nu poate fi inceput"));
        paintLayout(painter, writer, layout);
        // Ending the painter writes the rest of the PDF, so its result is checked before the
        // commit can replace an older file.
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
    // The pages are painted once whatever the count; zero or a negative count becomes one copy.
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

namespace {

bool choosePrinterByDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Tiparire"));
    return dialog.exec() == QDialog::Accepted;
}

QString choosePdfPathByDialog(QWidget* parent, const QString& suggested) {
    return pv::wdg::saveFileName(
        parent, QStringLiteral("Salveaza ca PDF"), suggested, QStringLiteral("Fisiere PDF (*.pdf)"));
}

// Holds the current chooser, the real dialog until it is replaced. The reference lets
// setPrinterChooser assign to it, and printWithDialog looks it up at each call, so a replacement
// takes effect at once.
ReportPreviewDialog::PrinterChooser& printerChooser() {
    static ReportPreviewDialog::PrinterChooser chooser = choosePrinterByDialog;
    return chooser;
}

ReportPreviewDialog::PdfPathChooser& pdfPathChooser() {
    static ReportPreviewDialog::PdfPathChooser chooser = choosePdfPathByDialog;
    return chooser;
}

// The preview window's title: a report named in words keeps its name; one
// named by its file ("C_RegistruCasa", "FBOFisaMF") is titled by the words
// of that name ("Registru casa", "Fisa MF"), without the prefixes that only
// sort the files by subsystem.
QString previewTitle(const QString& reportName) {
    const QString name = reportName.trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char(' ')))
        return name;
    // The lookahead strips a prefix only before a capital letter: "C_RegistruCasa" loses "C_",
    // "C_registru" keeps it. The anchor limits this to one prefix, so "C_HR_X" becomes "HR_X".
    static const QRegularExpression prefix(QStringLiteral("^(?:TFBO|FBO|C_|Cont_|HR_)(?=[A-Z])"));
    QString rest = name;
    rest.remove(prefix);
    QString lead;
    // Tested after the prefix is gone, so "HR_D112_X" is also recognised: the lead becomes "D112 -
    // " and mid(5) skips the five characters of "D112_".
    if (rest.startsWith(QLatin1String("D112_"))) {
        lead = QStringLiteral("D112 - ");
        rest = rest.mid(5);
    }
    if (rest == QLatin1String("Doc"))
        rest = QStringLiteral("Document");
    const QString words = pv::wdg::captionOfFieldName(rest);
    // When no words come out, the whole trimmed name is the title, without the lead.
    return words.isEmpty() ? name : lead + words;
}

// A file name made of the report's name, without what a file name cannot hold.
QString pdfNameFor(const QString& reportName) {
    // Each forbidden character becomes one underscore: "Stoc 01/02" gives "Stoc 01_02.pdf". A
    // blank name gives "raport.pdf".
    QString name = reportName.trimmed();
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f])"));
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("raport");
    return name + QStringLiteral(".pdf");
}

} // namespace

ReportPreviewDialog::PrinterChooser ReportPreviewDialog::setPrinterChooser(PrinterChooser chooser) {
    PrinterChooser old = printerChooser();
    // An empty function puts the real dialog back instead of being stored, because printWithDialog
    // calls the chooser without checking it and calling an empty std::function throws.
    printerChooser() = chooser ? std::move(chooser) : PrinterChooser(choosePrinterByDialog);
    return old;
}

ReportPreviewDialog::PdfPathChooser ReportPreviewDialog::setPdfPathChooser(PdfPathChooser chooser) {
    PdfPathChooser old = pdfPathChooser();
    pdfPathChooser() = chooser ? std::move(chooser) : PdfPathChooser(choosePdfPathByDialog);
    return old;
}

ReportPreviewDialog::ReportPreviewDialog(ReportLayout layout, QWidget* parent)
    : QDialog(parent), m_layout(std::move(layout)) {
    // The parameter has been moved from by now, so everything below must read m_layout.
    setWindowTitle(previewTitle(m_layout.reportName));
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setFullPage(true);
    m_printer->setPageLayout(pageLayoutOf(m_layout));
    m_printer->setDocName(m_layout.reportName);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("previewPages"));
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &ReportPreviewDialog::paintRequested);
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreviewDialog::showPageNumber);

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Builds one toolbar command. The object name lets code find the action without its visible
    // text; an empty key sequence leaves it without a shortcut.
    auto add = [&](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actPrint", QStringLiteral("Tipareste..."), QKeySequence::Print, [this] { printWithDialog(); });
    add("actSavePdf", QStringLiteral("Salveaza PDF..."), QKeySequence::Save, [this] { saveAsPdf(); });
    bar->addSeparator();
    // Page numbers in the preview widget start at 1. The navigation commands refresh the label
    // themselves, so it does not depend on a previewChanged signal following.
    add("actFirstPage", QStringLiteral("|< Prima"), QKeySequence(Qt::CTRL | Qt::Key_Home),
        [this] { m_preview->setCurrentPage(1); showPageNumber(); });
    add("actPreviousPage", QStringLiteral("< Anterioara"), QKeySequence(Qt::Key_PageUp),
        [this] { m_preview->setCurrentPage(std::max(1, m_preview->currentPage() - 1)); showPageNumber(); });
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    add("actNextPage", QStringLiteral("Urmatoare >"), QKeySequence(Qt::Key_PageDown),
        [this] { m_preview->setCurrentPage(std::min(m_preview->pageCount(), m_preview->currentPage() + 1)); showPageNumber(); });
    add("actLastPage", QStringLiteral("Ultima >|"), QKeySequence(Qt::CTRL | Qt::Key_End),
        [this] { m_preview->setCurrentPage(m_preview->pageCount()); showPageNumber(); });
    bar->addSeparator();
    add("actZoomIn", QStringLiteral("Mareste"), QKeySequence::ZoomIn, [this] { m_preview->zoomIn(); });
    add("actZoomOut", QStringLiteral("Micsoreaza"), QKeySequence::ZoomOut, [this] { m_preview->zoomOut(); });
    add("actFitWidth", QStringLiteral("Latimea paginii"), QKeySequence(), [this] { m_preview->fitToWidth(); });
    add("actFitPage", QStringLiteral("Pagina intreaga"), QKeySequence(), [this] { m_preview->fitInView(); });
    bar->addSeparator();
    add("actClose", QStringLiteral("Inchide"), QKeySequence(), [this] { reject(); });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(bar);
    box->addWidget(m_preview);
    resize(900, 1000);
    // Must come after the label and the preview exist, since showPageNumber uses both without a
    // null check.
    showPageNumber();
}

// Members are destroyed before the QObject base deletes its children, so without this delete
// m_printer would go while the preview still pointed to it. Deleting a child also removes it from
// its parent, so it is not deleted twice.
ReportPreviewDialog::~ReportPreviewDialog() {
    // The widget does not own the printer: it goes first.
    delete m_preview;
}

// Runs whenever the preview needs its pages, so it must paint the whole layout afresh from
// m_layout. The local painter begins on the printer here and ends when it goes out of scope.
void ReportPreviewDialog::paintRequested(QPrinter* printer) {
    QPainter painter(printer);
    paintLayout(painter, *printer, m_layout);
}

void ReportPreviewDialog::showPageNumber() {
    // At least 1, because std::clamp needs its lower bound not to exceed the upper one. An empty
    // layout therefore shows "Pagina 1 din 1".
    const int count = std::max<int>(1, int(m_layout.pages.size()));
    const int current = std::clamp(m_preview->currentPage(), 1, count);
    m_pageLabel->setText(QStringLiteral("Pagina %1 din %2").arg(current).arg(count));
}

void ReportPreviewDialog::printWithDialog() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_layout.reportName);
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(m_layout));
    printer.setFromTo(0, 0);
    // The chooser changes this printer in place, so its choices of printer and page range are read
    // back from the same object below.
    if (!printerChooser()(printer, this))
        return;
    // A page range chosen in the dialog prints those pages only.
    ReportLayout toPrint = m_layout;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        const int from = std::max(1, printer.fromPage());
        // Pages 3 to 5 of 10 become mid(2, 3), and 8 to 20 is cut to 8 to 10. An end before the
        // start prints just the start page; a start past the last page leaves no pages. Only the
        // copy is cut, so the preview keeps the full report.
        const int to = std::min(int(m_layout.pages.size()), std::max(from, printer.toPage()));
        toPrint.pages = m_layout.pages.mid(from - 1, std::max(0, to - from + 1));
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Raportul %1 nu poate fi trimis la imprimanta \"%2\"")
                                 .arg(m_layout.reportName, printer.printerName()));
        return;
    }
    paintLayout(painter, printer, toPrint);
    painter.end();
}

void ReportPreviewDialog::saveAsPdf() {
    QString path = pdfPathChooser()(this, pdfNameFor(m_layout.reportName));
    if (path.isEmpty())
        return;
    // Only a name without a suffix gets one: "raport" becomes "raport.pdf", while a name with
    // another suffix is kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // Caught here because this runs from a toolbar slot, and exceptions must not pass through Qt's
    // event loop.
    try {
        writePdf(m_layout, path);
    } catch (const ReportError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
    }
}

namespace {
PreviewHandler& previewHandler() {
    static PreviewHandler handler;
    return handler;
}
} // namespace

// An empty handler is allowed and makes showPreview run the built-in dialog again.
PreviewHandler setPreviewHandler(PreviewHandler handler) {
    PreviewHandler old = std::move(previewHandler());
    previewHandler() = std::move(handler);
    return old;
}

void showPreview(const ReportLayout& layout, const QString& title) {
    if (previewHandler()) {
        previewHandler()(layout, title);
        return;
    }
    ReportPreviewDialog dialog(layout);
    // Replaces the title that the constructor derived from the report's name.
    dialog.setWindowTitle(title);
    dialog.exec();
}

} // namespace pv::report

#include "moc_ReportOutput.cpp"
