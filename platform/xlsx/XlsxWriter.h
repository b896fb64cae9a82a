#pragma once
// Writes a table (a header row and rows of typed values) to an .xlsx
// workbook: numbers and money as numbers, dates and date-times as dates
// with a date format, Booleans as Booleans, everything else as text.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pv::xlsx {

// The look of a placed cell. Invalid colours and an empty font name leave
// the sheet's default.
struct CellFormat {
    QColor background;
    QString fontName;
    double fontSize = 0; // points; 0: default
    QColor fontColor;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment; // horizontal and vertical; empty: default
    bool border = false;     // a thin continuous line on every side
    bool wrap = false;
    bool operator==(const CellFormat&) const = default;
};

// Rows and columns are 0-based, both ends included.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// A value at its own place, with the index of its format in Sheet::formats
// (-1: none). The value is written as the table's values are.
struct PlacedCell {
    int row = 0;
    int column = 0;
    QVariant value;
    int format = -1;
};

// Cells merged into one that shows `value` (a single cell is written plain).
struct MergedCell {
    CellRange range;
    QVariant value;
    int format = -1;
};

struct Sheet {
    QString name = QStringLiteral("Sheet1");
    QStringList titles;       // first row, bold; none when empty
    QList<QVariantList> rows; // one list per row
    // Placed and merged cells, written after the table at their own places.
    QList<CellFormat> formats;
    QList<PlacedCell> cells;
    QList<MergedCell> merges;
    // Width of each column from the first, in characters; 0: the default.
    QList<double> columnWidths;

    // The index of the format in `formats`, added when it is new.
    int addFormat(const CellFormat& format)
    {
        const qsizetype i = formats.indexOf(format);
        if (i >= 0)
            return int(i);
        formats.append(format);
        return int(formats.size()) - 1;
    }
};

// Writes the sheets to `fileName` (replacing it). Throws std::runtime_error
// with the library's text on failure, and then leaves `fileName` as it was
// (no half-written workbook). An empty (invalid) date leaves its cell empty.
// What a cell cannot hold as it is still gets written, changed visibly, and
// the rest of the export goes on: a date outside 1900-01-01..9999-12-31, a
// number that is not finite, an integer beyond 2^53 and an amount of more
// than 15 digits are written as text; characters XML does not allow
// (controls, NUL included, lone surrogates, U+FFFE, U+FFFF) become U+FFFD;
// a text over 32,767 characters is cut and ends with "…".
void WriteWorkbook(const QString& fileName, const QList<Sheet>& sheets);
inline void WriteTable(const QString& fileName, const QStringList& titles, const QList<QVariantList>& rows)
{
    WriteWorkbook(fileName, {Sheet{QStringLiteral("Sheet1"), titles, rows}});
}

} // namespace pv::xlsx
