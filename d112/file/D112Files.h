#pragma once
// The declaration's files on disk: the name stem of an employer's month, the
// folders under the program folder, the XDP envelope of the PDF form, the
// writing of the text files and the reading of the validator's error file.
//
// Nothing here reads the database: the business object hands in the header's
// values and the rows of the declaration text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace pv::d112 {

// "D112_" + the fiscal code's digits + "_" + year + "_" + the month on two
// digits: D112_987_2025_03. A fiscal code written with its "RO" prefix or
// blanks gives the same stem; one without any digit is refused (the stem
// names files, and an empty code would mix employers up).
QString declarationFileStem(const QVariant& cif, int an, int luna);

// Folders under the program folder: DUK/Declaratii (the validator's input
// and error files), DUK/Declaratii/Template (the PDF form templates) and
// DUK/DUK (the validator).
QString declarationsFolder(const QString& programDir);
QString templateFolder(const QString& programDir);
QString validatorFolder(const QString& programDir);

// The PDF form template: the last (by name) ordinary file of the template
// folder whose name begins with "D112XML"; empty when there is none.
QString findPdfTemplate(const QString& programDir);

// The XDP envelope around the "PDF" rows: the lines of the file in order.
// pdfFileName is the name (without folder) of the PDF copy beside it.
QStringList xdpEnvelope(const QStringList& rows, const QString& pdfFileName);

// Writes the lines as a UTF-8 text file (each line ended by CR LF),
// replacing a file of that name only once the whole text is written. A
// folder that does not exist or cannot be written raises EQivException
// naming the file.
void writeDeclarationLines(const QString& fileName, const QStringList& lines);

// The files of the PDF form for a chosen name: the output (<chosen>.xdp for
// Tip "PDF", else <chosen>.xml) holds the envelope around the rows (for
// "PDF"; the rows alone otherwise) and replaces an older one; the PDF copy
// <chosen>.<Tip> is copied from the template only when no file of that name
// is there (a filled-in copy is never overwritten; without a template
// nothing is copied). Returns the output's name.
QString writePdfFormFiles(const QString& programDir, const QString& chosenName, const QString& Tip,
                          const QStringList& rows);

// The validator's input file of a stem, DUK/Declaratii/<stem>.xml under the
// program folder (made when missing), replaced by the rows. Returns its name.
QString writeValidatorInput(const QString& programDir, const QString& stem, const QStringList& rows);

// The validator's error file of an input file: <input>.err.txt.
QString validatorErrorFile(const QString& inputFile);

// One message of the validator's error file.
struct ValidatorMessage {
    QString Mesaj1;  // the line that starts the message
    QString Mesaj2;  // its continuation lines, joined by " # "
};

struct ValidatorErrors {
    QList<ValidatorMessage> messages;
    bool truncated = false;  // more messages followed the first maxRows
};

// Reads the error file: a line that begins with a blank continues the
// current message (a continuation before any message starts one), any
// other line starts a new message; each line is kept without its leading
// and trailing blanks, and empty lines are skipped. Reading stops
// when a line would start message maxRows + 1. The file is read as UTF-8
// (a file that is not valid UTF-8 is read as Latin-1, so no byte is lost).
// A file that cannot be read raises EQivException.
ValidatorErrors readValidatorErrorFile(const QString& fileName, int maxRows = 200);

} // namespace pv::d112
