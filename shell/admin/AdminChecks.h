#pragma once
// Checks the administration editors share: required values of a row, and
// the values of settings that the program puts into SQL elsewhere.

#include <QString>
#include <initializer_list>

namespace pv::db {
class Connection;
}
namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

namespace pv::admin {

// Null or only blanks.
bool IsBlankField(const ds::Field* field);
// Raises the message (an in-house error) when the field of the current row
// is blank.
void RequireField(const ds::DataSet* dataSet, const QString& fieldName, const QString& message);

// Closes and reopens the dictionary's shared lookups of those names (the
// lists the editors' lookup fields read), so that rows added elsewhere show.
void ReopenSharedLookups(std::initializer_list<const char*> names);

// A plain SQL identifier: a letter or '_', then letters, digits or '_'.
bool IsPlainIdentifier(const QString& text);

// What is wrong with the value of a setting of the kind `kind` (the Tip
// column of the settings tables); empty when the value may be stored. A
// blank value is always accepted (the setting then has no value).
//   "Tabel"            a table or view of the database's catalogue
//   "Coloana"          a plain identifier
//   "Conditie", "SQL"  an SQL fragment: no statement separator, no comment
//   "ptInteger", "ptReal", "ptBoolean" (0 or 1), "ptDate" (dd/mm/yyyy)
// Any other kind is free text.
QString SettingValueError(db::Connection& con, const QString& kind, const QString& value);
// Raises the error SettingValueError gives, naming the setting.
void CheckSettingValue(db::Connection& con, const QString& name, const QString& kind, const QString& value);


} // namespace pv::admin
