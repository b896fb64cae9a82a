#pragma once
// The journals, the other accounting document kinds, the formula
// attributes and the ledger's report forms: their classes and kinds (after
// the ledger's resources are loaded).

namespace pv {
void RegisterJournalsClasses();
}
