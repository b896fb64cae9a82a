/*
 * Divides in 128-bit integers by a denominator scaled to the wanted decimals, so the amount is
 * rounded once, without floating point.
 */
#include "framework/documents/database/DocumentMoney.h"

#include <QtGlobal>
#include <limits>
#include <stdexcept>

namespace pv::documents {

Money RoundedRatio(__int128 num, __int128 den, int decimals)
{
    decimals = qBound(0, decimals, 4);
    __int128 unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    den *= unit;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    __int128 r = num % den;
    if (r < 0)
        r = -r;
    // For 25050 / 1 at two decimals, unit 100 gives q 250, r 50; q becomes 251, raw 25100.
    if (2 * r >= den)
        q += num < 0 ? -1 : 1;
    q *= unit;
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw std::overflow_error("Money: amount out of range");
    return Money::fromRaw(qint64(q));
}

} // namespace pv::documents
