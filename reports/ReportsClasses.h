#pragma once
// Registers the reports' classes (catalogue, report runs, filter dialogs,
// exports, rights, ad-hoc reports, view browser, query designer, text-printer
// reports) and their database side. Registers the layers below first;
// calling it again does nothing more.

namespace pv {

void RegisterReportsClasses();

namespace reports {
// One registration per folder, called by RegisterReportsClasses().
void RegisterCatalogueClasses();
void RegisterReportToolClasses();
} // namespace reports

} // namespace pv
