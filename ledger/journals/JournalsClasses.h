#pragma once
// The journals, the other accounting document kinds and the formula
// attributes: their classes and kinds (after the ledger's resources are
// loaded).

namespace pv {
void RegisterJournalsClasses();
}
