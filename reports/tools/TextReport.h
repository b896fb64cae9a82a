#pragma once
// Reports for text (line) printers, described by an XML file beside the
// report files: a root <Report MasterProc DetailProc Height Left Width> with
// the bands Header, PageHeader, Detail, PageFooter and Footer, each a Height
// and items (text or line). The header-side bands read the first row of the
// master procedure, the detail band repeats per row of the detail one; both
// procedures get @IdSpatiu and @IdDocument.
//
// Rendering is to plain text on a grid of characters and lines: columns for
// lefts and widths, lines for tops and heights. Pages are Report/@Height
// lines long (0: one endless page) and are separated by a form feed.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/db/ResultSet.h"

namespace pv::db {
class Connection;
}

namespace pv::reports {

struct TextReportItem {
    bool isLine = false;
    // Text item
    int top = 0, left = 0, width = 0;
    enum class Align { Default, Left, Right } align = Align::Default;
    QString variable;   // column name; empty: the fixed text
    QString format;     // display mask of the column's value
    QString text;
    // Line item
    bool horizontal = false;
    int height = 0;
};

struct TextReportBand {
    QString name;
    int height = 0;
    QList<TextReportItem> items;
};

struct TextReportDefinition {
    QString masterProc, detailProc;
    int height = 0, left = 0, width = 0;
    TextReportBand header, pageHeader, detail, pageFooter, footer;
};

// Reads a definition; every fault (unreadable file, bad XML, missing root,
// band or required attribute, a non-integer) raises an error naming it.
TextReportDefinition parseTextReport(const QByteArray& xml, const QString& fileName);
TextReportDefinition loadTextReport(const QString& path);

// The value of a column in the definition's display mask: numbers take
// "0", "0.00", "#,##0.00" (decimals after the point, ',' groups thousands);
// dates and times take dd, MM or mm (month), yyyy, hh, nn (minutes), ss.
QString formatTextValue(const QVariant& value, const QString& mask);

// The report as text, lines ending in '\n', pages separated by '\f'.
QString renderTextReport(const TextReportDefinition& def, const pv::db::ResultSet& master,
                         const pv::db::ResultSet& detail);

// Runs the two procedures for the document (each must declare the two
// parameters it is given) and renders the report.
QString runTextReport(const TextReportDefinition& def, pv::db::Connection& con, int idSpatiu, int idDocument);

// The bytes sent to the printer: the text as UTF-8 (Romanian letters kept).
QByteArray textReportBytes(const QString& text);

// Sends the bytes as a raw job to the CUPS queue (`lp -d queue -o raw`,
// the bytes on its input); raises an error with lp's message when it fails.
void printTextToQueue(const QString& queue, const QByteArray& bytes, const QString& title);

// The stored text printer (shared with the printer-choice tool) and its key.
inline constexpr char TextPrinterSetting[] = "SOFTWARE/PZ/ZirizOVA/PrinterTextName";
QString storedTextPrinter();
void storeTextPrinter(const QString& name);

} // namespace pv::reports
