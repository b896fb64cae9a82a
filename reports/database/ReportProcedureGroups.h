#pragma once
// The reports' procedure groups, one per folder; each registers its
// procedures and writes its demo rows.

namespace pv::db {
class Connection;
}

namespace pv::reports {

// The catalogue, the stored-procedure report runs, drill-down, exports.
void RegisterCatalogueProcedures();
void LoadCatalogueDemo(pv::db::Connection& con);

// Rights, the ad-hoc report form, the view browser, the query designer,
// the text-printer reports.
void RegisterReportToolProcedures();
void LoadReportToolDemo(pv::db::Connection& con);

} // namespace pv::reports
