#pragma once
// Small helpers the payroll's business objects share: field access by name
// and the "required value" refusals of their checks.

#include <QString>
#include <QVariant>

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

class QObject;

namespace pv::hr {

// A dataset or query of a business object by name; raises a programming
// error naming it when the object has none.
ds::DataSet* DS(const QObject* bo, const char* name);

ds::Field* F(const ds::DataSet* dataSet, const char* name);
// Null, or a text that is empty after trimming.
bool IsBlank(const ds::Field* field);
// Raises `message` as a user error when the field is blank.
void Require(const ds::DataSet* dataSet, const char* name, const char* message);
// Raises `message` when the field is null or zero.
void RequireNonZero(const ds::DataSet* dataSet, const char* name, const char* message);
// Raises `message` when both dates are set and the end is before the start.
void RequireOrdered(const ds::DataSet* dataSet, const char* from, const char* to, const char* message);

} // namespace pv::hr
