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
// (no half-written workbook). An empty (invalid) date leaves its cell empty;
// a date before 1900 and a number that is not finite are written as text.
void WriteWorkbook(const QString& fileName, const QList<Sheet>& sheets);
inline void WriteTable(const QString& fileName, const QStringList& titles, const QList<QVariantList>& rows)
{
    WriteWorkbook(fileName, {Sheet{QStringLiteral("Sheet1"), titles, rows}});
}

} // namespace pv::xlsx
