#pragma once
// The makers of the statement rows' documents that the cash and bank writes
// over the payments' kinds: bank collections (-250) and bank payments
// (2032), each allocated to the invoices chosen for its row.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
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

// One confirmed financial document of the firm's own money (a leg of a
// transfer or deposit voucher, an own operation, a border's deposit, a tax
// payment): the values of its head, written by insertRows over
// OwnDocumentColumns, and its bank row.
struct OwnDocument {
    qint64 id = 0;
    int kind = 0;
    const char* sens = "O";
    QVariant day;
    QVariant bookDay; // the day its note stands on (DataContabila)
    Money value;
    QVariant currency;
    Money rate;
    int posted = 0; // SeContabilizeaza
    qint64 spatiu = 1;
    QVariant operatorId = 1;
    QVariant confirmed; // DataConfirmare: the moment written when null
};
const QStringList& OwnDocumentColumns();
QVariantList OwnDocumentRow(const OwnDocument& d, const QString& number, const QVariant& now, const QVariant& comment);
void InsertOwnBankRow(pv::db::Connection& con, qint64 spatiu, qint64 document, const QVariant& account, int bankType);

// One bank document of the kind made as a processed statement row makes
// it (the row's partner, Credit or Debit amount, Data, IdContBanca,
// Referinta, Comentariu), allocated to the invoices given with their
// values; answers its IdDocumentFinanciar.
qint64 MakeBankDocument(pv::db::Connection& con, int kindType, const StatementRow& row,
                        const QList<QPair<QVariant, Money>>& allocations);

} // namespace pv::cashbank
