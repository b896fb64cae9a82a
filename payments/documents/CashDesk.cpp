/*
 * Picks the desk of a new cash document and copies that desk's currency to the master, both
 * through lookups by field name.
 */
#include "payments/documents/CashDesk.h"

#include "framework/data/FBODictionary.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace pv::payments {

QVariant DefaultCashDesk(ds::DataSet& desks)
{
    if (!desks.isActive() || desks.isEmpty())
        return {};
    if (desks.recordCount() == 1) {
        // A lone desk is taken whatever its location.
        desks.first();
        return desks.fieldByName(QStringLiteral("IdCasa"))->value();
    }
    if (TFBODictionary* dictionary = FBODictionary())
        return desks.lookup(QStringLiteral("IdLocatie"), dictionary->GetCurrentLocation(), QStringLiteral("IdCasa"));
    return {};
}

void TakeCashDeskCurrency(ds::DataSet& desks, const ds::Field& desk, ds::DataSet& master)
{
    if (desk.isNull() || !desks.isActive())
        return;
    const QVariant currency = desks.lookup(QStringLiteral("IdCasa"), desk.value(), QStringLiteral("IdValuta"));
    // A null currency leaves the master's IdValuta as it was.
    if (!currency.isNull())
        master.fieldByName(QStringLiteral("IdValuta"))->setValue(currency);
}

} // namespace pv::payments
