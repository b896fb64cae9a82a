#pragma once
// Creating a document inside another screen (the bank statement's
// add-document menu, the advance settlement's "Creaza document nou"): the
// kind's form opened modally on a new document with the new-document
// context's values, through its main-window action, or by its class (owner
// `owner`, location -10000) when no action is named; the financial
// documents it saved come back in order. The context is cleared when the
// form closes, also on error.

#include <QList>
#include <QString>

#include "payments/documents/NewDocumentContext.h"

class QObject;

namespace pv::cashbank {

QList<int> OpenNewDocuments(QObject* owner, const QString& formClass, const QString& action,
                            const payments::NewDocumentValues& values);

} // namespace pv::cashbank
