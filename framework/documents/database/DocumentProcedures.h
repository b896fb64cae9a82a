#pragma once
// The stored procedures of the documents' database side, registered by name
// with their parameters in order (database/procedures/Procedures.h):
//
//   stock            the stock model's (StockModel.h), registered with
//                    these; _AnulareRezervat, _DeleteElemDocument
//   document life    _DoTranDoc, _DoTranServ, _DeconfirmareDocument,
//                    _DeleteDocument, _SaveCreditDocumentIntrare,
//                    _C_ContareDocInTran (the posting hook),
//                    _DeconfirmareDocumentFinanciar, _DeleteDocumentFinanciar
//                    (the financial documents' life, DocumentKinds.h)
//   incoming         _CheckDuplicateDocIn, _PS_AdaugaPrintareReceptie,
//                    _CererePrintare
//   side rows        _CheckObiectInventar, _ExportExternFactura

#include <functional>

#include "platform/db/Procedures.h"

namespace pv::documents {

void registerDocumentProcedures();

// _C_GenereazaFacturaDinContract (@IdSpatiu, @IdContract, @DataFactura)
// serves the client contracts and the supplier contracts, which share their
// tables: it reads the contract's IsClient and hands the call to the maker
// that side registered (a contract of a side with no maker is refused).
using ContractInvoiceMaker = std::function<void(pv::db::ProcCall&)>;
void RegisterContractInvoiceMaker(bool clientContracts, ContractInvoiceMaker maker);

} // namespace pv::documents
