#pragma once
// The client's side of the ten payroll files: reading a file in the code
// page it was written in, finding the other nine beside the first, staging
// a file for the server; and the split of a declaration file: storing it,
// processing it, writing the ten files.

#include <QString>
#include <QStringList>

namespace pv::db {
class Connection;
}

namespace pv::d112 {

// The text of a payroll file, read in one code page as a whole: UTF-8 (its
// byte-order mark dropped) when the bytes are valid UTF-8, else
// Windows-1250, the code page of payroll programs on Romanian Windows. A
// UTF-8 file with a stray byte, and a file that is neither, raise
// std::runtime_error naming the file and the line.
QString decodePayrollFile(const QByteArray& bytes, const QString& fileName);
// Its lines (line feed, carriage return and line feed, or carriage return
// alone end a line). A file that cannot be read or decoded raises
// std::runtime_error.
QStringList readPayrollFileLines(const QString& path);

// The ten slots after the first file is chosen: slot 1 is the file; slot
// nn is "<folder>/<prefix>PVP112nn.csv" when it exists, the prefix being
// the first file's name up to its first "_" (that included; none when it
// has no "_"), else the slot's current name (`current`, ten names).
QStringList lookUpPayrollFiles(const QString& first, const QStringList& current);

// Files the file's lines under the file's name as sv_ImpCSV files the
// lines staged for it (FilePayrollLines: no line goes through the staging
// table); one transaction.
void stagePayrollFile(pv::db::Connection& con, const QString& path);

// The text of a declaration file, read by the encoding its XML declaration
// names (UTF-8 when it has none, as XML says). Bytes that are not of that
// encoding raise std::runtime_error naming the file and the line, never a
// replacement character; the declaration of another encoding than UTF-8
// is dropped with the bytes it described.
QString decodeDeclarationFile(const QByteArray& bytes, const QString& fileName);

// The XML declarations "<?xml version="1.0" encoding="UTF-8"?>" and the
// same with standalone="no", removed wherever they are (any case).
QString withoutXmlDeclarations(QString text);
// Replaces the session's row of xx_XML by the text (bound, never spliced).
void storeDeclarationXml(pv::db::Connection& con, const QString& text);
// The lines get_csvFormat gives for one of the ten split tables (header
// first), and the file name they are saved under: the first six characters
// of the last line after the header, else `previousPrefix`.
struct SplitCsvFile {
    QString prefix;
    QStringList lines;
};
SplitCsvFile splitCsvFile(pv::db::Connection& con, int slot, const QString& previousPrefix);
// Writes the lines, each followed by CR LF, as UTF-8.
void writeCsvFile(const QString& path, const QStringList& lines);

} // namespace pv::d112
