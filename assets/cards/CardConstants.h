#pragma once
// The fixed ids the cards rely on: the states of a card (elements of the
// card-state dictionary, seeded by the fixed-asset database side) and the
// kind of the server lock a card is edited under.

namespace pv::assets {

// A card made from a reception line, not yet in use (code "I").
inline constexpr int CardStateReceived = -10011;
// A card in use (code "A"): the only state whose schedules may be edited.
inline constexpr int CardStateActive = -10008;
// The code of the state in use; the split of a card in that state changes
// only through the cost-centre change documents.
inline constexpr const char* CardStateActiveCode = "A";
// The @IdTipDocument of a card's lock (_LockDocument): fixed assets and
// inventory objects share the card table, so they share the lock kind.
inline constexpr int CardLockType = -9914;

} // namespace pv::assets
