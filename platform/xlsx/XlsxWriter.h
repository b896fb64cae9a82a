#pragma once
// Writes a table (a header row and rows of typed values) to an .xlsx
// workbook: numbers and money as numbers, dates and date-times as dates
// with a date format, Booleans as Booleans, everything else as text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pv::xlsx {

struct Sheet {
    QString name = QStringLiteral("Sheet1");
    QStringList titles;       // first row, bold; none when empty
    QList<QVariantList> rows; // one list per row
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
