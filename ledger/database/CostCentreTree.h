#pragma once
// The cost-centre tree with versions, database side.
//
// _C_CreateNewCCTree (@IdVersiuneOld, @DataNou, @IdVersiune out) makes a
// version starting at @DataNou. The first one (no old version) holds every
// cost centre already known; a derived one copies the old version's rows
// and cuts the old version's range at its start: it runs up to where the
// old one ran (open when that was open). The new start must lie after the
// old version's start and before its end. IsCurrent marks the version
// whose range holds today (the latest started one when none does).
//
// spUpdatePath recomputes every version's CodTotal: the parent's CodTotal,
// "." and the cost centre's code (its name when it has none); a root's is
// its own code.

namespace pv::db {
class Connection;
}

namespace pv::ledger {

void RegisterCostCentreProcedures();
// The demo company's cost centres in a version of 01/01/2025.
void LoadCostCentreDemo(pv::db::Connection& con);

} // namespace pv::ledger
