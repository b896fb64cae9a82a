/*
 * Sets up the budget-centre form, loading its resource before the inherited parent picker is
 * connected.
 */
#include "ledger/budgets/FCentreBuget.h"

#include "framework/data/Resource.h"

namespace pv {

TFFCentreBuget::TFFCentreBuget(QObject* owner) : TFFArboreCentre(owner)
{
    LoadClassResource(this, &staticMetaObject);
    ConnectParentPicker();
}

} // namespace pv

#include "moc_FCentreBuget.cpp"
