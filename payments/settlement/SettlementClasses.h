#pragma once
// The settlements without money moving (cession, compensation, credit
// notes) and the maintenance screens of confirmed payments and collections
// (state change, cancellation, reversal): rows of the payment family whose
// business objects and screens are classes of their own.

namespace pv::payments {

// Registers the classes and makes each row's kind a kind of its class
// (after the family's registration, which made it one of the base).
void RegisterSettlementClasses();

} // namespace pv::payments
