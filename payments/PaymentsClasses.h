#pragma once
// Registers the payments and collections' classes and kinds (their business objects,
// screens and resources) and their database side. Registers the layers below
// first; calling it again does nothing more.

namespace pv {

void RegisterPaymentsClasses();

namespace payments {
// One registration per folder of documents, called by RegisterPaymentsClasses().
void RegisterDocumentsClasses();
void RegisterClosingClasses();
void RegisterMultipleClasses();
void RegisterMaintenanceClasses();
void RegisterLoansClasses();
void RegisterReceiptsClasses();
// The other payments and collections, the later allocation and the
// explanations of the other financial documents.
void RegisterOtherClasses();
void RegisterCommonClasses();
void RegisterAdvanceClasses();
} // namespace payments

} // namespace pv
