#pragma once
// What the tests of the ledger's controls share: an amount read back from
// either engine (SQLite gives the money type, PostgreSQL a number).

#include <QVariant>

#include "platform/db/Money.h"

namespace pv::test {

inline Money StoredAmount(const QVariant& v)
{
    if (v.isNull())
        return Money();
    if (v.userType() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromDouble(v.toDouble()).rounded(4);
}

} // namespace pv::test
