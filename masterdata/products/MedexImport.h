#pragma once
// The import of the national medicines list (Medex) into one version of
// _Medex, run by the program when the user asks for it (in place of a job
// of the database server). The file is text, one medicine a line, fields
// separated by ';' in this order: commercial code, name, DCI,
// concentration, pharmaceutical form, producer; a first line whose first
// field is "Cod_Comerc" is a header. The import is all or nothing.

#include <QString>

namespace pv::db {
class Connection;
}

namespace pv {

struct TMedexImportResult {
    int Imported = 0;
    // The text shown to the user: how many medicines were imported, or
    // why nothing was.
    QString Message;
    bool Ok = false;
};

// Replaces the medicines of version IdMedex (which must exist) by those of
// the file, in one transaction; a line without a code, a code twice or an
// unreadable file leaves the version as it was and says which line.
TMedexImportResult ImportMedexList(db::Connection& Con, qint64 IdMedex, const QString& FileName);

// The same replacement inside the caller's transaction: returns how many
// medicines were written, throws (std::runtime_error, with the text shown to
// the user) on the first refused line or an unreadable file. The caller
// rolls back.
int ImportMedexRows(db::Connection& Con, qint64 IdMedex, const QString& FileName);

// The texts of the outcome: a refused import, from the reason
// ImportMedexRows gave, and a done one.
QString MedexImportRefused(const QString& Reason);
QString MedexImportDone(int Imported);

// The current version: the one with the latest DataValabilitateStart (null
// when there is none).
QVariant CurrentMedexVersion(db::Connection& Con);

} // namespace pv
