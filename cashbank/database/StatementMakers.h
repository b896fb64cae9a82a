#pragma once
// The makers of the statement rows' documents that the cash and bank writes
// over the payments' kinds: bank collections (-250) and bank payments
// (2032), each allocated to the invoices chosen for its row.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "platform/db/Money.h"

namespace pv::db {
class Connection;
}

namespace pv::cashbank {

struct StatementRow;

void RegisterBankDocumentMakers();
// The rows that move the firm's own money: cash deposits and withdrawals,
// transfers between own accounts, advances to employees.
void RegisterOwnMoneyMakers();

namespace statementmakers {
// "dd/MM/yyyy reference" of a row, for the messages naming it.
QString rowLabel(const StatementRow& row);
// The number of the row's document: the bank line's own reference when it
// fits whole, else EXT and the row's id.
QString numberOf(const StatementRow& row);
} // namespace statementmakers

// One bank document of the kind made as a processed statement row makes
// it (the row's partner, Credit or Debit amount, Data, IdContBanca,
// Referinta, Comentariu), allocated to the invoices given with their
// values; answers its IdDocumentFinanciar.
qint64 MakeBankDocument(pv::db::Connection& con, int kindType, const StatementRow& row,
                        const QList<QPair<QVariant, Money>>& allocations);

} // namespace pv::cashbank
