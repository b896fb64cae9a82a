#pragma once
// Small helpers the cash and bank objects share: a field by name, whether
// a dataset has a current row, money read from a value of either engine,
// a dataset's parameter set before it opens.

#include <QVariant>

#include "framework/data/QivClientDataSet.h"
#include "framework/data/QivError.h"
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

// The amount typed on an invoice ("Adauga val." of the allocation dialog):
// refused above the invoice's rest, above what the document has left to
// allocate (`tooMuch` says so in the document's words) and when it is not
// above 0.
inline Money TypedAllocation(double typed, const Money& rest, const Money& available, const QString& tooMuch)
{
    const Money value = Money::fromDouble(typed);
    if (rest < value)
        RaiseError(QStringLiteral("Valoarea alocata nu trebuie sa depaseasca restul de plata!"));
    if (value > available)
        RaiseError(tooMuch);
    if (value <= Money())
        RaiseError(QStringLiteral("Introduceti o valoare mai mare decat 0!"));
    return value;
}

// "Adauga tot" / "Adauga pe rand": the smaller of the invoice's rest and
// what the document has left.
inline Money WholeAllocation(const Money& rest, const Money& available) { return rest < available ? rest : available; }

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
