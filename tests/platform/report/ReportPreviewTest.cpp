/*
 * Drives the report preview through its own toolbar buttons and checks what the user gets: the
 * page shown, the zoom, the text of the PDF files written and the window title. Each test builds a
 * layout of three pages and opens a dialog on it; the toolbar tests then click actions found by
 * object name. The questions for a printer and for a PDF path go through static choosers, which
 * tests replace with lambdas and must put back afterwards. Written files are read back with
 * pdftotext and searched for the text that tells one page from another.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "platform/report/ReportOutput.h"

using namespace pv::report;

namespace {

// Three pages, each with a text of its own, laid out by hand.
ReportLayout threePages() {
    ReportLayout layout;
    layout.reportName = QStringLiteral("Fisa de cont 5311");
    // Counts from 1, so the text carries the number the page label and a print range use: page 2
    // holds "Total de pagina 2".
    for (int p = 1; p <= 3; ++p) {
        LayoutPage page;
        LayoutItem text;
        text.kind = LayoutItem::Text;
        text.rect = QRectF(20, 20, 150, 10);
        text.text = QStringLiteral("Total de pagina %1").arg(p);
        page.items.append(text);
        layout.pages.append(page);
    }
    return layout;
}

// The "-" sends the text to standard output. When the tool cannot start or takes over 30 seconds,
// the sentence returned contains no page text, so the caller's check fails and prints the reason.
QString pdfText(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000))
        return QStringLiteral("pdftotext (poppler-utils) is needed");
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Presses the toolbar button of an action as a user does.
void press(ReportPreviewDialog& dialog, const char* action) {
    // An ASSERT leaves only this function, which has to return void for it; the calling test goes
    // on after a failed press.
    auto* bar = dialog.findChild<QToolBar*>(QStringLiteral("previewToolBar"));
    ASSERT_NE(bar, nullptr);
    auto* act = dialog.findChild<QAction*>(QString::fromLatin1(action));
    ASSERT_NE(act, nullptr) << action;
    // The click goes to the button the toolbar made for the action, so a disabled action ignores
    // it as it would for a user.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(act));
    ASSERT_NE(button, nullptr) << action;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Puts both choosers back when the test ends, also after an ASSERT has left it early. The lambdas
// hold references to locals of the test, so one left in place could be called after those are
// gone.
struct Choosers {
    ReportPreviewDialog::PrinterChooser printer;
    ReportPreviewDialog::PdfPathChooser pdf;
    ~Choosers() {
        ReportPreviewDialog::setPrinterChooser(printer);
        ReportPreviewDialog::setPdfPathChooser(pdf);
    }
};

} // namespace

TEST(ReportPreviewToolbar, PagesAreWalkedAndZoomedFromTheToolbar) {
    ReportPreviewDialog dialog(threePages());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QPrintPreviewWidget* pages = dialog.previewWidget();
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("lblPage"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(pages->pageCount(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 1 din 3"));

    press(dialog, "actNextPage");
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 2 din 3"));
    press(dialog, "actLastPage");
    press(dialog, "actNextPage"); // already on the last page: stays there
    EXPECT_EQ(pages->currentPage(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("Pagina 3 din 3"));
    press(dialog, "actPreviousPage");
    EXPECT_EQ(pages->currentPage(), 2);
    press(dialog, "actFirstPage");
    press(dialog, "actPreviousPage");
    EXPECT_EQ(pages->currentPage(), 1);

    press(dialog, "actFitWidth");
    EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitToWidth);
    // The fitted factor depends on the window's size, so the zoom steps are compared with it and
    // not with fixed numbers.
    const qreal fitted = pages->zoomFactor();
    press(dialog, "actZoomIn");
    EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_GT(pages->zoomFactor(), fitted);
    // One step out undoes the step in; the second has to go below the fitted factor.
    press(dialog, "actZoomOut");
    press(dialog, "actZoomOut");
    EXPECT_LT(pages->zoomFactor(), fitted);
    press(dialog, "actFitPage");
    EXPECT_EQ(pages->zoomMode(), QPrintPreviewWidget::FitInView);
}

TEST(ReportPreviewToolbar, SavesAsPdfAndPrintsEveryPageThroughTheChosenPrinter) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Clears both choosers and keeps what the setters return for the destructor to set again.
    Choosers restore{ReportPreviewDialog::setPrinterChooser({}), ReportPreviewDialog::setPdfPathChooser({})};

    // The save dialog: the user types a name without ".pdf".
    QString suggested;
    ReportPreviewDialog::setPdfPathChooser([&](QWidget*, const QString& s) {
        suggested = s;
        return out.filePath(QStringLiteral("fisa"));
    });
    // The printer dialog: the user prints to a file.
    const QString printed = out.filePath(QStringLiteral("tiparit.pdf"));
    int asked = 0;
    ReportPreviewDialog::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        // Counted to show that one press of the print button asks exactly once.
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });

    ReportPreviewDialog dialog(threePages());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    press(dialog, "actSavePdf");
    EXPECT_EQ(suggested, QStringLiteral("Fisa de cont 5311.pdf"));
    // The chooser answered "fisa" but "fisa.pdf" is read, so the dialog has to add the ending.
    const QString saved = pdfText(out.filePath(QStringLiteral("fisa.pdf")));
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(saved.contains(QStringLiteral("Total de pagina %1").arg(p))) << saved.toStdString();

    press(dialog, "actPrint");
    EXPECT_EQ(asked, 1);
    const QString onPaper = pdfText(printed);
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(onPaper.contains(QStringLiteral("Total de pagina %1").arg(p))) << onPaper.toStdString();

    // A user who closes the printer dialog prints nothing.
    QFile::remove(printed);
    ReportPreviewDialog::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        // The file name is set before refusing, so a dialog that printed in spite of the false
        // would leave a file to be found.
        printer.setOutputFileName(printed);
        return false;
    });
    press(dialog, "actPrint");
    EXPECT_FALSE(QFile::exists(printed));
}

TEST(ReportPreviewToolbar, APageRangeChosenInThePrinterDialogPrintsThosePagesOnly) {
    QTemporaryDir out;
    Choosers restore{ReportPreviewDialog::setPrinterChooser({}), ReportPreviewDialog::setPdfPathChooser({})};
    const QString printed = out.filePath(QStringLiteral("p2.pdf"));
    ReportPreviewDialog::setPrinterChooser([&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        // QPrinter only carries the range; the code that paints has to skip the other pages. Both
        // ends count, from 1, so (2, 2) is the second page alone.
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        return true;
    });
    ReportPreviewDialog dialog(threePages());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    press(dialog, "actPrint");
    const QString onPaper = pdfText(printed);
    // Guards the two checks after it, which an empty or unreadable file would pass as well.
    EXPECT_TRUE(onPaper.contains(QStringLiteral("Total de pagina 2"))) << onPaper.toStdString();
    EXPECT_FALSE(onPaper.contains(QStringLiteral("Total de pagina 1")));
    EXPECT_FALSE(onPaper.contains(QStringLiteral("Total de pagina 3")));
}

// The preview is titled in words: a report named by its file gets the words
// of that name, one named in words keeps it.
TEST(ReportPreviewToolbar, TheWindowIsTitledInWords) {
    // A prefix is dropped and the rest split at its capitals, with later words in small letters:
    // "C_RegistruCasa" gives "Registru casa". Abbreviations such as "MF" stay in capitals, and
    // "D112" is kept before a dash.
    const struct {
        const char* name;
        const char* title;
    } cases[] = {{"C_RegistruCasa", "Registru casa"},
                 {"FBOFisaMF", "Fisa MF"},
                 {"Cont_BalantaVerificare", "Balanta verificare"},
                 {"TFBOFacturaIesireAlte", "Factura iesire alte"},
                 {"HR_StatSalarii", "Stat salarii"},
                 {"D112_Anexa1201911", "D112 - Anexa 1201911"},
                 {"NIR", "NIR"},
                 {"Fisa de cont 5311", "Fisa de cont 5311"}};
    for (const auto& c : cases) {
        ReportLayout layout = threePages();
        layout.reportName = QString::fromLatin1(c.name);
        // Never shown: the title has to be there once the constructor is done.
        ReportPreviewDialog dialog(layout);
        EXPECT_EQ(dialog.windowTitle(), QString::fromLatin1(c.title)) << c.name;
    }
}
