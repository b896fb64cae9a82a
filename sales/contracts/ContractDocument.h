#pragma once
// The contract document: the parameter file DocumentParam.ini (section
// "WordParam", the keys in their fixed order, Windows-1250, CRLF) that the
// word-processor templates are filled from, and the document itself made
// from the title's .docx template with those values (fields written
// {Key} in the template's text, or Word merge fields named Key).

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include "platform/db/Connection.h"

namespace pv::sales::contractdoc {

// The template of a contract-document title, below Folder ("Rapoarte"
// beside it); empty for a title that has none.
QString TemplateFor(const QString& Folder, const QString& Title);

// The keys of the parameter file in their order, each with its text, from
// the first row of the document's values (dates dd/MM/yyyy, a null date as
// the date zero 30/12/1899, money without grouping and with the decimals
// it needs) and the server's date.
QList<QPair<QString, QString>> ParameterValues(const db::ResultSet& Values, const QDate& ServerDate);

// Writes the parameter file: into a new file first, which replaces the old
// one only once it is complete (a failure keeps the old file).
void WriteParameterFile(const QString& Path, const QList<QPair<QString, QString>>& Values);

// The template filled with the values as Output; throws with the reason
// when the template cannot be read or the document written.
void FillTemplate(const QString& Template, const QString& Output, const QList<QPair<QString, QString>>& Values);

} // namespace pv::sales::contractdoc
