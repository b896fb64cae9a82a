#pragma once
// Amounts read from the allocation document's fields, shared by the files of
// TFBODocFinanciarAlocare (BODocFinanciarAlocare*.cpp): an empty field reads
// as zero.

#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv::allocationbo {

inline bool isZero(const ds::Field* f) { return !f || f->isNull() || f->asMoney().isZero(); }
inline Money moneyOf(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }

} // namespace pv::allocationbo
