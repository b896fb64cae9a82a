#pragma once
// Drawing a laid-out report: to PDF, to a printer chosen by name and to a
// print preview dialog.

#include <QDialog>
#include <QPainter>
#include <QString>
#include <memory>

#include "platform/report/ReportEngine.h"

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

// The print preview. Constructing it draws nothing visible; exec() shows it.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(ReportLayout layout, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;
    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    const ReportLayout& layout() const { return m_layout; }

private:
    void paintRequested(QPrinter* printer);
    ReportLayout m_layout;
    std::unique_ptr<QPrinter> m_printer; // outlives the preview widget that draws on it
    QPrintPreviewWidget* m_preview = nullptr;
};

} // namespace pv::report
