#pragma once
// The stand-alone note viewer (TFFNotaContabilaModal) a business object
// keeps: made on first use with the object as owner, its primary-document
// button shown and the document's number and date editable, and reused
// for every note shown after.

#include <QPointer>

class QDialog;
class QObject;

namespace pv {

// The viewer kept in `kept`, made for `owner` when there is none; raises
// "Nu exista fereastra TFFNotaContabilaModal!" when the class is missing.
QDialog* KeptNoteViewer(QObject* owner, QPointer<QDialog>& kept);

} // namespace pv
