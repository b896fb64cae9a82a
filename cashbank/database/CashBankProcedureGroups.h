#pragma once
// The cash and bank's procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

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
// regularisations of invoices through notes
void RegisterRegularisationProcedures();
// multiple bank documents: their posting templates and a demo document
void LoadMultipleDemo(pv::db::Connection& con);

} // namespace pv::cashbank
