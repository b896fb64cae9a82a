#pragma once
// Registers the fixed-asset subsystem's classes and kinds (their business objects,
// screens and resources) and their database side. Registers the layers below
// first; calling it again does nothing more.

namespace pv {

void RegisterAssetsClasses();

namespace assets {
// One registration per folder of documents, called by RegisterAssetsClasses().
void RegisterCardsClasses();
void RegisterDocumentsClasses();
// Investments and the investment reception PV.
void RegisterInvestmentsClasses();
} // namespace assets

} // namespace pv
