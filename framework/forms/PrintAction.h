#pragma once
// A "Tiparire" button for a screen whose document has a form to hand out
// but whose business object does not print it by its own keys: the button,
// on `bar`, previews `reportFile` for the row the list stands on, its keys
// `keys` given as "@<key>". An empty list says there is nothing to print.

#include <QString>
#include <QStringList>

class QAction;
class QToolBar;

namespace pv {

class TFFMasterDetail;

QAction* AddPrintAction(TFFMasterDetail* form, QToolBar* bar, const QString& reportFile, const QStringList& keys);

} // namespace pv
