#pragma once
// Small helpers the allocation and compensation objects share: a field by
// name, whether a dataset has a current row, and money read from a value
// of either engine.

#include <QVariant>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv::allocation {

inline ds::Field* F(ds::DataSet* d, const char* name) { return d->fieldByName(QLatin1String(name)); }

inline bool hasRow(ds::DataSet* d) { return d && d->isActive() && !d->isEmpty(); }

inline Money moneyOf(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.isNull())
        return Money();
    return Money::parse(v.toString()).value_or(Money::fromDouble(v.toDouble()));
}

inline Money absMoney(Money m) { return m < Money() ? -m : m; }

// Where a financial document (an allocation, a compensation) stands: it has
// a current row, that row is saved, confirmed, cancelled.
struct DocumentState {
    bool has = false, saved = false, confirmat = false, anulat = false;
};
inline DocumentState documentState(ds::DataSet* m)
{
    DocumentState s;
    s.has = hasRow(m);
    if (!s.has)
        return s;
    s.saved = m->state() != ds::DataSetState::Insert && m->updateStatus() != ds::UpdateStatus::Inserted;
    s.confirmat = F(m, "IsConfirmat")->asInteger() == 1;
    s.anulat = F(m, "IsAnulat")->asInteger() == 1;
    return s;
}

} // namespace pv::allocation
