/*
 * Rounds amounts by whole-number arithmetic on their raw value, which counts ten-thousandths.
 * RoundingKindOf turns a stored setting into the kind that RoundAmount applies.
 */
#include "ledger/database/Rounding.h"

#include "platform/db/DbTypes.h"

namespace pv::ledger {

Money RoundAmount(Money value, int decimals, RoundingKind kind)
{
    decimals = qBound(0, decimals, 4);
    qint64 unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    const qint64 raw = value.raw();
    if (unit == 1)
        return value;
    // Division truncates towards zero, so each kind only decides whether to step one unit away.
    // For -1.2350 at two decimals, q is -123 and the rest -50: a tie on an odd q, giving -1.24.
    qint64 q = raw / unit;
    const qint64 r = raw % unit;
    if (r == 0)
        return Money::fromRaw(q * unit);
    const qint64 away = raw < 0 ? -1 : 1;
    const qint64 twice = (r < 0 ? -r : r) * 2;
    switch (kind) {
    case RoundingKind::HalfEven:
        if (twice > unit || (twice == unit && q % 2 != 0))
            q += away;
        break;
    case RoundingKind::HalfAway:
        if (twice >= unit)
            q += away;
        break;
    case RoundingKind::Away:
        q += away;
        break;
    case RoundingKind::TowardZero:
        break;
    }
    return Money::fromRaw(q * unit);
}

// The denominator must not be zero. The step follows the numerator's sign because q may be 0, as
// in -2 / 3, which gives -1.
Money QuotientHalfEven(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > den || (twice == den && q % 2 != 0))
        q += num < 0 ? -1 : 1;
    return Money::fromRaw(qint64(q));
}

RoundingKind RoundingKindOf(const QVariant& stored)
{
    if (stored.isNull())
        return RoundingKind::HalfEven;
    bool ok = false;
    const int k = stored.toInt(&ok);
    if (!ok || k < 0 || k > 3)
        throw db::DbError(QStringLiteral("Tipul de rotunjire %1 nu exista!").arg(stored.toString()));
    return RoundingKind(k);
}

} // namespace pv::ledger
