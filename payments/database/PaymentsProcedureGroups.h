#pragma once
// The payments and collections' procedure groups, one per folder of documents; each
// registers its procedures and writes its demo documents.

namespace pv::db {
class Connection;
}

namespace pv::payments {

// payment and collection documents, their allocation to invoices
void RegisterDocumentsProcedures();
void LoadDocumentsDemo(pv::db::Connection& con);

// closing documents of the unallocated rests of collections and payments
void RegisterClosingProcedures();
// settlements without money moving, cancellation, reversal, state change
void RegisterSettlementProcedures();
void LoadSettlementDemo(pv::db::Connection& con);
// multiple payments: their confirmation, unconfirmation and bank file
void RegisterMultiplePaymentProcedures();
void LoadMultiplePaymentDemo(pv::db::Connection& con);
// the expense-report import (_sp_ImportDeconturi)
void RegisterExpenseImportProcedures();

// the receipt borders of sales agents (numbering, deposit, unconfirmation)
void RegisterReceiptBorderProcedures();

// advance closing documents: the advance's rest after its closings
void RegisterAdvanceClosingProcedures();
// payments per cost centre: their allocations grouped onto the invoices
void RegisterCostCentrePaymentProcedures();

} // namespace pv::payments
