#pragma once
// Reads the sheets of a spreadsheet workbook: .xlsx (the zip of XML parts,
// as spreadsheet programs write it: shared strings with or without rich
// text runs, inline strings, numbers, Booleans, formula results) and the
// older binary .xls (through libfreexl). A cell's value is a QString, a
// double or a bool, or an invalid QVariant for an empty cell. Dates are
// numbers in a workbook (serials, day 1 = 1900-01-01 with the 1900 leap
// year error kept, as every spreadsheet program counts); `SerialToDateTime`
// turns one into a date-time. A date that an .xls keeps as a date cell is
// given as its serial too, so that both formats read alike.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pv::xlsx {

struct ReadSheet {
    QString name;
    // Row 1 of the sheet is rows[0], column A is rows[r][0]. A row ends at
    // its last cell with a value; an empty row is an empty list.
    QList<QVariantList> rows;

    QVariant cell(int row, int column) const
    {
        return row >= 0 && row < rows.size() && column >= 0 && column < rows[row].size() ? rows[row][column]
                                                                                          : QVariant();
    }
};

class Workbook {
public:
    // Opens and reads the whole workbook, .xlsx or .xls by the file's own
    // signature (not its extension); a text file named .csv or .txt is read
    // as one sheet of comma-separated values (the separator the first line
    // uses most of ';', ',' and tab; quotes as spreadsheet programs write
    // them; UTF-8, or Windows-1250 when it is not valid UTF-8). Throws
    // std::runtime_error naming the file and the reason when it cannot be
    // read (an .ods among them).
    static Workbook Open(const QString& fileName);

    QString fileName() const { return m_fileName; }
    QStringList sheetNames() const;
    const QList<ReadSheet>& sheets() const { return m_sheets; }
    // The sheet of that name (compared without regard to case), or nullptr.
    const ReadSheet* sheet(const QString& name) const;

private:
    QString m_fileName;
    QList<ReadSheet> m_sheets;
};

// A serial date-time as a QDateTime (local time, no zone conversion); an
// invalid QDateTime for a serial below 1 or beyond 9999-12-31.
QDateTime SerialToDateTime(double serial);
double DateTimeToSerial(const QDateTime& when);

// A cell as a number: a number, or a text written with a decimal point or
// with a decimal comma ("1.234,56"). False for anything else (an empty cell
// included).
bool CellToNumber(const QVariant& cell, double& out);
// A cell as a date-time: a serial, or a text typed as dd.mm.yyyy,
// dd/mm/yyyy or yyyy-mm-dd (with or without a time). False for anything
// else (an empty cell included).
bool CellToDateTime(const QVariant& cell, QDateTime& out);
// An empty cell: nothing, or only blanks.
bool CellIsBlank(const QVariant& cell);

} // namespace pv::xlsx
