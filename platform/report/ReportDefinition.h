#pragma once
// A report file: its parameters, its datasets and the bands of its page
// layout. The file is XML (see docs/reports.md); all measures are in
// millimetres, font sizes in points.

#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace pv::report {

// Every failure of the report layer: a file that does not parse, a dataset
// whose SQL fails, a printer that does not exist, a PDF that cannot be
// written. message() is the text shown to the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }
private:
    QString m_message;
};

enum class ItemKind { Text, Field, Line, Frame };
enum class Aggregate { None, Sum, Count };

struct ReportItem {
    ItemKind kind = ItemKind::Text;
    double x = 0, y = 0, width = 0, height = 0; // a line runs from (x,y) to (x+width, y+height)
    QString text;     // Text: the words; "{page}" and "{pages}" become the page numbers
    QString source;   // Field: "Column", "dataset.Column" or "@Parameter"
    QString format;   // Field: "", "text", "date", "datetime", "money2", "money4", "number:N"
    bool grouped = false; // Field: thousands grouped
    Aggregate aggregate = Aggregate::None;
    int align = 0;    // Qt::Alignment flags (horizontal)
    double fontSize = 0; // 0: the report's
    bool bold = false, italic = false;
    double lineWidth = 0.2;
    int line = 0;     // line of the file, for messages
};

struct Band {
    double height = 0;
    QList<ReportItem> items;
    bool present = false;
};

struct Group {
    QString field;
    Band header, footer;
};

// Repeats its bands once per row of a dataset; groups from outer to inner.
struct Detail {
    QString dataset;
    QList<Group> groups;
    Band band;
};

struct ReportParameter {
    QString name;     // without '@'
    QString type;     // "string", "integer", "money", "date"
    QVariant defaultValue; // null: the caller must give a value
    bool hasDefault = false;
};

struct ReportDataset {
    QString name;
    QString sql;
    int line = 0;
};

struct ReportDefinition {
    QString fileName;
    QString name;     // the report's name for messages
    double pageWidth = 210, pageHeight = 297; // millimetres
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    QList<ReportParameter> parameters;
    QList<ReportDataset> datasets;
    Band reportHeader, pageHeader, summary, pageFooter;
    QList<Detail> details;

    const ReportDataset* dataset(const QString& name) const;
    const ReportParameter* parameter(const QString& name) const;
};

// Parses a report; `fileName` names it in error messages. Throws ReportError
// "Fisierul raport <file>, linia <n>: <what>".
ReportDefinition parseReport(const QByteArray& xml, const QString& fileName);
// Reads and parses a report file. A missing file: "Nu exista fisierul raport: <path>".
ReportDefinition loadReport(const QString& path);
// The file of the report `name` in `folder` ("<folder>/<name>.rpt").
QString reportFilePath(const QString& folder, const QString& name);
// The path of the report file `name` (a name or a path below the folder)
// inside the reports folder `folder`. Report names come from settings, the
// database (a client's report suffix, the report catalogue) and screens:
// an absolute name or one whose ".." climbs out of the folder is refused
// (ReportError "Fisierul raport \"<name>\" nu este in folderul de
// rapoarte!"), "\" counting as a separator like "/".
QString reportFileInFolder(const QString& folder, const QString& name);

} // namespace pv::report
