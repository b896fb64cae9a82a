#pragma once
// Registers the sales documents' classes and kinds (their business objects,
// screens and resources) and their database side. Registers the layers below
// first; calling it again does nothing more.

namespace pv {

void RegisterSalesClasses();

namespace sales {
// One registration per folder of documents, called by RegisterSalesClasses().
void RegisterOrderClasses();
void RegisterSalesInvoiceClasses();
void RegisterOfferClasses();
void RegisterBonusClasses();
void RegisterReturnCancellationClasses();
void RegisterStatusClasses();
void RegisterServiceInvoiceClasses();
void RegisterContractClasses();
void RegisterSalesReturnClasses();
} // namespace sales

} // namespace pv
