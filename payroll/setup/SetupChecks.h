#pragma once
// Checks the payroll set-up's business objects share.

#include <QList>
#include <QPair>
#include <QString>

namespace pv::ds {
class DataSet;
class Field;
} // namespace pv::ds

namespace pv::payroll {

// A null field, or a text of blanks only.
bool IsBlank(const ds::Field* f);
// Raises the message of the first field, in the order given, that is blank.
void RequireInOrder(ds::DataSet* d, const QList<QPair<QString, QString>>& fieldMessages);
// Re-reads a list of the object (close, open) when it exists.
void Reopen(QObject* bo, const char* name);

} // namespace pv::payroll
