#pragma once
// Registers the purchasing documents' classes and kinds (their business objects,
// screens and resources) and their database side. Registers the layers below
// first; calling it again does nothing more.

namespace pv {

void RegisterPurchasingClasses();

namespace purchasing {
// One registration per folder of documents, called by RegisterPurchasingClasses().
void RegisterPurchaseInvoiceClasses();
void RegisterReceiptClasses();
void RegisterPurchaseReturnClasses();
void RegisterSupplierOrderClasses();
void RegisterServiceInvoiceClasses();
void RegisterLeasingClasses();
void RegisterRequestClasses();
void RegisterContractClasses();
} // namespace purchasing

} // namespace pv
