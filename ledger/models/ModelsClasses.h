#pragma once

namespace pv {

// Registers the posting models, posting templates and lookup fields with
// their screens (after the ledger's resources were scanned).
void RegisterLedgerModelsClasses();

} // namespace pv
