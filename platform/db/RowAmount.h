#pragma once
// An amount of a row as the engines give it: the money type as it is, and
// an aggregate SQLite hands back as a plain or floating number read from its
// value; null is nothing. Anything else is refused (DbError), never taken as
// nothing.

#include <QVariant>

#include "platform/db/Money.h"

namespace pv::db {

Money AmountOf(const QVariant& v);

} // namespace pv::db
