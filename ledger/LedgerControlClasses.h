#pragma once
// The ledger's controls over the other documents: tracking of primary
// documents, client provisions, general validations, pharmacy collections.

namespace pv {

void RegisterLedgerControlClasses();

} // namespace pv
