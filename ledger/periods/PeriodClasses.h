#pragma once
// Registers the financial years' classes and kinds (ledger/periods).
namespace pv {
void RegisterPeriodClasses();
}
