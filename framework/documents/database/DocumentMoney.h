#pragma once
// The documents' money rule for a value that is an exact ratio (a quantity
// times a price, a value times a rate): the ratio rounded once, a half away
// from zero as Money::rounded rounds (2.505 gives 2.51, -2.505 gives -2.51).
// Every invoice line's value and VAT, its totals and the note that posts
// them go through this rule and Money::rounded, never through a second one.
#include "platform/db/Money.h"

namespace pv::documents {

// num / den taken as a raw amount (four decimals), rounded to `decimals`
// (0..4), a half away from zero.
Money RoundedRatio(__int128 num, __int128 den, int decimals = 4);

} // namespace pv::documents
