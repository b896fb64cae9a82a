#pragma once
// The cash and bank's procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

#include <QList>
#include <QPair>
#include <QVariant>

namespace pv::db {
class Connection;
}

namespace pv::cashbank {

// bank statements, the bank file reader and the bank operation types
void RegisterBankProcedures();
void LoadBankDemo(pv::db::Connection& con);

// cash desks, their registers, the cash register of receipts and the cash book
void RegisterCashProcedures();
void LoadCashDemo(pv::db::Connection& con);

// online payment batches: the bank file
void RegisterOnlineProcedures();
// own operations: transfers, deposit vouchers, settlements (master documents
// posted as DFM) and their demo rows
void RegisterOperationProcedures();
void LoadOperationsDemo(pv::db::Connection& con);
// fiscal papers: debts to the state budget, payments of fiscal receipts,
// employees' expense documents (their stock step, templates and demo rows)
void RegisterFiscalProcedures();
void LoadFiscalDemo(pv::db::Connection& con);
// the statement's confirmations of bank payments and invoice collections
void RegisterConfirmationProcedures();
// Confirms the saved bank payments (space, id), in their order, at the day
// given (the server's day when null) in the caller's transaction, as
// _ConfirmarePlata confirms each: together when none of them is refused,
// else one after another, refused at the first payment that cannot be
// confirmed with that payment's own message.
void ConfirmPayments(pv::db::Connection& con, const QList<QPair<qint64, qint64>>& docs, const QVariant& day);
// regularisations of invoices through notes
void RegisterRegularisationProcedures();
// multiple bank documents: their posting templates and a demo document
void LoadMultipleDemo(pv::db::Connection& con);

} // namespace pv::cashbank
