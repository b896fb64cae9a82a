#pragma once
// Small helpers the note tests share: money read back from either engine
// and the rows of one note.

#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Money.h"

namespace pv::test {

inline pv::Money moneyOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<pv::Money>())
        return v.value<pv::Money>();
    if (v.isNull())
        return pv::Money();
    return pv::Money::parse(v.toString()).value_or(pv::Money::fromDouble(v.toDouble()));
}

inline int countRows(pv::db::Connection& con, const QString& sql, const pv::db::Params& p = {})
{
    return con.scalar(sql, p).toInt();
}

} // namespace pv::test
