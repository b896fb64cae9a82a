#pragma once
// Running a report: its datasets are read through the database layer with
// the report's parameters, then laid out into pages of positioned items.
// The layout is what the PDF, the printer and the preview all draw, so what
// a test sees in it is what lands on paper.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/report/ReportDefinition.h"

namespace pv::report {

// The rows of one dataset, read in full.
struct DatasetRows {
    QStringList columns;
    QList<QList<QVariant>> rows;
    int columnIndex(const QString& name) const; // -1 when absent; case-insensitive
};

struct ReportData {
    QHash<QString, DatasetRows> datasets;        // by lower-case dataset name
    QHash<QString, QVariant> parameters;         // by lower-case name, without '@'
};

// Reads every dataset of `def`. Parameter values are matched to the report's
// parameters by name ("@IdSpatiu" or "IdSpatiu"); each ":IdSpatiu" in a
// dataset's SQL is bound to the report parameter IdSpatiu. A parameter
// without a value or default, an SQL parameter the report does not declare,
// and an SQL failure throw ReportError naming the report (and the server's
// text for the latter).
ReportData fetchReportData(const ReportDefinition& def, const QHash<QString, QVariant>& parameters,
                           db::Connection& con);

struct LayoutItem {
    enum Kind { Text, Line, Frame } kind = Text;
    QRectF rect;        // millimetres from the page's top-left corner; a line runs rect.topLeft() -> bottomRight()
    QString text;
    QFont font;         // point size set; family, bold, italic
    int align = 0;      // Qt::Alignment
    double lineWidth = 0.2;
    QColor color;       // a text's colour (black when not set)
    QColor background;  // a text's ground, filled under it over its whole rect (none when not set)
};

struct LayoutPage {
    QList<LayoutItem> items;
    QStringList texts() const; // the texts on the page, in drawing order
};

struct ReportLayout {
    QString reportName;
    double pageWidth = 210, pageHeight = 297; // millimetres
    QList<LayoutPage> pages;
};

// Lays the report out. A field naming a column its dataset does not have
// throws ReportError with the report's name.
ReportLayout layoutReport(const ReportDefinition& def, const ReportData& data);

// Formats a value the way a field with `format` shows it.
QString formatValue(const QVariant& v, const QString& format, bool grouped);

// The whole run: fetch, then lay out.
ReportLayout runReport(const ReportDefinition& def, const QHash<QString, QVariant>& parameters,
                       db::Connection& con);

} // namespace pv::report
