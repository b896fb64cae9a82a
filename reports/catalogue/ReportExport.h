#pragma once
// The exports of a report result: dBase files (one, or one per 65,000 rows),
// TAB-separated text, a spreadsheet with the rows' colours and fonts under
// the company's header, and the printed page layout of the grid.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/db/ResultSet.h"
#include "platform/report/ReportEngine.h"

namespace pv {
class ReportResultModel;
}

namespace pv::reports {

constexpr int DbfRowsPerFile = 65000;

// What a dBase export did. Every file that failed is in `failures` (its
// message, the error's text after a line break); the others were written.
struct DbfExport {
    QStringList written;
    QStringList failures;
    // Columns of a kind dBase has no field for, written as their text (never
    // left out), and text columns whose longer values were cut at 254.
    QStringList textColumns;
    QStringList cutColumns;
    bool stopped = false; // the user would not replace an existing file
};

// Writes the rows to dBase III files in Windows-1250: "1_name.dbf",
// "2_name.dbf", ... beside `fileName` (".dbf" added when it has none), at
// most DbfRowsPerFile rows each when `split`, else every row in
// "1_name.dbf". Splitting makes as many files as the rows fill (an empty
// result: one file with the fields only). An existing file is replaced only
// when `replace` says yes; a no stops the whole export. Each file is written
// whole or not at all. Field names: the first 8 characters of the column's
// name (letters, digits and "_") followed by its position from 1.
DbfExport WriteDbfFiles(const QString& fileName, const pv::db::ResultSet& rs, bool split,
                        const std::function<bool(const QString& path)>& replace);

// The "1_name.dbf" of file number `number` for the chosen file name.
QString DbfFilePath(const QString& fileName, int number);

// Tab-separated text in UTF-8: a line of the column names, then one line per
// row, every value preceded by a TAB (so each line begins with one); dates
// dd/mm/yyyy, amounts with '.', and TABs or line breaks inside a value
// written as blanks so they cannot split a row. Throws std::runtime_error
// when the file cannot be written (an older file of the name is kept).
void WriteTabText(const QString& fileName, const pv::db::ResultSet& rs);

// A column of the grid as it is shown: its result column, title (levels
// split at "|" and joined with " - ") and width in pixels.
struct ShownColumn {
    int column = 0;
    QString title;
    int width = 100;
};

// The spreadsheet: `header` (the setting "Antet") in the first row, the
// titles in the third on a sky-blue ground, then the rows, each with the
// background of its Color column and the colour and style of its Font
// column. Throws std::runtime_error when the file cannot be written.
void WriteResultWorkbook(const QString& fileName, const pv::ReportResultModel& model,
                         const QList<ShownColumn>& columns, const QString& header);

// The printed grid: landscape pages with `caption` at the top left of every
// page and `footer` at the bottom right; the first page starts with
// `headLines` (the header, the filters); then the titles and the rows,
// columns sized in the grid's proportions to the page's width.
pv::report::ReportLayout ResultPrintLayout(const pv::ReportResultModel& model, const QList<ShownColumn>& columns,
                                           const QStringList& headLines, const QString& caption,
                                           const QString& footer);

} // namespace pv::reports
