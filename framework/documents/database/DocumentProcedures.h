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

namespace pv::documents {

void registerDocumentProcedures();

} // namespace pv::documents
