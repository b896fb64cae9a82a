#pragma once
// Printing the document a list stands on: its report file previewed with
// the row's keys as "@<key>" parameters. An empty list prints nothing and
// says so ("Nu exista niciun document de tiparit!"), rather than a form of
// blanks.

#include <QString>
#include <QStringList>

namespace pv {
namespace ds {
class DataSet;
}

void PrintCurrentRow(ds::DataSet* list, const QString& reportFile, const QStringList& keys);

} // namespace pv
