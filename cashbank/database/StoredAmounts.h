#pragma once
// Money read from a value of either engine (a Money, a numeric text or a
// floating value); null is 0. One reading for the cash and bank's
// procedures.

#include <QVariant>

#include "platform/db/Money.h"

namespace pv::cashbank {

inline Money StoredAmount(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return Money();
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
}

} // namespace pv::cashbank
