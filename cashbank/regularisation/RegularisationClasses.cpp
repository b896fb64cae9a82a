/*
 * Adds the invoice regularisation's business object and its screen to the class registry, in that
 * order.
 */
#include "cashbank/CashBankClasses.h"

#include "cashbank/regularisation/BOAlocareNote.h"
#include "cashbank/regularisation/FAlocareNote.h"
#include "framework/data/ClassRegistry.h"

namespace pv::cashbank {

void RegisterRegularisationClasses()
{
    RegisterClass<TFBOAlocareNote>();
    RegisterClass<TFFAlocareNote>();
}

} // namespace pv::cashbank
