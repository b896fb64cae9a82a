#pragma once
// Small helpers the cash and bank objects share: a field by name, whether
// a dataset has a current row, money read from a value of either engine,
// a dataset's parameter set before it opens.

#include <QVariant>

#include "framework/data/QivClientDataSet.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv::cashbank {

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

inline void setParam(TQivClientDataSet* d, const char* name, const QVariant& value)
{
    if (d->params().isEmpty())
        d->fetchParams();
    d->paramByName(QLatin1String(name)).value = value;
}

// The text that opens one document (the document navigation) from the
// list's text: the list's own joins, its condition from `listWhere` on
// replaced by `keyWhere` (with the two %d of the key).
inline QString oneDocumentSql(QString listSql, const QString& listWhere, const QString& keyWhere)
{
    const int cut = listSql.indexOf(listWhere, 0, Qt::CaseInsensitive);
    if (cut >= 0)
        listSql.truncate(cut);
    return listSql + QLatin1Char(' ') + keyWhere;
}

// Re-reads a list and goes back to the row it stood on (the last one
// when the list got shorter).
inline void reopenKeepingRow(TQivClientDataSet* d)
{
    const int row = d->isActive() ? d->recNo() : 1;
    d->close();
    d->open();
    if (!d->isEmpty())
        d->setRecNo(qMin(qMax(row, 1), d->recordCount()));
}

} // namespace pv::cashbank
