#pragma once
// Amounts read from the allocation document's fields, shared by the files of
// TFBODocFinanciarAlocare (BODocFinanciarAlocare*.cpp): an empty field reads
// as zero.

#include <QDate>

#include "platform/dataset/Field.h"
#include "platform/db/Money.h"

namespace pv::allocationbo {

inline bool isZero(const ds::Field* f) { return !f || f->isNull() || f->asMoney().isZero(); }
inline Money moneyOf(const ds::Field* f) { return !f || f->isNull() ? Money() : f->asMoney(); }

// An employee's advance settlement as the documents paid within it name it:
// number, " din ", day/month/year and the person.
inline QString settlementText(const ds::Field* number, const ds::Field* day, const ds::Field* person)
{
    return number->asString() + QStringLiteral(" din ")
           + (day->isNull() ? QString() : day->asDateTime().date().toString(QStringLiteral("dd/MM/yyyy"))) + QStringLiteral(" - ")
           + person->asString();
}

} // namespace pv::allocationbo
