#pragma once
// The billing text of a leasing schedule rate, from the invoices that
// billed it (kind R rate, C CASCO, T both; invoice number and date, in the
// order the links were made): the first link of each kind R, C, T as
// "<kind>: <number> / <dd/mm/yyyy> ; ", then the number of R links with
// every 0 shown as "-", so that a rate never billed shows exactly "-".

#include <QDate>
#include <QList>
#include <QString>

namespace pv::purchasing {

struct LeasingBillingLink {
    QString kind, number;
    QDate date;
};
QString LeasingBillingText(const QList<LeasingBillingLink>& links);

} // namespace pv::purchasing
