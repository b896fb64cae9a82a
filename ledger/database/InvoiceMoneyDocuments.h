// The money typed on an invoice (a supplier invoice's payments, a client
// invoice's collections): each typed row becomes a confirmed financial
// document of the invoice's partner under the row's own id, posted as
// financial documents are; a row removed, or the invoice unconfirmed,
// cancelled or deleted, takes its document and notes with it.
#pragma once

#include <QString>
#include <QVariant>

#include "platform/db/DbTypes.h"

namespace pv::db {
class Connection;
}

namespace pv::ledger {

struct InvoiceMoneyRows {
    QString table;       // the typed rows: IdSpatiu, IdDocument, IdDocumentFinanciar, Valoare, IdTipDoc, NumarDocument, DataDocument
    QChar sens;          // 'O' for payments, 'I' for collections
};

// Writes (or rewrites in place) one confirmed document per typed row of the
// invoice `key` (:s, :d), of the row's type or `defaultType`, dated as typed
// or at the invoice's date, and posts each ('DF'); a document whose row is
// gone is dropped first. The invoice must exist (checked by the caller).
void writeInvoiceMoneyDocuments(pv::db::Connection& con, const pv::db::Params& key, const InvoiceMoneyRows& rows,
                                const QVariant& defaultType);

// Removes the invoice's documents of that side with their notes, their
// links to the notes and their place in the posting queue: those whose row
// is no longer on the invoice (`removedOnly`), or all of them.
void dropInvoiceMoneyDocuments(pv::db::Connection& con, const pv::db::Params& key, const InvoiceMoneyRows& rows,
                               bool removedOnly);

} // namespace pv::ledger
