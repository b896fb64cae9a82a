#pragma once
// The makers of the statement rows' documents that the cash and bank writes
// over the payments' kinds: bank collections (-250) and bank payments
// (2032), each allocated to the invoices chosen for its row.

#include <QList>
#include <QPair>
#include <QVariant>

#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv::cashbank {

struct StatementRow;

void RegisterBankDocumentMakers();

// One bank document of the kind made as a processed statement row makes
// it (the row's partner, Credit or Debit amount, Data, IdContBanca,
// Referinta, Comentariu), allocated to the invoices given with their
// values; answers its IdDocumentFinanciar.
qint64 MakeBankDocument(pv::db::Connection& con, int kindType, const StatementRow& row,
                        const QList<QPair<QVariant, Money>>& allocations);

} // namespace pv::cashbank
