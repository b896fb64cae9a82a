#pragma once
// Registers the stock documents' classes and kinds (their business objects,
// screens and resources) and their database side. Registers the layers below
// first; calling it again does nothing more.

namespace pv {

void RegisterStockClasses();

namespace stock {
// One registration per folder of documents, called by RegisterStockClasses().
void RegisterAdjustmentClasses();
void RegisterCancellationClasses();
void RegisterStockToolClasses();
} // namespace stock

} // namespace pv
