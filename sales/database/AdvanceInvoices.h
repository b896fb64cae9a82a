#pragma once
// The advances a client was billed and has not yet had reversed: what the
// invoice's confirmation ties a reversal to, and what "Storneaza avansuri"
// offers on a new invoice.

#include <QList>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::sales {

struct OpenAdvance {
    QVariant idSpatiu, idDocument; // the advance invoice
    QVariant idProdus;             // the advance product
    QString produs;
    QVariant procTVA;              // the product's VAT rate
    Money open;                    // net billed less what reversals took
};

// The client's confirmed, not cancelled client invoices of the currency
// that billed an advance product (of `idProdus` when not null), oldest
// first, with what each has open per product (nothing open: left out);
// the invoice (`exceptSpatiu`, `exceptDocument`) is not counted. With
// `lock` each advance invoice read is locked for the transaction.
QList<OpenAdvance> OpenAdvances(db::Connection& con, const QVariant& partner, const QVariant& currency,
                                const QVariant& idProdus, const QVariant& exceptSpatiu, const QVariant& exceptDocument,
                                bool lock);

} // namespace pv::sales
