#pragma once
// The comma-separated import of documents, apart from any window and any
// kind of document: reading the file's records, the mapping of file
// columns to the business object's import fields, and the three datasets
// that the business object's ImportRecords receives.
//
// Reading: fields are separated by commas; a field in double quotes may
// hold commas, line breaks and doubled quotes (one quote each). A quote
// left open or text after a closing quote makes the record bad. Lines
// with nothing but blanks are skipped. Lines end with LF, CR LF or CR.
//
// Grouping: a data line belongs to the document whose mapped header values
// it repeats, wherever that document's other lines are in the file (rows
// of different documents may interleave); within a document, to the line
// whose mapped detail values it repeats; every file line is one sub-line
// when any sub-line field is mapped. With no header field mapped the whole
// file is one document.
//
// Checking: each value must suit its field's type (whole numbers, numbers
// with a decimal point or comma, dates as dd/mm/yyyy with "/", "." or "-",
// or yyyy-mm-dd, texts within their length, 0/1 for bits); the first fault
// of a line is kept with the line's number and reason, in the row's
// `Erori` and in Errors, and makes the line's document bad.

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include "framework/data/BO.h"

namespace pv::ds {
class DataSet;
}

namespace pv {

// One record of the file: the number of the line it starts on (1-based),
// its values, and why it could not be read (empty when it could).
struct TCsvRecord {
    int Line = 0;
    QStringList Values;
    QString Error;
};

// Splits comma-separated text into records (see above).
QList<TCsvRecord> ReadCsvRecords(const QString& text);
// The text of a file (UTF-8, a byte-order mark dropped; a file that is not
// valid UTF-8 is read in the system's 8-bit code page). Raises
// EQivException naming the file when it cannot be read.
QString ReadCsvText(const QString& fileName);

// A refused line: its number in the file and the reason.
struct TCsvImportError {
    int Line = 0;
    QString Message;
    QString Text() const { return QStringLiteral("Linia %1: %2").arg(Line).arg(Message); }
};

// The three datasets of an import run and what the run found.
//   Note         IdNota, the header fields, Erori
//   ElemNote     IdNota, IdElemNota, the detail fields, Erori
//   ElemXCentru  IdNota, IdElemNota, IdElemNotaDetail, the sub-line fields, Erori
// The Id columns are hidden, counted from 1 per run in file order. While
// linked (after a run), moving in Note filters ElemNote to its document
// and moving in ElemNote filters ElemXCentru to its line, so a caller that
// walks Note, and within each document its lines, sees only their rows.
// The rows hold no pending change: applying a dataset writes nothing.
class TCsvImportData : public QObject {
    Q_OBJECT
public:
    explicit TCsvImportData(QObject* parent = nullptr);
    ~TCsvImportData() override;

    // Rebuilds the three datasets for these fields, empty.
    void Prepare(const TImportFields& fields);
    const TImportFields& Fields() const { return m_fields; }

    // Processes the data records (the file's records after its first) with
    // the mapping: the 0-based file column of a field, -1 when not mapped.
    // Starts from empty datasets.
    using ColumnOf = std::function<int(const QString& fieldName)>;
    void Process(const QList<TCsvRecord>& records, const ColumnOf& columnOf);

    ds::DataSet* Note() const { return m_note; }
    ds::DataSet* ElemNote() const { return m_lines; }
    ds::DataSet* ElemXCentru() const { return m_sub; }

    const QList<TCsvImportError>& Errors() const { return m_errors; }
    // The documents (IdNota) that hold a refused line.
    const QSet<int>& BadDocuments() const { return m_badDocuments; }
    int DocumentCount() const;
    // A line per record processed, for the log.
    const QStringList& Log() const;

    // Removes the bad documents with their lines and sub-lines, and the
    // refused lines that belong to no document.
    void DropBadDocuments();

    // Keeps the detail datasets filtered to the current document and line
    // (on by default; off while a run fills them).
    void SetLinked(bool linked);

private:
    void link();
    void acceptRows();
    void rebuild(ds::DataSet* d, const QStringList& ids, const QString& level);

    TImportFields m_fields;
    ds::DataSet* m_note = nullptr;
    ds::DataSet* m_lines = nullptr;
    ds::DataSet* m_sub = nullptr;
    QList<TCsvImportError> m_errors;
    QSet<int> m_badDocuments;
    // The log is written when it is asked for, from the records processed.
    mutable QStringList m_log;
    QList<TCsvRecord> m_logged;
    bool m_linked = true;
};

} // namespace pv
