#pragma once
// Rounding of amounts to a number of decimals. The ledger's rule is a half
// to the even neighbour; a financial statement form may ask for another
// kind through its TipRotunjire:
//   0 a half to the even neighbour (the default),
//   1 a half away from zero,
//   2 away from zero (any rest rounds up in size),
//   3 towards zero (the rest is dropped).

#include <QVariant>

#include "platform/db/Money.h"

namespace pv::ledger {

enum class RoundingKind { HalfEven = 0, HalfAway = 1, Away = 2, TowardZero = 3 };

// `value` rounded to `decimals` (0 to 4) in the fixed point, with no pass
// through a double.
Money RoundAmount(Money value, int decimals, RoundingKind kind = RoundingKind::HalfEven);

// The quotient num / den of fixed-point raw values, as an amount's raw
// value, a half to the even neighbour (a rate or a percentage applied once,
// with no pass through a double).
Money QuotientHalfEven(__int128 num, __int128 den);

// The kind a stored TipRotunjire names (null: the default); throws a
// database error naming the value when it names none.
RoundingKind RoundingKindOf(const QVariant& stored);

} // namespace pv::ledger
