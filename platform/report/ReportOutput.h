#pragma once
// Drawing a laid-out report: to PDF, to a printer chosen by name and to a
// print preview dialog.

#include <QDialog>
#include <QPainter>
#include <QString>
#include <functional>
#include <memory>

#include "platform/report/ReportEngine.h"

class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QPrintPreviewWidget;

namespace pv::report {

// Draws one page; the painter's device has `dotsPerMm` dots per millimetre.
void paintPage(QPainter& painter, const LayoutPage& page, double dotsPerMm);
// Draws all pages on a paged device, starting a new page between them.
void paintLayout(QPainter& painter, QPagedPaintDevice& device, const ReportLayout& layout);

// Writes the report to a PDF file (the text stays text). The file is written
// beside its final name and renamed into place, so a failure leaves neither
// a half-written PDF nor a damaged older one. Throws ReportError.
void writePdf(const ReportLayout& layout, const QString& path);

// Prints on the printer named `printerName` (empty: the default printer).
// A printer that does not exist: "Imprimanta \"<name>\" nu exista". Throws ReportError.
void printReport(const ReportLayout& layout, const QString& printerName, int copies = 1);

// The print preview with the toolbar a user expects: print through the
// printer dialog, save as PDF, first / previous / next / last page, zoom in
// and out, fit the width or the whole page. Constructing it draws nothing
// visible; exec() shows it.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // How the printer is chosen (the printer dialog; false: the user gave up)
    // and where a PDF goes (a save dialog; empty: the user gave up). Both are
    // process-wide so that a program without a desktop, or a test, can stand
    // in for the dialogs; set returns the previous one, nothing restores the
    // dialogs.
    using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
    using PdfPathChooser = std::function<QString(QWidget* parent, const QString& suggested)>;
    static PrinterChooser setPrinterChooser(PrinterChooser chooser);
    static PdfPathChooser setPdfPathChooser(PdfPathChooser chooser);

    explicit ReportPreviewDialog(ReportLayout layout, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;
    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    const ReportLayout& layout() const { return m_layout; }

    // The toolbar's commands, also reachable from code.
    void printWithDialog();
    void saveAsPdf();

private:
    void paintRequested(QPrinter* printer);
    void showPageNumber();
    ReportLayout m_layout;
    std::unique_ptr<QPrinter> m_printer; // outlives the preview widget that draws on it
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
};

// Shows a finished report to the user in the program's preview (print with
// the printer's choice, PDF). The program's report services stand in their
// own preview (the shell's, which a test replaces); without one, a
// ReportPreviewDialog is run. `set` returns the previous handler.
using PreviewHandler = std::function<void(const ReportLayout& layout, const QString& title)>;
PreviewHandler setPreviewHandler(PreviewHandler handler);
void showPreview(const ReportLayout& layout, const QString& title);

} // namespace pv::report
