#pragma once
// Field access the stock tools' business objects share.

#include <QLatin1String>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv::stocktools {

inline ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }
inline int IntOrZero(const ds::Field* f) { return f->isNull() ? 0 : f->asInteger(); }
inline Money MoneyOf(const ds::Field* f) { return f->isNull() ? Money() : f->asMoney(); }
// A text of blanks names nothing: it counts as empty.
inline bool IsBlank(const ds::Field* f) { return f->isNull() || f->asString().trimmed().isEmpty(); }

} // namespace pv::stocktools
